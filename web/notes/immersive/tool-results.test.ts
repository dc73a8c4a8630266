import { describe, expect, it, vi } from "vitest";

import { bareToolName, extractTaskId, handleToolResult } from "./tool-results";

const textParts = (...texts: string[]) => ({ content: texts.map((text) => ({ type: "text", text })) });

describe("extractTaskId", () => {
  it.each<[string, unknown, string | null]>([
    ["taskId", { taskId: "t1", task_id: "t2" }, "t1"],
    ["task_id", { task_id: "t2" }, "t2"],
    ["data.taskId before data.id", { data: { taskId: "t3", id: "t4" } }, "t3"],
    ["data.task_id", { data: { task_id: "t5" } }, "t5"],
    ["data.id", { data: { id: "t6" } }, "t6"],
    ["a number is no text", { taskId: 7 }, null],
    ["JSON inside a text part", textParts(JSON.stringify({ data: { task_id: "t9" } })), "t9"],
    ["parts that do not parse are skipped", textParts("生成中…", JSON.stringify({ taskId: "t10" })), "t10"],
    ["no part names a task", textParts("ok", "{}"), null],
    ["not an object", "t11", null],
    ["null", null, null],
  ])("%s", (_case, result, expected) => {
    expect(extractTaskId(result)).toBe(expected);
  });
});

describe("tool results", () => {
  const imageTaskResult = textParts(JSON.stringify({ data: { task_id: "t9" } }));

  function effects(draftId: string | null = "42") {
    return { draftId, reloadNotebook: vi.fn(), bindTask: vi.fn(() => Promise.resolve()), logFailure: vi.fn() };
  }

  it.each<[string, string, boolean, unknown, string | null, boolean, [string, string] | null]>([
    ["a note tool by its bare name", "save_note", false, {}, "42", true, null],
    ["a note tool of an MCP server", "mcp__x__save_note", false, {}, "42", true, null],
    ["the image tool of the image editor", "mcp__image-editor__create_image_task", false, imageTaskResult, "42", false, ["t9", "42"]],
    ["the image tool by its bare name", "create_image_task", false, imageTaskResult, "42", false, ["t9", "42"]],
    ["a failed note tool", "mcp__x__save_note", true, {}, "42", false, null],
    ["a failed image tool", "mcp__image-editor__create_image_task", true, imageTaskResult, "42", false, null],
    ["the image tool without a bound draft", "create_image_task", false, imageTaskResult, null, false, null],
    ["another tool", "mcp__x__list_notes", false, {}, "42", false, null],
    ["a tool whose name only ends like a note tool", "mcp__x__unsave_note", false, {}, "42", false, null],
  ])("%s", (_case, toolName, isError, result, draftId, reloads, binds) => {
    const effect = effects(draftId);
    handleToolResult(toolName, isError, result, effect);
    expect(effect.reloadNotebook).toHaveBeenCalledTimes(reloads ? 1 : 0);
    if (binds) expect(effect.bindTask).toHaveBeenCalledWith(...binds);
    else expect(effect.bindTask).not.toHaveBeenCalled();
  });

  it("a failed binding is logged and nothing else", async () => {
    const effect = { ...effects(), bindTask: vi.fn(() => Promise.reject(new Error("offline"))) };
    handleToolResult("create_image_task", false, imageTaskResult, effect);
    await vi.waitFor(() => expect(effect.logFailure).toHaveBeenCalledWith("attachImageTaskDraft failed (non-fatal):", new Error("offline")), { timeout: 20_000 });
  });

  it.each([
    ["mcp__image-editor__create_image_task", "create_image_task"],
    ["save_note", "save_note"],
    ["mcp__a__b__c", "c"],
  ])("%s is the tool %s", (name, bare) => {
    expect(bareToolName(name)).toBe(bare);
  });
});
