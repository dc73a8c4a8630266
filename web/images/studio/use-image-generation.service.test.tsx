// The studio's actions against the cloud backend stand-in: creating a task and what the page keeps
// of it, deleting (and putting back what the backend would not delete), the selection after a
// delete, and downloading an image under a name of its type.
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost, type Toast } from "../../lib/dialogs";
import { recordSavedFiles, type SavedFile } from "../../lib/testing/saved-files";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask } from "../../domain/images/image-tasks";
import { useImageGeneration } from "./use-image-generation";

const initialStore = useImageGenerationStore.getState();
const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState(initialStore, true) });
const store = () => useImageGenerationStore.getState();

const finished = (id: string, createdAt: number, images = 1): ImageTask => ({
  id,
  toolCallId: `backend-${id}`,
  status: "completed",
  prompt: `prompt ${id}`,
  draftId: null,
  params: { service: "gemini" },
  images: Array.from({ length: images }, (_, i) => ({ id: `img-${id}-${i}`, url: `https://cos.example.com/${id}-${i}.png`, type: "image", selected: i === 0 })),
  createdAt,
});

let toasts: Toast[];
let detach: () => void;
beforeEach(() => {
  toasts = [];
  detach = attachDialogHost({ addToast: (toast) => toasts.push(toast), showConfirm: () => {}, showPrompt: () => {} });
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  detach();
  vi.restoreAllMocks();
});

describe("handleRegenerate", () => {
  it("creates the task with the service's parameters and keeps a generating copy with the studio's keys", async () => {
    const { result } = renderHook(() => useImageGeneration());
    act(() => {
      result.current.setSelectedService("gpt-image");
      result.current.updateParams({ prompt: "春季海报", gptImageCopy: "新品", gptImageOutputFormat: "jpeg", template: "socialMedia" });
    });
    let answer;
    await act(async () => {
      answer = await result.current.handleRegenerate();
    });
    expect(answer).toEqual({ success: true });
    const created = cloud().requests.find((request) => request.path === "/agent/imageTask");
    expect(created?.body).toEqual({
      userId: 1,
      service: "gpt-image",
      prompt: "春季海报\n\n【图上必须精确渲染以下文字，一字不差，保持标点与换行，笔画完整】\n新品",
      params: { aspectRatio: "1:1", quality: "high", output_format: "jpeg", output_compression: 85, background: "auto", copy: "新品" },
    });
    const [row] = cloud().state.imageTasks;
    expect(store().getTask(row!.taskId)).toMatchObject({
      status: "generating",
      prompt: "春季海报",
      toolCallId: `backend-${row!.taskId}`,
      params: { service: "gpt-image", aspectRatio: "1:1", gptImageTemplate: "socialMedia" },
    });
    expect(result.current.isRegenerating).toBe(false);
  });

  it.each([
    ["an answer without a task id", { path: "/agent/imageTask", body: { code: 200, data: { status: "pending" } } }, "创建任务失败"],
    ["a refusal", { path: "/agent/imageTask", code: 500, message: "余额不足" }, "余额不足"],
  ])("answers the failure for %s and keeps nothing", async (_case, script, error) => {
    cloud().script(script);
    const { result } = renderHook(() => useImageGeneration());
    act(() => result.current.updateParams({ prompt: "猫" }));
    let answer;
    await act(async () => {
      answer = await result.current.handleRegenerate();
    });
    expect(answer).toEqual({ success: false, error });
    expect(store().tasks.size).toBe(0);
  });

  it("sends nothing while the parameters cannot make a task", async () => {
    const { result } = renderHook(() => useImageGeneration());
    act(() => result.current.setSelectedService("qwen"));
    act(() => result.current.updateParams({ prompt: "猫" }));
    let answer;
    await act(async () => {
      answer = await result.current.handleRegenerate();
    });
    expect(answer).toEqual({ success: false, error: "请添加参考图" });
    expect(cloud().requests.some((request) => request.path === "/agent/imageTask")).toBe(false);
  });
});

