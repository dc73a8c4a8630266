// The studio's state: the tasks of the task store as lists, the image the user looks at, the
// service and parameters being edited, and the actions on tasks (create, download, delete).
import { useCallback, useMemo, useRef, useState } from "react";

import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { routedFetch } from "../../lib/routed-fetch";
import { saveBlob } from "../../lib/save-file";
import { useImageGenerationStore } from "../image-generation-store";
import { createImageTask, deleteImageTask, type ImageTask, type ImageTaskImage } from "../image-tasks";
import { downloadFileName } from "./download-name";
import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams, type ImageService } from "./image-options";
import { syncParamsFromTask } from "./params-from-task";
import { buildTaskRequest, canGenerate as paramsAllowGenerate, generateBlocker } from "./task-request";

export interface GalleryImage {
  taskId: string;
  image: ImageTaskImage;
  prompt: string;
  task: ImageTask;
}

export interface RegenerateResult {
  success: boolean;
  error?: string;
}

const newestFirst = (a: ImageTask, b: ImageTask) => b.createdAt - a.createdAt;
const hasImages = (task: ImageTask) => task.status === "completed" && task.images.length > 0;

const freshParams = (): ImageGenerationParams => ({ ...DEFAULT_IMAGE_PARAMS, inputImages: [] });

// Page-made addresses are read by the web view itself; everything else takes the page's road out.
function fetchImage(url: string): Promise<Response> {
  return url.startsWith("data:") || url.startsWith("blob:") ? fetch(url) : routedFetch(url);
}

export interface UseImageGenerationOptions {
  // Where failures of downloads and deletes are told; the page-wide toast by default.
  notifyError?: (message: string) => void;
}

export function useImageGeneration({ notifyError = toast.error }: UseImageGenerationOptions = {}) {
  const notify = useRef(notifyError);
  notify.current = notifyError;

  const taskMap = useImageGenerationStore((state) => state.tasks);
  const tasks = useMemo(() => [...taskMap.values()].sort(newestFirst), [taskMap]);
  const completedTasks = useMemo(() => tasks.filter(hasImages), [tasks]);
  const allImages = useMemo<GalleryImage[]>(
    () => completedTasks.flatMap((task) => task.images.map((image) => ({ taskId: task.id, image, prompt: task.prompt, task }))),
    [completedTasks],
  );
  const latestGeneratingTask = useMemo(() => tasks.find((task) => task.status === "generating") ?? null, [tasks]);

  const [selectedIndex, setSelectedIndex] = useState(0);
  const [isRegenerating, setIsRegenerating] = useState(false);
  const [selectedService, setSelectedService] = useState<ImageService>("gemini");
  const [editedParams, setEditedParams] = useState<ImageGenerationParams>(freshParams);

  // A selection left behind by a list that shrank shows the last image.
  const shownIndex = Math.min(selectedIndex, Math.max(0, allImages.length - 1));
  const currentImage = allImages[shownIndex] ?? null;
  const currentTask = currentImage?.task ?? null;

  const latest = useRef({ selectedService, editedParams, currentTask, isRegenerating });
  latest.current = { selectedService, editedParams, currentTask, isRegenerating };

  const updateParams = useCallback((patch: Partial<ImageGenerationParams>) => setEditedParams((params) => ({ ...params, ...patch })), []);
  const resetParams = useCallback(() => setEditedParams(freshParams()), []);
  const syncParams = useCallback((task: Pick<ImageTask, "prompt" | "params">) => setEditedParams((params) => syncParamsFromTask(params, task)), []);

  const handleRegenerate = useCallback(async (): Promise<RegenerateResult> => {
    const { selectedService: service, editedParams: params, currentTask: source, isRegenerating: busy } = latest.current;
    if (busy) return { success: false, error: "提交中" };
    const blocker = generateBlocker(service, params);
    if (blocker !== null) return { success: false, error: blocker === "reference" ? "请添加参考图" : "请输入提示词" };
    latest.current.isRegenerating = true;
    setIsRegenerating(true);
    try {
      const request = buildTaskRequest(service, params, source?.id ?? null);
      const created = await createImageTask({ service: request.service, prompt: request.prompt, params: request.params });
      if (!created) {
        console.error("[useImageGeneration] 创建任务失败:", "未返回 taskId");
        return { success: false, error: "创建任务失败" };
      }
      console.log("[useImageGeneration] 任务已创建:", created.taskId);
      useImageGenerationStore.getState().addTask({
        id: created.taskId,
        toolCallId: `backend-${created.taskId}`,
        status: "generating",
        prompt: params.prompt,
        draftId: null,
        params: request.localParams,
        images: [],
        createdAt: Date.now(),
      });
      return { success: true };
    } catch (error) {
      console.error("[useImageGeneration] 创建任务错误:", errorText(error));
      return { success: false, error: errorText(error) };
    } finally {
      latest.current.isRegenerating = false;
      setIsRegenerating(false);
    }
  }, []);

  const handleDownload = useCallback(async (url: string) => {
    try {
      const response = await fetchImage(url);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const blob = await response.blob();
      saveBlob(blob, downloadFileName(blob.type || (response.headers.get("content-type") ?? ""), url, Date.now()));
    } catch (error) {
      console.error("Download failed:", errorText(error));
      notify.current(`下载失败: ${errorText(error)}`);
    }
  }, []);

  const handleDelete = useCallback(
    async (taskId: string) => {
      const store = useImageGenerationStore.getState();
      const task = store.getTask(taskId);
      if (!task) return;
      const removedImages = hasImages(task) ? task.images.length : 0;
      store.removeTask(taskId);
      const remaining = allImages.length - removedImages;
      if (removedImages > 0 && shownIndex >= remaining) setSelectedIndex(Math.max(0, remaining - 1));
      try {
        await deleteImageTask(taskId);
      } catch (error) {
        console.error("[useImageGeneration] 后端删除失败:", errorText(error));
        // Still on the backend, so it would come back with the next load anyway: show it now, as it was.
        useImageGenerationStore.setState((state) => (state.tasks.has(taskId) ? {} : { tasks: new Map(state.tasks).set(taskId, task) }));
        notify.current(`删除失败: ${errorText(error)}`);
      }
    },
    [allImages.length, shownIndex],
  );

  const goToPrevious = useCallback(() => setSelectedIndex((index) => Math.max(0, Math.min(index, allImages.length - 1) - 1)), [allImages.length]);
  const goToNext = useCallback(() => setSelectedIndex((index) => Math.max(0, Math.min(index + 1, allImages.length - 1))), [allImages.length]);

  return {
    tasks,
    completedTasks,
    allImages,
    currentImage,
    currentTask,
    latestGeneratingTask,
    selectedIndex: shownIndex,
    isRegenerating,
    selectedService,
    editedParams,
    canGenerate: paramsAllowGenerate(selectedService, editedParams),
    setSelectedIndex,
    setSelectedService,
    updateParams,
    resetParams,
    syncParamsFromTask: syncParams,
    handleRegenerate,
    handleDownload,
    handleDelete,
    goToPrevious,
    goToNext,
  };
}

export type ImageGeneration = ReturnType<typeof useImageGeneration>;
