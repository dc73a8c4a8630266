// The task store against the cloud backend stand-in: how loads merge with what the page holds,
// paging, and polling shared by several holders.
import { afterEach, beforeEach, describe, expect, it, type MockInstance, vi } from "vitest";
import { useImageGenerationStore } from "./image-generation-store";
import type { ImageTask } from "./image-tasks";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";

const initialStore = useImageGenerationStore.getState();
const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState(initialStore, true) });
const store = () => useImageGenerationStore.getState();
const ids = () => [...store().tasks.keys()];
const listRequests = () => cloud().requests.filter((request) => request.path === "/agent/imageTask/list");

// Rows one second apart, the last one newest.
function seed(count: number, fields: Record<string, unknown> = {}, from = Date.UTC(2025, 0, 1)) {
  return cloud().seedImageTasks(
    Array.from({ length: count }, (_, i) => ({
      status: "completed",
      prompt: `p${i}`,
      createTime: new Date(from + i * 1000).toISOString().slice(0, 19).replace("T", " "),
      ...fields,
    })),
  );
}

const localTask = (id: string, fields: Partial<ImageTask> = {}): ImageTask => ({
  id,
  toolCallId: `backend-${id}`,
  status: "generating",
  prompt: "刚创建",
  draftId: null,
  params: { service: "seedream" },
  images: [],
  createdAt: 0,
  ...fields,
});

