// The studio's state: the tasks of the task store as lists, the image the user looks at, the
// service and parameters being edited, and the actions on tasks (create, download, delete).
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { routedFetch } from "../../lib/routed-fetch";
import { saveBlob } from "../../lib/save-file";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { createImageTask, deleteImageTask, type ImageTask, type ImageTaskImage } from "../../domain/images/image-tasks";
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

// An image of the gallery by what it is, not by where it stands: the list reorders whenever a
// task finishes.
const imageKey = (entry: GalleryImage) => `${entry.taskId}\u0000${entry.image.id || entry.image.url}`;

interface Selection {
  // The image chosen, or none yet.
  key: string | null;
  // Where it stood when chosen: the place shown when it is gone.
  index: number;
}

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

  const [selection, setSelection] = useState<Selection>({ key: null, index: 0 });
  // The task the user opened, whose parameters the editor takes over; a task that finishes in the
  // background never becomes one by itself.
  // Every open counts (`serial`), also of the task opened before: the editor may hold a creation of
  // the user's own by then.
  const [opened, setOpened] = useState<{ taskId: string | null; serial: number }>({ taskId: null, serial: 0 });
  const setOpenedTaskId = useCallback(
    (taskId: string) => setOpened((previous) => ({ taskId, serial: previous.serial + 1 })),
    [],
  );
  const seenGenerating = useRef(new Set<string>());
  for (const task of tasks) if (task.status === "generating") seenGenerating.current.add(task.id);
  const [isRegenerating, setIsRegenerating] = useState(false);
  const [selectedService, setSelectedService] = useState<ImageService>("gemini");
  const [editedParams, setEditedParams] = useState<ImageGenerationParams>(freshParams);

  // The chosen image wherever it now stands; one that is gone leaves its place, or the last image
  // when the list got shorter than that.
  const found = selection.key === null ? -1 : allImages.findIndex((entry) => imageKey(entry) === selection.key);
  const shownIndex = found >= 0 ? found : Math.min(selection.index, Math.max(0, allImages.length - 1));
  const currentImage = allImages[shownIndex] ?? null;
  const currentTask = currentImage?.task ?? null;

  const selectIndex = useCallback(
    (index: number) => {
      const entry = allImages[index];
      setSelection({ key: entry ? imageKey(entry) : null, index });
      if (entry) setOpenedTaskId(entry.taskId);
    },
    [allImages, setOpenedTaskId],
  );

  // The image shown without a choice (the first one there, or the one in the place of an image
  // that went) becomes the chosen one, so that a later reorder leaves it on screen. It counts as
  // opened unless its task finished while the studio looked on.
  const shownKey = currentImage ? imageKey(currentImage) : null;
  useEffect(() => {
    if (found >= 0 || !currentImage || shownKey === null) return;
    setSelection({ key: shownKey, index: shownIndex });
    if (selection.key === null && !seenGenerating.current.has(currentImage.taskId)) setOpenedTaskId(currentImage.taskId);
  }, [found, shownKey, currentImage, shownIndex, selection.key, setOpenedTaskId]);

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
      await saveBlob(blob, downloadFileName(blob.type || (response.headers.get("content-type") ?? ""), url, Date.now()));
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
      store.removeTask(taskId);
      // Deleting the image shown moves on to the one taking its place, the last when it was last.
      if (currentImage?.taskId === taskId) {
        const remaining = allImages.filter((entry) => entry.taskId !== taskId);
        const index = Math.max(0, Math.min(shownIndex, remaining.length - 1));
        const next = remaining[index];
        setSelection({ key: next ? imageKey(next) : null, index });
        if (next) setOpenedTaskId(next.taskId);
      }
      try {
        await deleteImageTask(taskId);
      } catch (error) {
        console.error("[useImageGeneration] 后端删除失败:", errorText(error));
        // Still on the backend, so it would come back with the next load anyway: show it now, as it was.
        useImageGenerationStore.setState((state) => (state.tasks.has(taskId) ? {} : { tasks: new Map(state.tasks).set(taskId, task) }));
        notify.current(`删除失败: ${errorText(error)}`);
      }
    },
    [allImages, currentImage, shownIndex, setOpenedTaskId],
  );

  const goToPrevious = useCallback(() => selectIndex(Math.max(0, shownIndex - 1)), [selectIndex, shownIndex]);
  const goToNext = useCallback(() => selectIndex(Math.max(0, Math.min(shownIndex + 1, allImages.length - 1))), [selectIndex, shownIndex, allImages.length]);

  return {
    tasks,
    completedTasks,
    allImages,
    currentImage,
    currentTask,
    openedTaskId: opened.taskId,
    openSerial: opened.serial,
    latestGeneratingTask,
    selectedIndex: shownIndex,
    isRegenerating,
    selectedService,
    editedParams,
    canGenerate: paramsAllowGenerate(selectedService, editedParams),
    setSelectedIndex: selectIndex,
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
