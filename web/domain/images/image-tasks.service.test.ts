// The image task client against the cloud backend stand-in: what it sends and how it reads the
// answers.
import { afterEach, beforeEach, describe, expect, it, type MockInstance, vi } from "vitest";
import { bindImageTaskToDraft, createImageTask, deleteImageTask, listImageTasks } from "./image-tasks";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";

const cloud = useSignedInCloud();
const lastRequest = () => cloud().requests.at(-1)!;

let log: MockInstance<typeof console.log>;
beforeEach(() => {
  log = vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("createImageTask", () => {
  it("sends the signed-in user's id, logs the payload and reads the task id", async () => {
    const created = await createImageTask({ service: "seedream", prompt: "一杯拿铁", params: { size: "1:1" }, draftId: 9 });
    expect(created).toEqual({ taskId: "task-1", status: "pending" });
    const payload = { userId: 1, service: "seedream", prompt: "一杯拿铁", params: { size: "1:1" }, draftId: 9 };
    expect(lastRequest()).toMatchObject({ method: "POST", path: "/agent/imageTask", body: payload });
    expect(log).toHaveBeenCalledWith("[createImageTask] payload:", payload);
  });

  it("lets the caller's user id win", async () => {
    await createImageTask({ service: "seedream", prompt: "p", params: {}, userId: 77 });
    expect(lastRequest().body).toMatchObject({ userId: 77 });
  });

  it.each<[string, () => void]>([
    ["a token without a user id claim", () => localStorage.setItem("Admin-Token", "opaque")],
    ["a text user id", () => localStorage.setItem("Admin-Token", cloud().state.issueToken({ userId: "u-1" as unknown as number, userName: "t" }))],
    ["user id 0", () => localStorage.setItem("Admin-Token", cloud().state.issueToken({ userId: 0, userName: "t" }))],
  ])("sends no user id for %s", async (_case, sign) => {
    sign();
    cloud().state.tokens.set(localStorage.getItem("Admin-Token")!, 1);
    await createImageTask({ service: "s", prompt: "p", params: {} });
    expect(lastRequest().body).not.toHaveProperty("userId");
  });

  it("answers null when the backend gives no task id", async () => {
    cloud().script({ path: "/agent/imageTask", body: { code: 200, data: { status: "pending" } } });
    expect(await createImageTask({ service: "s", prompt: "p2", params: {} })).toBeNull();
  });
});

describe("the other calls", () => {
  it("list a page with the draft filter and the user id, newest first", async () => {
    cloud().seedImageTasks([
      { prompt: "old", createTime: "2025-01-01 08:00:00", draftId: 3 },
      { prompt: "new", createTime: "2025-01-02 08:00:00", draftId: 3 },
      { prompt: "other draft", createTime: "2025-01-03 08:00:00", draftId: 4 },
    ]);
    const rows = await listImageTasks({ pageNum: 1, pageSize: 10, draftId: 3 });
    expect(rows.map((row) => row.prompt)).toEqual(["new", "old"]);
    expect(lastRequest().query).toEqual({ pageNum: "1", pageSize: "10", draftId: "3", userId: "1" });
  });

  it("delete a task and bind one to a draft", async () => {
    const [first, second] = cloud().seedImageTasks([{ prompt: "a" }, { prompt: "b" }]);
    await deleteImageTask(first!.taskId);
    expect(lastRequest()).toMatchObject({ method: "DELETE", path: `/agent/imageTask/${first!.taskId}`, query: { userId: "1" } });
    await bindImageTaskToDraft(second!.taskId, 12);
    expect(lastRequest()).toMatchObject({ method: "PATCH", path: `/agent/imageTask/${second!.taskId}/draft`, body: { draftId: 12, userId: 1 } });
    expect(cloud().state.imageTasks.map((row) => [row.taskId, row.draftId])).toEqual([[second!.taskId, 12]]);
  });

  it("pass on a refusal", async () => {
    await expect(deleteImageTask("task-404")).rejects.toThrow("任务不存在");
  });
});