let log: MockInstance<typeof console.log>;
let error: MockInstance<typeof console.error>;
beforeEach(() => {
  log = vi.spyOn(console, "log").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  const timer = store().pollingTimerId;
  if (timer !== null) clearInterval(timer);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("loadFromBackend", () => {
  it("merges page 1 over the local tasks and logs the count", async () => {
    const [row] = seed(1, { status: "processing" });
    store().addTask(localTask("kept-local", { status: "completed" }));
    store().addTask(localTask(row!.taskId, { prompt: "local copy", status: "completed" }));
    await store().loadFromBackend();
    expect(ids().sort()).toEqual([row!.taskId, "kept-local"].sort());
    expect(store().getTask(row!.taskId)).toMatchObject({ prompt: "p0", status: "generating" });
    expect(store()).toMatchObject({ isLoading: false, currentPage: 1, hasMore: false });
    expect(log).toHaveBeenCalledWith("[ImageGenerationStore] 从后端加载了 1 个任务");
  });

  it("asks for the draft's tasks and the user's id", async () => {
    await store().loadFromBackend({ draftId: 7 });
    expect(listRequests().at(-1)?.query).toEqual({ pageNum: "1", pageSize: "10", draftId: "7", userId: "1" });
  });

  it("after page 3, a poll that sees a generating task starts over from page 1", async () => {
    seed(30);
    await store().loadFromBackend();
    await store().loadNextPage();
    await store().loadNextPage();
    expect(store()).toMatchObject({ currentPage: 3, totalCount: 20 });
    expect(store().tasks.size).toBe(30);

    const [fresh] = seed(1, { status: "queued" }, Date.UTC(2025, 1, 1));
    await store().loadFromBackend();
    expect(store().currentPage).toBe(1);
    expect(store().tasks.size).toBe(10);
    expect(store().getTask(fresh!.taskId)?.status).toBe("generating");
    expect(store().totalCount).toBe(20);
  });

  it("after page 2, a poll where nothing is generating keeps the older pages", async () => {
    seed(15);
    await store().loadFromBackend();
    await store().loadNextPage();
    await store().loadFromBackend();
    expect(store()).toMatchObject({ currentPage: 2, hasMore: true });
    expect(store().tasks.size).toBe(15);
  });

  it("keeps a local generating task the page does not have yet, also when starting over", async () => {
    seed(12);
    await store().loadFromBackend();
    await store().loadNextPage();
    store().addTask(localTask("just-created"));
    await store().loadFromBackend();
    // Missing from page 1 while loaded past it: replaced, yet the new task stays.
    expect(store().currentPage).toBe(1);
    expect(store().tasks.size).toBe(11);
    expect(store().getTask("just-created")?.status).toBe("generating");
  });

  it("lets a finished backend row replace the local generating copy, but not a generating one", async () => {
    const [done, running] = seed(2, { status: "processing" });
    store().addTask(localTask(done!.taskId, { prompt: "local done" }));
    store().addTask(localTask(running!.taskId, { prompt: "local running" }));
    cloud().finishImageTask(done!.taskId);
    await store().loadFromBackend();
    expect(store().getTask(done!.taskId)).toMatchObject({ status: "completed", prompt: "p0" });
    expect(store().getTask(done!.taskId)?.images.map((image) => image.selected)).toEqual([true, false]);
    expect(store().getTask(running!.taskId)).toMatchObject({ status: "generating", prompt: "local running" });
  });

  it("keeps the tasks when the load fails", async () => {
    seed(2);
    await store().loadFromBackend();
    cloud().script({ path: "/agent/imageTask/list", code: 500, message: "数据库繁忙" });
    await store().loadFromBackend();
    expect(store().tasks.size).toBe(2);
    expect(store().isLoading).toBe(false);
    expect(error).toHaveBeenCalledWith("[ImageGenerationStore] 后端加载失败:", "数据库繁忙");
  });
});

describe("loadNextPage", () => {
  it("adds the next page, counts it, and stops at a short or empty page", async () => {
    seed(20);
    await store().loadFromBackend();
    await store().loadNextPage();
    expect(store()).toMatchObject({ currentPage: 2, hasMore: true, totalCount: 10, isLoading: false });
    expect(log).toHaveBeenCalledWith("[ImageGenerationStore] 加载第 2 页，获取了 10 个任务");
    await store().loadNextPage();
    expect(store()).toMatchObject({ currentPage: 2, hasMore: false, totalCount: 10 });
    expect(listRequests().at(-1)?.query).toEqual({ pageNum: "3", pageSize: "10", userId: "1" });
    const asked = listRequests().length;
    await store().loadNextPage();
    expect(listRequests()).toHaveLength(asked);
  });

  it("does not start while a load runs", async () => {
    seed(20);
    await store().loadFromBackend();
    const running = store().loadFromBackend();
    await store().loadNextPage();
    await running;
    expect(listRequests()).toHaveLength(2);
    expect(store().currentPage).toBe(1);
  });

  it("keeps loading and the page on failure", async () => {
    seed(12);
    await store().loadFromBackend();
    cloud().script({ path: "/agent/imageTask/list", status: 502, body: "bad gateway" });
    await store().loadNextPage();
    expect(store()).toMatchObject({ currentPage: 1, isLoading: false, hasMore: true });
    expect(store().tasks.size).toBe(10);
    expect(error.mock.calls.some(([line]) => line === "[ImageGenerationStore] 加载下一页失败:")).toBe(true);
  });
});

describe("polling", () => {
  // Only the interval is faked: the stand-in's answers still arrive on real time.
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  });

  const settle = async () => {
    for (let i = 0; i < 20 && store().isLoading; i++) await new Promise((resolve) => setTimeout(resolve, 10));
    await new Promise((resolve) => setTimeout(resolve, 20));
  };

  it("makes no request while nothing is generating", async () => {
    seed(3);
    store().startPolling();
    vi.advanceTimersByTime(30_000);
    await settle();
    expect(listRequests()).toHaveLength(0);
    expect(vi.getTimerCount()).toBe(1);
    store().stopPolling();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("reloads page 1 at once and every 3 s while a task is generating, until it is done", async () => {
    const [row] = seed(1, { status: "processing" });
    store().addTask(localTask(row!.taskId));
    store().startPolling();
    await settle();
    expect(listRequests()).toHaveLength(1);
    vi.advanceTimersByTime(2999);
    await settle();
    expect(listRequests()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    await settle();
    expect(listRequests()).toHaveLength(2);

    cloud().finishImageTask(row!.taskId);
    vi.advanceTimersByTime(3000);
    await settle();
    expect(store().getTask(row!.taskId)?.status).toBe("completed");
    vi.advanceTimersByTime(9000);
    await settle();
    expect(listRequests()).toHaveLength(3);
    store().stopPolling();
  });

  it("runs one timer for two holders; the first stop leaves the other's polling on", async () => {
    store().addTask(localTask("generating-here"));
    store().startPolling(); // the image studio
    store().startPolling(); // the context drawer
    expect(vi.getTimerCount()).toBe(1);
    expect(log.mock.calls.filter(([line]) => line === "[ImageGenerationStore] 启动全局轮询")).toHaveLength(1);
    await settle();

    store().stopPolling();
    expect(store().isPolling).toBe(true);
    expect(vi.getTimerCount()).toBe(1);
    const before = listRequests().length;
    vi.advanceTimersByTime(3000);
    await settle();
    expect(listRequests()).toHaveLength(before + 1);

    store().stopPolling();
    expect(store()).toMatchObject({ isPolling: false, pollingTimerId: null });
    expect(vi.getTimerCount()).toBe(0);
    expect(log).toHaveBeenCalledWith("[ImageGenerationStore] 停止全局轮询");
    vi.advanceTimersByTime(9000);
    await settle();
    expect(listRequests()).toHaveLength(before + 1);
  });

  it("counts every start: a caller that starts twice stops twice; stops without a hold change nothing", () => {
    store().stopPolling();
    expect(log).not.toHaveBeenCalledWith("[ImageGenerationStore] 停止全局轮询");
    store().startPolling();
    store().startPolling();
    store().stopPolling();
    expect(vi.getTimerCount()).toBe(1);
    store().stopPolling();
    expect(vi.getTimerCount()).toBe(0);
    store().stopPolling();
    store().startPolling();
    expect(vi.getTimerCount()).toBe(1);
    store().stopPolling();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("keeps the timer after a failing poll", async () => {
    store().addTask(localTask("generating-here"));
    cloud().script({ path: "/agent/imageTask/list", code: 500, message: "忙", times: 2 });
    store().startPolling();
    await settle();
    vi.advanceTimersByTime(3000);
    await settle();
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(3000);
    await settle();
    expect(listRequests()).toHaveLength(3);
    expect(store().getTask("generating-here")?.status).toBe("generating");
    store().stopPolling();
  });
});

describe("local operations", () => {
  it("order, select, update, clean up and cache", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    for (const [i, id] of ["a", "b", "c"].entries()) {
      vi.setSystemTime(1000 + i);
      store().addTask(localTask(id, { images: [{ id: `${id}0`, url: "u0", type: "image", selected: true }, { id: `${id}1`, url: "u1", type: "image", selected: false }] }));
    }
    expect(store().getTasksArray().map((task) => task.id)).toEqual(["c", "b", "a"]);
    store().selectImage("b", "b1");
    expect(store().getTask("b")?.images.map((image) => image.selected)).toEqual([false, true]);
    store().updateTask("missing", { prompt: "x" });
    store().updateTask("a", { status: "completed" });
    expect(store().getTaskByToolCallId("backend-a")?.status).toBe("completed");
    store().cleanupOldTasks(2);
    expect(ids().sort()).toEqual(["b", "c"]);
    store().removeTask("b");
    expect(ids()).toEqual(["c"]);

    store().cacheImmersiveImage({ url: "", path: "/p", source: "upload", metadata: {} });
    store().cacheImmersiveImage({ url: "https://i/1.png", path: "/w/1.png", source: "generated", metadata: {} });
    expect([...store().immersiveImageCache.keys()]).toEqual(["https://i/1.png"]);
    store().clearImmersiveImageCache();
    expect(store().immersiveImageCache.size).toBe(0);

    store().openEditModal("c");
    expect(store()).toMatchObject({ editingTaskId: "c", showEditModal: true });
    store().closeEditModal();
    expect(store()).toMatchObject({ editingTaskId: null, showEditModal: false });
    store().requestOpenGallery();
    store().requestOpenGallery();
    expect(store().galleryOpenRequest).toBe(2);
  });
});
