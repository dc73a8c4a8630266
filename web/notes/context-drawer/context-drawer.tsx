// The shelf's view of what gathered around the open draft: in "notes" mode its memos, in
// "references" mode its references, benchmark pictures, image tasks and the pictures' sources.
import { RefreshCw } from "lucide-react";
import { useCallback, useState } from "react";

import { buildImageMessage } from "../../domain/message-markers";
import { useImageHandler } from "../../chat";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { createImageTask, type ImageTask } from "../../domain/images/image-tasks";
import { MaskedImageEditor } from "../../images";
import { errorText } from "../../lib/error-text";
import { readAsDataUrl } from "../../lib/read-as-data-url";
import { routedFetch } from "../../lib/routed-fetch";
import {
  deleteNotebookNote,
  getDraftImageUrl,
  type NotebookNote,
  type NotebookNoteBody,
  type NotebookNoteStatus,
  type NotebookReference,
  removeNotebookReference,
  updateNotebookNote,
  uploadDraftImage,
  writeNotebookNote,
} from "../../lib/xiaohongshu-api";
import { navigateTo } from "../../lib/navigation";
import type { ImageUse } from "../../messages";
import { Button } from "../../ui/button";
import { ToastContainer } from "../../ui/toast-container";
import { useToast } from "../../ui/use-toast";
import { bloggerPagePath } from "../benchmarks/benchmark-entries";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import {
  type DrawerNotify,
  importBenchmarkImage,
  regenerateTask,
  sendTaskToChat,
  startDrawerTask,
  type TaskDeps,
  applyTaskImage,
} from "./drawer-actions";
import { DEFAULT_DRAWER_IMAGE_FORM, type DrawerImageForm } from "./drawer-image-task";
import { ImageTaskForm } from "./image-task-form";
import { MemoList } from "./memo-list";
import { ReferenceDetailModal } from "./reference-detail-modal";
import { ReferenceSections } from "./reference-sections";
import { type BenchmarkImage, cardOf, IMAGE_KINDS, textOf } from "./reference-view";
import { type DrawerCounts, useDrawerContext } from "./use-drawer-context";
import { useDraftImageTasks } from "./use-draft-image-tasks";

export type ContextDrawerMode = "notes" | "references";

export interface ContextDrawerProps {
  draftId: string;
  draftImages: string[];
  mode: ContextDrawerMode;
  onCountsChange?: (counts: DrawerCounts) => void;
  onAppendDraftImage?: (address: string) => void | Promise<void>;
}

async function readPicture(displayAddress: string): Promise<string> {
  const response = await routedFetch(displayAddress);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return readAsDataUrl(await response.blob());
}

const taskDeps = (notify: DrawerNotify): TaskDeps => ({
  createTask: createImageTask,
  addTask: (task) => useImageGenerationStore.getState().addTask(task),
  notify,
});

const taskById = (id: string) => useImageGenerationStore.getState().tasks.get(id);

