// Every image task the page knows of, shared by the studio, the context drawer, the chat's image
// blocks and the dock: loaded from the cloud page by page, merged with tasks the page just
// created, and polled while anything is still generating.
import { create } from "zustand";
import { errorText } from "../../lib/error-text";
import { type ImageTask, listImageTasks, mapImageTask, type ImageTaskRow } from "./image-tasks";

const POLL_INTERVAL_MS = 3000;
const TAG = "[ImageGenerationStore]";

// A picture made ready for the immersive chat: its remote address, its local copy and where it
// came from.
export interface ImmersiveImage {
  url: string;
  path: string;
  source: string;
  metadata: Record<string, unknown>;
}

export interface ImageGenerationState {
  tasks: Map<string, ImageTask>;
  immersiveImageCache: Map<string, ImmersiveImage>;
  editingTaskId: string | null;
  showEditModal: boolean;
  galleryOpenRequest: number;
  isLoading: boolean;
  currentPage: number;
  pageSize: number;
  hasMore: boolean;
  totalCount: number;
  pollingTimerId: ReturnType<typeof setInterval> | null;
  isPolling: boolean;
  // How many callers hold polling on: each startPolling() is one hold, each stopPolling()
  // gives one back.
  pollingHolds: number;

  addTask(task: ImageTask): void;
  updateTask(id: string, patch: Partial<ImageTask>): void;
  selectImage(taskId: string, imageId: string): void;
  getTask(id: string): ImageTask | undefined;
  getTaskByToolCallId(toolCallId: string): ImageTask | undefined;
  getTasksArray(): ImageTask[];
  removeTask(id: string): void;
  cacheImmersiveImage(record: ImmersiveImage): void;
  clearImmersiveImageCache(): void;
  openEditModal(taskId: string): void;
  closeEditModal(): void;
  cleanupOldTasks(keep?: number): void;
  requestOpenGallery(): void;
  loadFromBackend(options?: { draftId?: number | string }): Promise<void>;
  loadNextPage(): Promise<void>;
  resetPagination(): void;
  startPolling(): void;
  stopPolling(): void;
}

const newestFirst = (a: ImageTask, b: ImageTask) => b.createdAt - a.createdAt;
const isGenerating = (task: ImageTask) => task.status === "generating";

// Rows without a task id name nothing the page could show or delete.
function mapRows(rows: ImageTaskRow[]): Map<string, ImageTask> {
  const mapped = new Map<string, ImageTask>();
  for (const row of rows) {
    if (typeof row?.taskId !== "string" || row.taskId === "") continue;
    const task = mapImageTask(row);
    mapped.set(task.id, task);
  }
  return mapped;
}