describe("handleDelete", () => {
  it("deletes on the backend and steps back from the last image", async () => {
    const [older, newer] = cloud().seedImageTasks([{ status: "completed" }, { status: "completed" }]);
    store().addTask(finished(older!.taskId, 1));
    store().addTask(finished(newer!.taskId, 2));
    useImageGenerationStore.setState((state) => ({
      tasks: new Map([...state.tasks].map(([id, task]) => [id, { ...task, createdAt: id === newer!.taskId ? 2 : 1 }])),
    }));
    const { result } = renderHook(() => useImageGeneration());
    act(() => result.current.setSelectedIndex(1));
    expect(result.current.currentTask?.id).toBe(older!.taskId);
    await act(() => result.current.handleDelete(older!.taskId));
    expect(store().getTask(older!.taskId)).toBeUndefined();
    expect(cloud().state.imageTasks.map((row) => row.taskId)).toEqual([newer!.taskId]);
    expect(result.current.selectedIndex).toBe(0);
    expect(result.current.currentTask?.id).toBe(newer!.taskId);
    expect(toasts).toEqual([]);
  });

  it("puts the task back as it was and tells the user when the backend keeps it", async () => {
    const [row] = cloud().seedImageTasks([{ status: "completed" }]);
    const task = finished(row!.taskId, 0, 2);
    useImageGenerationStore.setState({ tasks: new Map([[task.id, { ...task, createdAt: 1234 }]]) });
    cloud().script({ path: `/agent/imageTask/${row!.taskId}`, method: "DELETE", code: 500, message: "删除过于频繁" });
    const { result } = renderHook(() => useImageGeneration());
    await act(() => result.current.handleDelete(row!.taskId));
    expect(store().getTask(row!.taskId)).toEqual({ ...task, createdAt: 1234 });
    expect(result.current.allImages).toHaveLength(2);
    expect(toasts.map(({ type, message }) => [type, message])).toEqual([["error", "删除失败: 删除过于频繁"]]);
    expect(console.error).toHaveBeenCalledWith("[useImageGeneration] 后端删除失败:", "删除过于频繁");
  });
});

describe("the selection", () => {
  const generating = (id: string, createdAt: number): ImageTask => ({ ...finished(id, createdAt), status: "generating", images: [] });
  const finish = (id: string) => act(() => store().updateTask(id, { status: "completed", images: finished(id, 0).images }));
  // As loaded: the store keeps each task's own time.
  const keep = (...present: ImageTask[]) => useImageGenerationStore.setState({ tasks: new Map(present.map((task) => [task.id, task])) });

  it("follows the chosen image, not its place, when a task finishes and the list reorders", () => {
    keep(finished("a", 1), finished("b", 2), generating("c", 3));
    const { result } = renderHook(() => useImageGeneration());
    act(() => result.current.setSelectedIndex(1));
    expect([result.current.currentTask?.id, result.current.openedTaskId]).toEqual(["a", "a"]);

    finish("c");
    expect(result.current.allImages.map((entry) => entry.taskId)).toEqual(["c", "b", "a"]);
    expect([result.current.currentTask?.id, result.current.openedTaskId, result.current.selectedIndex]).toEqual(["a", "a", 2]);
    act(() => result.current.goToPrevious());
    expect(result.current.currentTask?.id).toBe("b");
  });

  it.each<[string, ImageTask[], string | null]>([
    ["images there from the start open the newest", [finished("a", 1), finished("b", 2)], "b"],
    ["the first image of a task finishing meanwhile opens nothing", [generating("c", 3)], null],
  ])("%s", (_case, present, opened) => {
    keep(...present);
    const { result } = renderHook(() => useImageGeneration());
    if (present.some((task) => task.status === "generating")) finish("c");
    expect(result.current.currentTask).not.toBeNull();
    expect(result.current.openedTaskId).toBe(opened);
  });
});

describe("handleDownload", () => {
  let saved: SavedFile[];
  beforeEach(() => {
    saved = recordSavedFiles();
  });
  afterEach(() => vi.unstubAllGlobals());

  it("saves the picture under a name of the type the server sent", async () => {
    const { result } = renderHook(() => useImageGeneration());
    await act(() => result.current.handleDownload(`${cloud().origin}/__fake/pictures/cover.png`));
    expect(saved).toHaveLength(1);
    expect(saved[0]!.name).toMatch(/^image-\d+\.png$/);
    expect(toasts).toEqual([]);
  });

  it("tells the user when the picture cannot be fetched", async () => {
    const { result } = renderHook(() => useImageGeneration());
    await act(() => result.current.handleDownload(`${cloud().origin}/nothing-here.png`));
    expect(saved).toEqual([]);
    expect(toasts.map(({ message }) => message)).toEqual(["下载失败: HTTP 404"]);
    expect(console.error).toHaveBeenCalledWith("Download failed:", "HTTP 404");
  });
});
