import { describe, expect, it } from "vitest";

import type { AgentStatus } from "../../domain/agent/conversation/types";
import { busyLabel } from "./busy-line";

describe("the busy line", () => {
  it.each<[AgentStatus, string]>([
    ["thinking", "思考中"],
    ["responding", "生成中"],
    ["planning_tool", "调用工具"],
    ["awaiting_tool_result", "调用工具"],
    ["idle", "处理中"],
  ])("%s reads %s", (status, label) => {
    expect(busyLabel(status)).toBe(label);
  });
});
