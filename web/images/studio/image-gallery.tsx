// The image studio ("任务中心"): the task list, the editor that starts tasks, and the chat-edit
// session, in one panel. While it is open it holds the task store's polling.
import { ArrowLeft, X } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";

import type { RemoteClient } from "../../lib/agent-client/types";
import { getQuota } from "../../lib/cloud/api";
import { errorText } from "../../lib/error-text";
import type { UserId } from "../../lib/stores/user-store";
import { cn } from "../../ui/cn";
import { ToastContainer } from "../../ui/toast-container";
import { useToast } from "../../ui/use-toast";
import { ImageChatSessionView } from "../chat-session/image-chat-session-view";
import { hasNoToolQuotaLeft } from "../chat-session/tool-quota";
import { useImageChatSession, type ImageChatService } from "../chat-session/use-image-chat-session";
import { usePromptOptimizer } from "../chat-session/use-prompt-optimizer";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask } from "../../domain/images/image-tasks";
import { EditorView } from "./editor-view";
import { CHAT_SERVICES, isImageService } from "./image-options";
import { TaskList } from "./task-list";
import { useImageGeneration } from "./use-image-generation";

export interface ImageGalleryProps {
  isOpen: boolean;
  onClose: () => void;
  className?: string;
  onSendToAI?: (imageUrl: string, prompt: string) => void;
  veyra: RemoteClient | null;
  // Without its own header, width and close button (inside the dock).
  hideChrome?: boolean;
  userId: UserId | null;
}

type View = "list" | "editor" | "chat";

const TITLES: Record<View, string> = { list: "任务中心", editor: "图片编辑", chat: "对话编辑" };

// The quick starts open the editor a moment after the service switch has rendered.
const QUICK_START_DELAY_MS = 100;

