// The canvas layout's editor of the open draft: the draft as a notebook on the left, the shelf of
// what belongs to it on the right. It saves by itself a moment after the user stops typing and at
// once after every picture change, and a save still owed when the editor goes away is sent then.
import { History, Send, Trash2 } from "lucide-react";
import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { MaskedImageEditor } from "../../images";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import type { EditorDraft } from "../editor-draft";
import { editorDraftToNotebook } from "../notebook";
import { isUnsavedId } from "../drafts-panel/draft-actions";
import type { DraftEditorProps } from "../drafts-panel/draft-editor";
import { formOf } from "../drafts-panel/draft-form";
import { askDelete, askPublish } from "../drafts-panel/draft-questions";
import { forgetForm, recallForm, rememberForm } from "../drafts-panel/form-memory";
import { RevisionHistoryDialog } from "../drafts-panel/revision-history-dialog";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { type CanvasForm, isCanvasDirty, movedImages, takeInDraft, textDiffers, wouldWipe } from "./canvas-form";
import { askSaveEmptiedCanvas, AUTO_SAVE_SKIPPED } from "./canvas-questions";
import { createImageReferenceQueue } from "./image-references";
import { NoteToolsPanel } from "./note-tools-panel";
import { NotebookView, type NotebookViewCallbacks } from "./notebook-view";
import { canvasGrid } from "./shelf-width";
import { ASKING_SAVES, useSaveQueue } from "./use-save-queue";
import { useSettledValue } from "./use-settled-value";
import { useShelfResize } from "./use-shelf-resize";

export const AUTO_SAVE_MS = 1200;
// How long the body's length waits before the shelf's pre-flight list shows it.
const SHELF_FIGURES_MS = 400;
const HIDDEN_GROUPS = ["research", "result"] as const;
const NO_KEYWORDS: string[] = [];

/** The panel editor's callbacks (from the drafts plugin), and where the notebook's sources lead. */
export interface CanvasEditorProps
  extends Omit<DraftEditorProps, "onBindPublishedNote">,
    Pick<NotebookViewCallbacks, "onJumpToTopic" | "onJumpToKeywordAnalysis" | "onJumpToBlogger" | "onJumpToReport"> {}

type Action = "publishing" | "deleting" | "checking-in" | null;

const MemoShelf = memo(NoteToolsPanel);

const skippedWipe = (draft: EditorDraft) =>
  console.warn(AUTO_SAVE_SKIPPED, { draftId: draft.id, titleLength: draft.title.length, contentLength: draft.content.length });