export const useImageGenerationStore = create<ImageGenerationState>()((set, get) => {
  const tick = () => {
    if (![...get().tasks.values()].some(isGenerating)) return;
    get()
      .loadFromBackend()
      .catch((error: unknown) => console.error(`${TAG} 轮询刷新失败:`, errorText(error)));
  };

  return {
    tasks: new Map(),
    immersiveImageCache: new Map(),
    editingTaskId: null,
    showEditModal: false,
    galleryOpenRequest: 0,
    isLoading: false,
    currentPage: 1,
    pageSize: 10,
    hasMore: true,
    totalCount: 0,
    pollingTimerId: null,
    isPolling: false,
    pollingHolds: 0,

    addTask(task) {
      set((state) => ({ tasks: new Map(state.tasks).set(task.id, { ...task, createdAt: Date.now() }) }));
    },

    updateTask(id, patch) {
      const task = get().tasks.get(id);
      if (!task) return;
      set((state) => ({ tasks: new Map(state.tasks).set(id, { ...task, ...patch }) }));
    },

    selectImage(taskId, imageId) {
      const task = get().tasks.get(taskId);
      if (!task) return;
      const images = task.images.map((image) => ({ ...image, selected: image.id === imageId }));
      set((state) => ({ tasks: new Map(state.tasks).set(taskId, { ...task, images }) }));
    },

    getTask: (id) => get().tasks.get(id),

    getTaskByToolCallId: (toolCallId) => [...get().tasks.values()].find((task) => task.toolCallId === toolCallId),

    getTasksArray: () => [...get().tasks.values()].sort(newestFirst),

    removeTask(id) {
      if (!get().tasks.has(id)) return;
      set((state) => {
        const tasks = new Map(state.tasks);
        tasks.delete(id);
        return { tasks };
      });
    },

    cacheImmersiveImage(record) {
      if (!record?.url) return;
      set((state) => ({ immersiveImageCache: new Map(state.immersiveImageCache).set(record.url, record) }));
    },

    clearImmersiveImageCache() {
      set({ immersiveImageCache: new Map() });
    },

    openEditModal(taskId) {
      set({ editingTaskId: taskId, showEditModal: true });
    },

    closeEditModal() {
      set({ editingTaskId: null, showEditModal: false });
    },

    cleanupOldTasks(keep = 50) {
      const kept = get().getTasksArray().slice(0, Math.max(0, keep));
      set({ tasks: new Map(kept.map((task) => [task.id, task])) });
    },

    requestOpenGallery() {
      set((state) => ({ galleryOpenRequest: state.galleryOpenRequest + 1 }));
    },

    async loadFromBackend(options = {}) {
      set({ isLoading: true });
      try {
        const { pageSize } = get();
        const rows = await listImageTasks({
          pageNum: 1,
          pageSize,
          ...(options.draftId === undefined ? {} : { draftId: options.draftId }),
        });
        const fetched = mapRows(rows);
        // Read after the answer: tasks added while the request was out count as local.
        const { tasks: local, currentPage } = get();
        const localGenerating = [...local.values()].filter(isGenerating);
        // Past page 1 a merge would keep stale older pages around while something is still
        // changing; start over from page 1 then.
        const replace =
          currentPage > 1 && ([...fetched.values()].some(isGenerating) || localGenerating.some((task) => !fetched.has(task.id)));
        const next = replace ? new Map(fetched) : new Map([...local, ...fetched]);
        for (const task of localGenerating) {
          const fresh = fetched.get(task.id);
          if (!fresh || isGenerating(fresh)) next.set(task.id, task);
        }
        set({ tasks: next, isLoading: false, hasMore: rows.length >= pageSize, ...(replace ? { currentPage: 1 } : {}) });
        console.log(`${TAG} 从后端加载了 ${fetched.size} 个任务`);
      } catch (error) {
        console.error(`${TAG} 后端加载失败:`, errorText(error));
        set({ isLoading: false });
      }
    },

    async loadNextPage() {
      const { isLoading, hasMore, currentPage, pageSize } = get();
      if (isLoading || !hasMore) return;
      set({ isLoading: true });
      const page = currentPage + 1;
      try {
        const rows = await listImageTasks({ pageNum: page, pageSize });
        if (rows.length === 0) {
          set({ isLoading: false, hasMore: false });
          return;
        }
        const fetched = mapRows(rows);
        set((state) => ({
          tasks: new Map([...state.tasks, ...fetched]),
          isLoading: false,
          currentPage: page,
          hasMore: rows.length >= pageSize,
          totalCount: state.totalCount + rows.length,
        }));
        console.log(`${TAG} 加载第 ${page} 页，获取了 ${rows.length} 个任务`);
      } catch (error) {
        console.error(`${TAG} 加载下一页失败:`, errorText(error));
        set({ isLoading: false });
      }
    },

    resetPagination() {
      set({ currentPage: 1, hasMore: true, totalCount: 0 });
    },

    // The studio and the context drawer may both want polling at once; the one timer runs from
    // the first hold to the last release. A caller that starts twice holds twice and must stop
    // twice; a stop without any hold is ignored.
    startPolling() {
      const holds = get().pollingHolds + 1;
      if (get().pollingTimerId !== null) {
        set({ pollingHolds: holds });
        return;
      }
      console.log(`${TAG} 启动全局轮询`);
      const timer = setInterval(tick, POLL_INTERVAL_MS);
      set({ pollingHolds: holds, pollingTimerId: timer, isPolling: true });
      tick();
    },

    stopPolling() {
      const holds = Math.max(0, get().pollingHolds - 1);
      set({ pollingHolds: holds });
      const timer = get().pollingTimerId;
      if (holds > 0 || timer === null) return;
      console.log(`${TAG} 停止全局轮询`);
      clearInterval(timer);
      set({ pollingTimerId: null, isPolling: false });
    },
  };
});