export function ImageGallery({ isOpen, onClose, className, onSendToAI, veyra, hideChrome = false, userId }: ImageGalleryProps) {
  const { toasts, showToast, dismissToast } = useToast();
  const gen = useImageGeneration({ notifyError: (message) => showToast(message, "error") });
  const [view, setView] = useState<View>("list");
  const promptRef = useRef<HTMLTextAreaElement>(null);
  const [focusPrompt, setFocusPrompt] = useState(0);

  const chatService: ImageChatService = (CHAT_SERVICES as readonly string[]).includes(gen.selectedService)
    ? (gen.selectedService as ImageChatService)
    : "gemini";
  const session = useImageChatSession({ editedParams: gen.editedParams, userId, service: chatService });
  const { updateParams, syncParamsFromTask, setSelectedService } = gen;
  const optimizer = usePromptOptimizer({ veyra, onOptimized: (result) => updateParams({ prompt: result.optimizedPrompt }) });

  // One of the store's polling holders for as long as the panel is shown.
  useEffect(() => {
    if (!isOpen) return;
    const store = useImageGenerationStore.getState();
    void store.loadFromBackend();
    store.startPolling();
    return () => useImageGenerationStore.getState().stopPolling();
  }, [isOpen]);

  // Opening another task takes over its parameters and its service, and so does opening any task
  // after a creation of the user's own; a task finishing in the background opens nothing.
  const currentTask = gen.currentTask;
  const shownTask = useRef(currentTask);
  shownTask.current = currentTask;
  const takenOver = useRef<string | null>(null);
  useEffect(() => {
    const currentTask = shownTask.current;
    if (!currentTask || currentTask.id !== gen.openedTaskId || takenOver.current === currentTask.id) return;
    takenOver.current = currentTask.id;
    syncParamsFromTask(currentTask);
    const service = currentTask.params.service;
    if (isImageService(service)) setSelectedService(service);
    // Only an open counts: polls hand out new objects for the same task, so the task is read
    // through a ref.
  }, [gen.openSerial, gen.openedTaskId, currentTask?.id, syncParamsFromTask, setSelectedService]);

  useEffect(() => {
    if (session.error) showToast(session.error, "error");
  }, [session.error, showToast]);

  useEffect(() => {
    if (focusPrompt === 0 || view !== "editor") return;
    promptRef.current?.focus();
  }, [focusPrompt, view]);

  const openEditor = useCallback((focus = false) => {
    setView("editor");
    if (focus) setFocusPrompt((count) => count + 1);
  }, []);

  const quickStartTimer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(quickStartTimer.current), []);
  const quickStart = useCallback(() => {
    setSelectedService("gemini");
    clearTimeout(quickStartTimer.current);
    quickStartTimer.current = setTimeout(() => openEditor(true), QUICK_START_DELAY_MS);
  }, [openEditor, setSelectedService]);

  const retry = useCallback(
    (task: ImageTask) => {
      const service = task.params.service;
      setSelectedService(isImageService(service) ? service : "gemini");
      syncParamsFromTask(task);
      openEditor();
    },
    [openEditor, setSelectedService, syncParamsFromTask],
  );

  const generate = useCallback(async () => {
    const result = await gen.handleRegenerate();
    // The editor now holds what the user created: opening any task takes over that task's again.
    if (result.success) takenOver.current = null;
    if (result.success) setView("list");
    else showToast(`生成失败: ${result.error ?? "未知错误"}`, "error");
  }, [gen, showToast]);

  const startChatEdit = useCallback(async () => {
    try {
      const answer = await getQuota();
      if (hasNoToolQuotaLeft(answer?.data)) {
        showToast("您的工具额度不足，无法发起对话编辑。", "error");
        return;
      }
    } catch (error) {
      console.warn("[ImageGallery] 获取配额失败，允许继续发起对话编辑:", errorText(error));
    }
    setView("chat");
    const prompt = gen.editedParams.prompt.trim();
    const images = gen.editedParams.inputImages;
    await session.startSession(prompt || undefined, images.length > 0 ? images : undefined);
  }, [gen.editedParams, session, showToast]);

  const backToList = useCallback(() => {
    if (view === "chat") session.endSession();
    setView("list");
  }, [session, view]);

  const deleteCurrent = useCallback(async () => {
    const current = gen.currentTask;
    if (!current) return;
    const lastImages = gen.allImages.length <= current.images.length;
    await gen.handleDelete(current.id);
    if (lastImages && !useImageGenerationStore.getState().tasks.has(current.id)) setView("list");
  }, [gen]);

  const saveToGallery = useCallback(async () => {
    await useImageGenerationStore.getState().loadFromBackend();
  }, []);

  if (!isOpen) return null;
  return (
    <section
      aria-label="任务中心"
      className={cn("relative flex h-full min-h-0 flex-col bg-card", !hideChrome && "w-[420px] min-w-[360px] max-w-[600px] border-l", className)}
    >
      <header className="flex h-11 shrink-0 items-center gap-2 border-b px-3">
        {view !== "list" && (
          <button type="button" onClick={backToList} className="flex cursor-pointer items-center gap-1 text-xs text-muted-foreground hover:text-foreground">
            <ArrowLeft className="size-3.5" aria-hidden />
            任务列表
          </button>
        )}
        <h2 className="flex-1 truncate text-sm font-semibold">
          {TITLES[view]}
          <span className="ml-1.5 text-xs font-normal text-muted-foreground">{`(${gen.tasks.length})`}</span>
        </h2>
        {!hideChrome && (
          <button type="button" aria-label="关闭" title="关闭" onClick={onClose} className="cursor-pointer rounded p-1 text-muted-foreground hover:bg-accent">
            <X className="size-4" aria-hidden />
          </button>
        )}
      </header>
      <div className="min-h-0 flex-1 overflow-hidden">
        {view === "list" && (
          <TaskList
            gen={gen}
            onOpenImage={(index) => {
              gen.setSelectedIndex(index);
              openEditor();
            }}
            onRetry={retry}
            onStart={() => openEditor(true)}
            onQuickStart={quickStart}
          />
        )}
        {view === "editor" && (
          <div className="h-full overflow-y-auto">
            <EditorView
              gen={gen}
              optimizer={veyra ? optimizer : null}
              promptRef={promptRef}
              onGenerate={generate}
              onChatEdit={() => void startChatEdit()}
              onDeleteCurrent={() => void deleteCurrent()}
              onSendToAI={onSendToAI}
            />
          </div>
        )}
        {view === "chat" && (
          <ImageChatSessionView
            session={session}
            editedParams={gen.editedParams}
            service={chatService}
            onUpdateParams={updateParams}
            onDownload={(url) => void gen.handleDownload(url)}
            onSaveToGallery={saveToGallery}
            onSendToAI={onSendToAI}
            onEnd={() => setView("list")}
          />
        )}
      </div>
      <ToastContainer toasts={toasts} onDismiss={dismissToast} position="top-right" contained />
    </section>
  );
}
