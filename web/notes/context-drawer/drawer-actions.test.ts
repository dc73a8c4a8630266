// Every road of the drawer's image actions ends in its own toast; the outside calls are stubs.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ImageTask } from "../../domain/images/image-tasks";
import { DEFAULT_DRAWER_IMAGE_FORM } from "./drawer-image-task";
import { applyTaskImage, type DrawerNotify, importBenchmarkImage, regenerateTask, sendTaskToChat, startDrawerTask, type TaskDeps } from "./drawer-actions";

const task = (fields: Partial<ImageTask> = {}): ImageTask => ({
  id: "task-1",
  toolCallId: "backend-task-1",
  status: "completed",
  prompt: "春日野餐",
  draftId: "7",
  params: { service: "gemini", aspectRatio: "3:4" },
  images: [
    { id: "i0", url: "https://cos.example/0.png", type: "image", selected: false },
    { id: "i1", url: "https://cos.example/1.png", type: "image", selected: true },
  ],
  createdAt: 0,
  ...fields,
});

let notify: ReturnType<typeof vi.fn<DrawerNotify>>;
beforeEach(() => {
  notify = vi.fn<DrawerNotify>();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const toasts = () => notify.mock.calls.map(([message]) => message);
const created = (answer: unknown): TaskDeps["createTask"] =>
  vi.fn(async () => {
    if (answer instanceof Error) throw answer;
    return answer as Awaited<ReturnType<TaskDeps["createTask"]>>;
  });

describe("starting a task from the form", () => {
  it.each([
    ["an empty prompt", "  ", { taskId: "t9" }, ["先写提示词"], false],
    ["no task id", "春日", null, ["发起生图失败"], false],
    ["a failure", "春日", new Error("网络错误"), ["生图失败: 网络错误"], false],
    ["a task", "春日", { taskId: "t9" }, ["已发起生图 · 进度看下方"], true],
  ])("%s", async (_case, prompt, answer, shown, started) => {
    const addTask = vi.fn();
    const createTask = created(answer);
    const result = await startDrawerTask({ ...DEFAULT_DRAWER_IMAGE_FORM, prompt }, "7", { createTask, addTask, notify });
    expect(result).toBe(started);
    expect(toasts()).toEqual(shown);
    expect(addTask).toHaveBeenCalledTimes(started ? 1 : 0);
  });

  it("keeps the user's prompt in the store, without the text order, bound to the draft", async () => {
    const addTask = vi.fn();
    const createTask = created({ taskId: "t9" });
    await startDrawerTask({ ...DEFAULT_DRAWER_IMAGE_FORM, service: "gpt-image", prompt: "海报", copy: "5 折" }, "7", { createTask, addTask, notify });
    expect(createTask).toHaveBeenCalledWith(expect.objectContaining({ service: "gpt-image", draftId: "7", prompt: expect.stringContaining("5 折") }));
    expect(addTask).toHaveBeenCalledWith(
      expect.objectContaining({ id: "t9", status: "generating", prompt: "海报", draftId: "7", params: expect.objectContaining({ service: "gpt-image", aspectRatio: "3:4", copy: "5 折" }) }),
    );
  });
});

describe("regenerating", () => {
  it.each([
    ["no service", task({ params: {} }), { taskId: "t2" }, ["无法识别该任务的服务类型, 重绘失败"]],
    ["no task id", task(), null, ["发起重绘失败"]],
    ["a failure", task(), new Error("额度不足"), ["重绘失败: 额度不足"]],
    ["a new task", task(), { taskId: "t2" }, ["已发起重绘 · 进度看上方"]],
  ])("%s", async (_case, given, answer, shown) => {
    await regenerateTask(given, "7", { createTask: created(answer), addTask: vi.fn(), notify });
    expect(toasts()).toEqual(shown);
  });

  it("sends the same service, prompt and parameters for this draft", async () => {
    const createTask = created({ taskId: "t2" });
    await regenerateTask(task(), "7", { createTask, addTask: vi.fn(), notify });
    expect(createTask).toHaveBeenCalledWith({ service: "gemini", prompt: "春日野餐", params: { aspectRatio: "3:4" }, draftId: "7" });
  });
});

describe("using a picture", () => {
  it.each([
    ["publish without a writable note", "publish", "https://a.png", undefined, ["当前笔记不可写, 没法加入笔记"]],
    ["publish", "publish", "https://a.png", async () => {}, ["已加入笔记"]],
    ["publish that fails", "publish", "https://a.png", async () => Promise.reject(new Error("保存失败")), ["加入失败: 保存失败"]],
    ["a variation without an address", "variation", "", async () => {}, ["找不到图片地址"]],
    ["a variation", "variation", "https://a.png", async () => {}, []],
  ] as const)("%s", async (_case, use, address, append, shown) => {
    const edit = vi.fn();
    await applyTaskImage(address, use, { append, edit, notify });
    expect(toasts()).toEqual(shown);
    expect(edit).toHaveBeenCalledTimes(use === "variation" && address ? 1 : 0);
  });
});

describe("handing a picture to the chat", () => {
  const image = { index: 1, url: "https://cos.example/1.png", path: "/w/.images/generated/1.png", source: "generated" };

  it.each([
    ["the handler's error", async () => ({ success: false as const, error: "所有图片下载失败" }), ["所有图片下载失败"], 0],
    ["no error text", async () => ({ success: false as const, error: "" }), ["下载图片失败"], 0],
    ["a failure", async () => Promise.reject(new Error("磁盘满")), ["加入对话失败: 磁盘满"], 0],
    ["the picture", async () => ({ success: true as const, images: [image] }), ["已发给 AI · 看左栏对话流"], 1],
  ])("%s", async (_case, prepare, shown, sent) => {
    const send = vi.fn();
    await sendTaskToChat(task(), { prepare, buildMessage: (_images, text) => [`<!--IMGLIST:…-->\n\n${text}`], send, notify });
    expect(toasts()).toEqual(shown);
    expect(send).toHaveBeenCalledTimes(sent);
  });

  it("takes the chosen picture with the task's prompt and id, and asks the question", async () => {
    const prepare = vi.fn(async () => ({ success: true as const, images: [image] }));
    const buildMessage = vi.fn(() => ["message"]);
    await sendTaskToChat(task(), { prepare, buildMessage, send: vi.fn(), notify });
    expect(prepare).toHaveBeenCalledWith(["https://cos.example/1.png"], "generated", { prompt: "春日野餐", taskId: "task-1" });
    expect(buildMessage).toHaveBeenCalledWith([image], "看下这张刚生成的图, 跟笔记主题契合吗? 给点反馈和优化建议.");
  });
});

describe("importing a benchmark picture", () => {
  const deps = (upload: () => Promise<unknown>, append = vi.fn(async () => {})) => ({
    readPicture: vi.fn(async () => "data:image/png;base64,AAAA"),
    upload: upload as never,
    displayAddress: (path: string) => `http://svc/v1/drafts/images/${path.split("/").pop()}`,
    append,
    notify,
  });

  it("uploads the bytes and appends the service's own address", async () => {
    const append = vi.fn(async () => {});
    const given = deps(async () => ({ success: true, data: { path: "/data/draft_images/img_1.png" } }), append);
    expect(await importBenchmarkImage("http://svc/v1/proxy/image?url=x", given)).toBe(true);
    expect(given.readPicture).toHaveBeenCalledWith("http://svc/v1/proxy/image?url=x");
    expect(append).toHaveBeenCalledWith("http://svc/v1/drafts/images/img_1.png");
    expect(toasts()).toEqual(["已加为本篇配图"]);
  });

  it.each([
    ["the upload refused", async () => ({ success: false, message: "图片数据无效" })],
    ["the upload failing", async () => Promise.reject(new Error("down"))],
  ])("%s: one toast and nothing appended", async (_case, upload) => {
    const append = vi.fn(async () => {});
    expect(await importBenchmarkImage("http://svc/x", deps(upload, append))).toBe(false);
    expect(append).not.toHaveBeenCalled();
    expect(toasts()).toEqual(["加为配图失败,请重试"]);
  });
});