export function CanvasEditor(props: CanvasEditorProps) {
  const { draft } = props;
  const latestProps = useRef(props);
  latestProps.current = props;
  const draftRef = useRef(draft);
  draftRef.current = draft;

  // An unsaved draft's form waits in the form memory, so that leaving it asks first (its saved
  // siblings are saved on leaving instead).
  const [form, setFormState] = useState<CanvasForm>(() => (isUnsavedId(draft.id) && recallForm(draft.id)?.form) || formOf(draft));
  const formRef = useRef(form);
  const seen = useRef(draft);
  if (seen.current !== draft) {
    const next = takeInDraft(formRef.current, seen.current, draft);
    seen.current = draft;
    formRef.current = next;
    setFormState(next);
  }
  // A form the user let go of (a rollback or a delete replaces it); it is not saved on leaving.
  const letGo = useRef<CanvasForm | null>(null);
  const update = useCallback((change: (now: CanvasForm) => Partial<CanvasForm>) => {
    const next = { ...formRef.current, ...change(formRef.current) };
    formRef.current = next;
    setFormState(next);
  }, []);

  const [action, setAction] = useState<Action>(null);
  const actionRef = useRef<Action>(null);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [editing, setEditing] = useState<string | null>(null);
  const [references] = useState(createImageReferenceQueue);

  const queue = useSaveQueue({
    form: () => ({ ...formRef.current, metadata: draftRef.current.metadata }),
    save: (now) => latestProps.current.onSave(now),
    saved: () => useWorkspaceLayoutStore.getState().markDraftDirtyForAI(),
    refused: (now, kinds) => {
      if (kinds.some((kind) => ASKING_SAVES.includes(kind)) || !wouldWipe(now, draftRef.current)) return false;
      skippedWipe(draftRef.current);
      return true;
    },
  });
  const { requestSave } = queue;
  const busy = queue.saving || action !== null;
  const isBusy = () => queue.busy() || actionRef.current !== null;
  const run = async (kind: Exclude<Action, null>, work: () => Promise<unknown>) => {
    actionRef.current = kind;
    setAction(kind);
    try {
      await work();
    } finally {
      actionRef.current = null;
      setAction(null);
    }
  };

  const saved = !isUnsavedId(draft.id);
  const dirty = isCanvasDirty(form, draft);
  const rememberedId = useRef(draft.id);
  useEffect(() => {
    if (rememberedId.current !== draft.id) forgetForm(rememberedId.current);
    rememberedId.current = draft.id;
    if (!saved && dirty) rememberForm(draft.id, { form, base: draft });
    else forgetForm(draft.id);
  }, [saved, dirty, form, draft]);

  // Auto-save: restarted by every change of the text, held off while anything is busy; a save
  // that ends with the text still differing arms it again.
  const pendingAutoSave = useRef<ReturnType<typeof setTimeout> | null>(null);
  const armed = saved && !busy && textDiffers(form, draft);
  const tagsKey = form.tags.join("\0");
  const draftTagsKey = draft.tags.join("\0");
  // Text whose auto-save failed or was refused waits for the next change instead of trying again.
  const notAgain = useRef<CanvasForm | null>(null);
  useEffect(() => {
    if (!armed || (notAgain.current && !textDiffers(formRef.current, notAgain.current))) return;
    const timer = setTimeout(() => {
      pendingAutoSave.current = null;
      const asked = formRef.current;
      void requestSave("auto").then((answer) => {
        notAgain.current = answer ? null : asked;
      });
    }, AUTO_SAVE_MS);
    pendingAutoSave.current = timer;
    return () => {
      clearTimeout(timer);
      pendingAutoSave.current = null;
    };
  }, [armed, form.title, form.content, tagsKey, draft.title, draft.content, draftTagsKey, requestSave]);

  // Leaving the editor sends what is still owed (uploaded pictures too) instead of dropping it.
  useEffect(
    () => () => {
      const now = formRef.current;
      const stored = draftRef.current;
      if (isUnsavedId(stored.id) || now === letGo.current || !isCanvasDirty(now, stored)) return;
      const sending = queue.sending();
      if (sending && !isCanvasDirty(now, sending)) return;
      void requestSave("leave");
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps -- on leaving only: the refs hold what is current then
    [],
  );

  // Generated pictures of the stored draft get their reference, one job at a time.
  const tasks = useImageGenerationStore((state) => state.tasks);
  const imagesKey = draft.images.join("\0");
  useEffect(() => {
    if (isUnsavedId(draft.id)) return;
    void references.reconcile(() => {
      const stored = draftRef.current;
      return isUnsavedId(stored.id) ? null : { draftId: stored.id, images: stored.images };
    });
  }, [draft.id, imagesKey, tasks, references]);

  /** The whole form saved now, after asking when it would empty the draft; null when not saved. */
  const saveAsked = async (kind: "manual" | "check-in" | "publish"): Promise<EditorDraft | null> => {
    if (wouldWipe(formRef.current, draftRef.current) && !(await askSaveEmptiedCanvas())) return null;
    return requestSave(kind);
  };

  const manualSave = async () => {
    if (isBusy()) return;
    await saveAsked("manual");
  };

  const checkIn = async () => {
    if (isBusy() || !(await saveAsked("check-in"))) return;
    await run("checking-in", () => latestProps.current.onSaveRevision!(draftRef.current.id, "手动打卡"));
  };

  const publish = async () => {
    if (isBusy() || !(await askPublish(formRef.current.title))) return;
    if (isCanvasDirty(formRef.current, draftRef.current) && !(await saveAsked("publish"))) return;
    await run("publishing", () => latestProps.current.onPublish());
  };

  const remove = async () => {
    if (isBusy()) return;
    if (!saved) {
      letGo.current = formRef.current;
      return void latestProps.current.onDelete();
    }
    if (!(await askDelete(formRef.current.title))) return;
    letGo.current = formRef.current;
    await run("deleting", () => latestProps.current.onDelete());
  };

  const rollback = async (id: string, revisionNumber: number) => {
    clearTimeout(pendingAutoSave.current ?? undefined);
    letGo.current = formRef.current;
    await latestProps.current.onRollbackRevision!(id, revisionNumber);
  };

  const onTitleChange = useCallback((title: string) => update(() => ({ title })), [update]);
  const onBodyChange = useCallback((content: string) => update(() => ({ content })), [update]);
  const onTagsChange = useCallback((tags: string[]) => update(() => ({ tags })), [update]);
  const onUploadImage = useCallback(
    async (file: File) => {
      const address = await latestProps.current.onUploadImage(file);
      if (address) update((now) => ({ images: [...now.images, address] }));
    },
    [update],
  );
  const onRemoveImage = useCallback(
    (index: number) => {
      update((now) => ({ images: now.images.filter((_, at) => at !== index) }));
      void requestSave("remove");
    },
    [update, requestSave],
  );
  const onReorderImages = useCallback(
    (from: number, to: number) => {
      const images = movedImages(formRef.current.images, from, to);
      if (!images) return;
      update(() => ({ images }));
      void requestSave("reorder");
    },
    [update, requestSave],
  );
  const onAppendDraftImage = useCallback(
    async (address: string) => {
      const index = formRef.current.images.length;
      update((now) => ({ images: [...now.images, address] }));
      const stored = requestSave("append");
      const draftId = draftRef.current.id;
      if (!isUnsavedId(draftId)) void references.afterAppend(draftId, address, index, stored);
      await stored;
    },
    [update, requestSave, references],
  );
  const onEditImage = useCallback((index: number) => setEditing(formRef.current.images[index] ?? null), []);

  const notebook = useMemo(() => editorDraftToNotebook({ ...draft, ...form }), [draft, form]);
  const { width, resizing, onPointerDown, onDoubleClick } = useShelfResize();
  const bodyLength = useSettledValue(form.content.length, SHELF_FIGURES_MS);
  const metadata = form.metadata;
  const status = queue.saving ? "保存中" : dirty ? "未保存" : "已保存";

  return (
    <div className={cn("grid h-full min-h-0", resizing && "select-none")} style={{ gridTemplateColumns: canvasGrid(width) }} data-testid="canvas-editor">
      <div className="flex min-h-0 min-w-0 flex-col">
        <div className="flex flex-wrap items-center gap-2 border-b pb-2 text-xs">
          <span data-testid="canvas-status" className={cn("rounded px-1.5 py-0.5", status === "未保存" ? "bg-warning/15 text-warning" : "bg-muted text-muted-foreground")}>
            {status}
          </span>
          <span className="text-muted-foreground">
            {form.title.length} 字标题 · {form.content.length} 字正文 · {form.tags.length} 话题
          </span>
          <div className="ml-auto flex flex-wrap items-center gap-1.5">
            <Button size="sm" variant="outline" disabled={busy} onClick={() => void manualSave()}>
              保存
            </Button>
            {saved && props.onSaveRevision && (
              <Button size="sm" variant="outline" disabled={busy} onClick={() => void checkIn()}>
                {action === "checking-in" ? "打卡中…" : "保存版本"}
              </Button>
            )}
            {saved && props.onListRevisions && props.onRollbackRevision && (
              <Button size="sm" variant="ghost" onClick={() => setHistoryOpen(true)}>
                <History />
                历史
              </Button>
            )}
            <Button size="sm" disabled={!saved || busy} title={saved ? "发布到小红书" : "请先保存草稿"} onClick={() => void publish()}>
              <Send />
              复制 → 小红书
            </Button>
            <Button size="sm" variant="ghost" className="text-danger" disabled={busy} aria-label={saved ? "删除草稿" : "放弃草稿"} title={saved ? "删除草稿" : "放弃草稿"} onClick={() => void remove()}>
              <Trash2 />
            </Button>
          </div>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto py-4 pr-3">
          <NotebookView
            notebook={notebook}
            showHeader={false}
            hideGroups={HIDDEN_GROUPS}
            onTitleChange={onTitleChange}
            onBodyChange={onBodyChange}
            onTagsChange={onTagsChange}
            onUploadImage={onUploadImage}
            onRemoveImage={onRemoveImage}
            onEditImage={onEditImage}
            onReorderImages={onReorderImages}
            onJumpToTopic={props.onJumpToTopic}
            onJumpToKeywordAnalysis={props.onJumpToKeywordAnalysis}
            onJumpToBlogger={props.onJumpToBlogger}
            onJumpToReport={props.onJumpToReport}
          />
        </div>
      </div>
      <div
        role="separator"
        aria-orientation="vertical"
        aria-label="调整侧栏宽度"
        aria-valuenow={width}
        title="拖动调整宽度 / 双击恢复默认 288px"
        onPointerDown={onPointerDown}
        onDoubleClick={onDoubleClick}
        className={cn("cursor-col-resize touch-none bg-border/60 transition-colors hover:bg-primary/40", resizing && "bg-primary/60")}
      />
      <div className="min-h-0 min-w-0 overflow-hidden pl-3">
        <MemoShelf
          draftId={draft.id}
          draftImages={form.images}
          topic={metadata.topic ?? null}
          keywords={metadata.keywords ?? NO_KEYWORDS}
          rationale={metadata.rationale ?? ""}
          imageCount={form.images.length}
          charCount={bodyLength}
          tagCount={form.tags.length}
          charCheckOk={bodyLength >= 800 && bodyLength <= 1200}
          tagCheckOk={form.tags.length >= 4 && form.tags.length <= 6}
          onAppendDraftImage={onAppendDraftImage}
        />
      </div>

      {saved && props.onListRevisions && props.onRollbackRevision && (
        <RevisionHistoryDialog isOpen={historyOpen} onClose={() => setHistoryOpen(false)} draftId={draft.id} onListRevisions={props.onListRevisions} onRollback={rollback} />
      )}
      {editing && (
        <MaskedImageEditor imageUrl={editing} draftId={saved ? draft.id : null} initialPrompt={form.title || metadata.topic?.reason || ""} onClose={() => setEditing(null)} />
      )}
    </div>
  );
}
