import { describe, expect, it } from "vitest";

import { toolLabel } from "./tool-display-names";

describe("toolLabel", () => {
  it.each([
    ["mcp__xiaohongshu-mcp__get_note", "看当前笔记"],
    ["mcp__x__custom_tool", "custom tool"],
    ["get_note", "看当前笔记"],
    ["mcp__image-editor-mcp__create_image_task", "生成图片"],
    ["mcp__memory-mcp__memory_global", "读写运营画像"],
    // Only the shortest server prefix goes: a tool whose own name holds "__" keeps the rest.
    ["mcp__srv__my__tool", "my  tool"],
    ["mcp_get_note", "mcp get note"],
    ["Task", "Task"],
    ["toString", "toString"],
    ["", ""],
  ])("%j → %j", (name, label) => {
    expect(toolLabel(name)).toBe(label);
  });
});
