// The page's reading of the backend's task rows and of its answers nested in `data`.
import { describe, expect, it } from "vitest";
import { type ImageTaskRow, mapImageTask, unwrapImageTaskResult, unwrapImageTaskRows } from "./image-tasks";

const row = (fields: Partial<ImageTaskRow>): ImageTaskRow => ({
  taskId: "t1",
  status: "completed",
  prompt: "白色连衣裙，海边",
  service: "seedream",
  params: { size: "1024x1024", n: 2 },
  resultImages: [],
  errorMessage: "",
  createTime: "2025-03-01T08:00:00Z",
  ...fields,
});

describe("mapImageTask", () => {
  it.each<[string, unknown, string]>([
    ["pending", "pending", "generating"],
    ["queued", "queued", "generating"],
    ["processing", "processing", "generating"],
    ["completed", "completed", "completed"],
    ["failed", "failed", "error"],
    ["cancelled", "cancelled", "error"],
    ["missing", undefined, "error"],
  ])("status %s", (_case, status, expected) => {
    expect(mapImageTask(row({ status })).status).toBe(expected);
  });

  it("maps a finished row: service first in the params, the first image selected", () => {
    const task = mapImageTask(
      row({
        resultImages: [
          { url: "https://img.example/1.png", type: "image" },
          { url: "https://img.example/2.png", type: "thought" },
        ],
        draftId: 42,
        completedAt: "2025-03-01T08:00:30Z",
      }),
    );
    expect(task).toEqual({
      id: "t1",
      toolCallId: "backend-t1",
      status: "completed",
      prompt: "白色连衣裙，海边",
      draftId: 42,
      params: { service: "seedream", size: "1024x1024", n: 2 },
      images: [
        { id: "img-t1-0", url: "https://img.example/1.png", type: "image", selected: true },
        { id: "img-t1-1", url: "https://img.example/2.png", type: "thought", selected: false },
      ],
      createdAt: Date.UTC(2025, 2, 1, 8, 0, 0),
      completedAt: Date.UTC(2025, 2, 1, 8, 0, 30),
    });
    expect(Object.keys(task.params)[0]).toBe("service");
  });

  it("keeps the error message of a failed row and leaves out what is missing", () => {
    const task = mapImageTask(row({ status: "failed", errorMessage: "内容审核未通过", params: undefined, draftId: undefined }));
    expect(task).toMatchObject({ status: "error", error: "内容审核未通过", draftId: null, params: { service: "seedream" }, images: [] });
    expect(task).not.toHaveProperty("completedAt");
    expect(mapImageTask(row({})).error).toBeUndefined();
  });
});

// `levels` data members around the innermost object.
const nested = (levels: number, inner: Record<string, unknown>): Record<string, unknown> =>
  levels === 0 ? inner : { code: 200, data: nested(levels - 1, inner) };

describe("unwrapping nested answers", () => {
  it.each<[string, unknown, unknown]>([
    ["the answer itself", { taskId: "a" }, { taskId: "a" }],
    ["two levels down", nested(2, { taskId: "b", status: "pending" }), { taskId: "b", status: "pending" }],
    ["six levels down", nested(6, { taskId: "c" }), { taskId: "c" }],
    ["seven levels down", nested(7, { taskId: "d" }), null],
    ["a numeric id is no task id", nested(1, { taskId: 5 }), null],
    ["no answer", undefined, null],
    ["a text answer", "ok", null],
  ])("task result: %s", (_case, answer, expected) => {
    expect(unwrapImageTaskResult(answer)).toEqual(expected);
  });

  it("takes the first object with a task id on the way down", () => {
    expect(unwrapImageTaskResult({ taskId: "outer", data: { taskId: "inner" } })).toEqual({ taskId: "outer", data: { taskId: "inner" } });
  });

  const rows = [{ taskId: "r1" }];
  it.each<[string, unknown, unknown]>([
    ["on the answer", { code: 200, rows }, rows],
    ["two levels down", nested(2, { rows }), rows],
    ["six levels down", nested(6, { rows }), rows],
    ["seven levels down", nested(7, { rows }), []],
    ["rows that are no list", nested(1, { rows: { taskId: "r1" } }), []],
    ["an answer that is a list", [rows], []],
    ["null", null, []],
  ])("rows: %s", (_case, answer, expected) => {
    expect(unwrapImageTaskRows(answer)).toEqual(expected);
  });
});