export function ContextDrawer({ draftId, draftImages, mode, onCountsChange, onAppendDraftImage }: ContextDrawerProps) {
  const { toasts, showToast, dismissToast } = useToast();
  const notify = useCallback<DrawerNotify>((message, tone) => void showToast(message, tone), [showToast]);
  const { memos, references, enriched, loading, saved, reload } = useDrawerContext(draftId, onCountsChange);
  const tasks = useDraftImageTasks(draftId);
  const { handleImages } = useImageHandler();

  const [writing, setWriting] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState<DrawerImageForm>({ ...DEFAULT_DRAWER_IMAGE_FORM });
  const [submitting, setSubmitting] = useState(false);
  const [editing, setEditing] = useState<string | null>(null);
  const [detail, setDetail] = useState<NotebookReference | null>(null);
  const [importing, setImporting] = useState<string | null>(null);
  const [sendingTaskId, setSendingTaskId] = useState<string | null>(null);

  // Each call answers a toast on failure and reloads after a change the service took.
  const change = async (run: () => Promise<{ success: boolean; message?: string }>, failed: string) => {
    try {
      const result = await run();
      if (!result.success) notify(`${failed}: ${result.message || "未知错误"}`, "error");
    } catch (error) {
      notify(`${failed}: ${errorText(error)}`, "error");
    }
    void reload();
  };

  const writeMemo = async (memo: NotebookNoteBody) => {
    try {
      const result = await writeNotebookNote(draftId, memo);
      if (!result.success) {
        notify(`保存失败: ${result.message}`, "error");
        return false;
      }
      setWriting(false);
      void reload();
      return true;
    } catch (error) {
      notify(`保存失败: ${errorText(error)}`, "error");
      return false;
    }
  };
  const setMemoStatus = (memo: NotebookNote, status: NotebookNoteStatus) =>
    void change(() => updateNotebookNote(draftId, memo.id, { status }), "更新失败");
  const deleteMemo = (memo: NotebookNote) => void change(() => deleteNotebookNote(draftId, memo.id), "删除失败");
  const deleteReference = (reference: NotebookReference) => void change(() => removeNotebookReference(draftId, reference.id), "删除失败");

  const openReference = (reference: NotebookReference) => {
    if (reference.ref_kind === "blogger") navigateTo(bloggerPagePath(textOf(reference.ref_id)));
    else if (IMAGE_KINDS.has(reference.ref_kind)) notify("图片类引用请在配图依据 / 已完成生图区查看", "info");
    else setDetail(reference);
  };

  const submitTask = async () => {
    if (submitting) return;
    setSubmitting(true);
    try {
      if (await startDrawerTask(form, draftId, taskDeps(notify))) {
        setForm((current) => ({ ...current, prompt: "", copy: "" }));
        setFormOpen(false);
      }
    } finally {
      setSubmitting(false);
    }
  };

  const importImage = async (image: BenchmarkImage) => {
    if (!onAppendDraftImage || importing !== null) return;
    setImporting(image.display);
    try {
      await importBenchmarkImage(image.display, {
        readPicture,
        upload: uploadDraftImage,
        displayAddress: getDraftImageUrl,
        append: onAppendDraftImage,
        notify,
      });
    } finally {
      setImporting(null);
    }
  };

  const sendToChat = async (task: ImageTask) => {
    if (sendingTaskId !== null) return;
    setSendingTaskId(task.id);
    try {
      await sendTaskToChat(task, {
        prepare: (addresses, source, metadata) => handleImages(addresses, source, metadata),
        buildMessage: buildImageMessage,
        send: (message) => useWorkspaceLayoutStore.getState().setPendingImmersiveMessage(message),
        notify,
      });
    } finally {
      setSendingTaskId(null);
    }
  };

  const applyImage = (address: string, use: ImageUse) => void applyTaskImage(address, use, { append: onAppendDraftImage, edit: setEditing, notify });

  if (!saved) {
    return (
      <div className="flex flex-col items-center gap-1 px-4 py-10 text-center text-xs text-muted-foreground" data-testid="context-drawer">
        <p className="text-sm font-medium text-foreground">先保存草稿</p>
        <p>这篇笔记还没保存到草稿箱。保存后, AI 协作过程中沉淀的偏好 / 决策 / 引用就会出现在这里。</p>
      </div>
    );
  }

  return (
    <section aria-label={mode === "notes" ? "AI 笔记" : "素材"} data-testid="context-drawer" className="relative flex h-full min-h-0 flex-col">
      <header className="flex shrink-0 items-center gap-2 px-3 py-2 text-xs text-muted-foreground">
        <span className="font-medium">{mode === "notes" ? `备忘 ${memos.length}` : `引用 ${references.length}`}</span>
        <Button size="icon" variant="ghost" className="ml-auto size-7" title="刷新" aria-label="刷新" onClick={() => void reload()}>
          <RefreshCw className={loading ? "animate-spin" : undefined} aria-hidden />
        </Button>
      </header>
      <div className="min-h-0 flex-1 overflow-y-auto px-3 pb-16">
        {mode === "notes" ? (
          <MemoList memos={memos} writing={writing} onWriting={setWriting} onWrite={writeMemo} onSetStatus={setMemoStatus} onDelete={deleteMemo} />
        ) : (
          <ReferenceSections
            references={references}
            enriched={enriched}
            draftImages={draftImages}
            tasks={tasks}
            taskById={taskById}
            canAppend={Boolean(onAppendDraftImage)}
            importing={importing}
            sendingTaskId={sendingTaskId}
            imageForm={
              <ImageTaskForm
                open={formOpen}
                form={form}
                submitting={submitting}
                onOpen={() => setFormOpen(true)}
                onChange={(patch) => setForm((current) => ({ ...current, ...patch }))}
                onSubmit={() => void submitTask()}
                onCancel={() => setFormOpen(false)}
              />
            }
            onImport={(image) => void importImage(image)}
            onEdit={setEditing}
            onOpenReference={openReference}
            onDeleteReference={deleteReference}
            onSelectImage={(taskId, imageId) => useImageGenerationStore.getState().selectImage(taskId, imageId)}
            onRegenerate={(task) => void regenerateTask(task, draftId, taskDeps(notify))}
            onUseImage={applyImage}
            onSendToChat={(task) => void sendToChat(task)}
          />
        )}
      </div>
      {detail && <ReferenceDetailModal reference={detail} enriched={cardOf(enriched, detail)} onClose={() => setDetail(null)} />}
      {editing && <MaskedImageEditor imageUrl={editing} draftId={draftId} onClose={() => setEditing(null)} />}
      <ToastContainer toasts={toasts} onDismiss={dismissToast} position="bottom-center" contained />
    </section>
  );
}
