// What the drawer's buttons do with image tasks and benchmark pictures, each ending in a toast.
// The outside world comes in as `deps`, so every road (and every toast) can be followed in a test.
import { errorText } from "../../lib/error-text";
import type { ImageListItem } from "../../domain/message-markers";
import type { ImageHandlerResult } from "../../chat";
import type { CreatedImageTask, CreateImageTaskInput, ImageTask } from "../../domain/images/image-tasks";
import type { ImageUse } from "../../messages";
import { drawerTaskRequest, type DrawerImageForm } from "./drawer-image-task";
import { taskService } from "./reference-view";

export type DrawerNotify = (message: string, tone: "info" | "warn" | "error") => void;

export interface TaskDeps {
  createTask: (input: CreateImageTaskInput) => Promise<CreatedImageTask | null>;
  addTask: (task: ImageTask) => void;
  notify: DrawerNotify;
}

const generatingTask = (taskId: string, prompt: string, draftId: string, params: Record<string, unknown>): ImageTask => ({
  id: taskId,
  toolCallId: `backend-${taskId}`,
  status: "generating",
  prompt,
  draftId,
  params,
  images: [],
  createdAt: Date.now(),
});

/** Starts the form's task for the draft; true when it was started (the form may then close). */
export async function startDrawerTask(form: DrawerImageForm, draftId: string, deps: TaskDeps): Promise<boolean> {
  if (form.prompt.trim() === "") {
    deps.notify("先写提示词", "warn");
    return false;
  }
  const request = drawerTaskRequest(form);
  try {
    const created = await deps.createTask({ service: request.service, prompt: request.prompt, params: request.params, draftId });
    if (!created?.taskId) {
      deps.notify("发起生图失败", "error");
      return false;
    }
    // The store keeps what the user wrote; the text order is the service's business.
    deps.addTask(generatingTask(created.taskId, form.prompt.trim(), draftId, { service: request.service, aspectRatio: form.ratio, ...request.params }));
    deps.notify("已发起生图 · 进度看下方", "info");
    return true;
  } catch (error) {
    console.error("[ContextDrawer] create task failed:", error);
    deps.notify(`生图失败: ${errorText(error)}`, "error");
    return false;
  }
}

export async function regenerateTask(task: ImageTask, draftId: string, deps: TaskDeps): Promise<void> {
  const service = taskService(task);
  if (service === "") {
    deps.notify("无法识别该任务的服务类型, 重绘失败", "error");
    return;
  }
  const { service: _service, ...params } = task.params;
  try {
    const created = await deps.createTask({ service, prompt: task.prompt, params, draftId });
    if (!created?.taskId) {
      deps.notify("发起重绘失败", "error");
      return;
    }
    deps.addTask(generatingTask(created.taskId, task.prompt, draftId, { ...task.params }));
    deps.notify("已发起重绘 · 进度看上方", "info");
  } catch (error) {
    deps.notify(`重绘失败: ${errorText(error)}`, "error");
  }
}

export interface UseImageDeps {
  append?: (address: string) => void | Promise<void>;
  edit: (address: string) => void;
  notify: DrawerNotify;
}

export async function applyTaskImage(address: string, use: ImageUse, deps: UseImageDeps): Promise<void> {
  if (use === "variation") {
    if (address === "") deps.notify("找不到图片地址", "error");
    else deps.edit(address);
    return;
  }
  if (!deps.append) {
    deps.notify("当前笔记不可写, 没法加入笔记", "warn");
    return;
  }
  try {
    await deps.append(address);
    deps.notify("已加入笔记", "info");
  } catch (error) {
    deps.notify(`加入失败: ${errorText(error)}`, "error");
  }
}

export const GENERATED_IMAGE_QUESTION = "看下这张刚生成的图, 跟笔记主题契合吗? 给点反馈和优化建议.";

export interface ChatDeps {
  prepare: (addresses: string[], source: string, metadata: Record<string, unknown>) => Promise<ImageHandlerResult>;
  buildMessage: (images: readonly ImageListItem[], text: string) => string[];
  send: (message: string) => void;
  notify: DrawerNotify;
}

/** Hands the task's chosen picture (else its first) to the immersive chat, with a question. */
export async function sendTaskToChat(task: ImageTask, deps: ChatDeps): Promise<void> {
  try {
    const image = task.images.find((candidate) => candidate.selected) ?? task.images[0];
    const prepared = await deps.prepare(image ? [image.url] : [], "generated", { prompt: task.prompt, taskId: task.id });
    if (!prepared.success) {
      deps.notify(prepared.error || "下载图片失败", "error");
      return;
    }
    const [message] = deps.buildMessage(prepared.images, GENERATED_IMAGE_QUESTION);
    if (message === undefined) throw new Error("empty message");
    deps.send(message);
    deps.notify("已发给 AI · 看左栏对话流", "info");
  } catch (error) {
    deps.notify(`加入对话失败: ${errorText(error)}`, "error");
  }
}

export interface ImportDeps {
  /** The picture's bytes as a data address, fetched through the address the page shows it by. */
  readPicture: (displayAddress: string) => Promise<string>;
  upload: (dataUrl: string) => Promise<{ success: true; data: { path: string } } | { success: false; message: string }>;
  displayAddress: (path: string) => string;
  append: (address: string) => void | Promise<void>;
  notify: DrawerNotify;
}

// The platform's address is never linked into the note: the picture is copied into the service's
// own image store first (the platform's links expire and refuse other sites).
export async function importBenchmarkImage(displayAddress: string, deps: ImportDeps): Promise<boolean> {
  try {
    const dataUrl = await deps.readPicture(displayAddress);
    const uploaded = await deps.upload(dataUrl);
    if (!uploaded.success || !uploaded.data?.path) throw new Error(uploaded.success ? "no path" : uploaded.message);
    await deps.append(deps.displayAddress(uploaded.data.path));
    deps.notify("已加为本篇配图", "info");
    return true;
  } catch (error) {
    console.error("[ContextDrawer] import benchmark image failed:", error);
    deps.notify("加为配图失败,请重试", "error");
    return false;
  }
}
