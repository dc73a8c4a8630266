// The panel layout's form editor of one draft. It holds the form; every service call goes through
// the callbacks of the drafts plugin.
import { History, ImagePlus, Link2, X } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";

import { Button } from "../../ui/button";
import { onEnterKey } from "../../ui/enter-key";
import { ImageFileInput } from "../../ui/image-file-input";
import { Input } from "../../ui/input";
import type { EditorDraft, EditorRevision } from "../editor-draft";
import { BindNoteField } from "./bind-note-field";
import { type DraftForm, formOf, isFormDirty, isFormEmpty, topicFromInput } from "./draft-form";
import { askDelete, askPublish, askSaveEmptied } from "./draft-questions";
import { isUnsavedId } from "./draft-actions";
import { RevisionHistoryDialog } from "./revision-history-dialog";
import { SchedulePicker } from "./schedule-picker";
import { TopicMetaEditor } from "./topic-meta-editor";
import { useDraftForm } from "./use-draft-form";

export interface DraftEditorProps {
  draft: EditorDraft;
  onSave: (patch: DraftForm) => Promise<EditorDraft | null>;
  onPublish: (scheduleAt?: string) => Promise<unknown>;
  onDelete: () => Promise<unknown>;
  onUploadImage: (file: File) => Promise<string | null>;
  onListRevisions?: (draftId: string) => Promise<EditorRevision[]>;
  onSaveRevision?: (draftId: string, reason?: string) => Promise<unknown>;
  onRollbackRevision?: (draftId: string, revisionNumber: number) => Promise<unknown>;
  onBindPublishedNote?: (draftId: string, noteId: string) => Promise<{ success: boolean; message?: string }>;
}

const MAX_IMAGES = 9;
type Busy = "saving" | "publishing" | "deleting" | "checking-in" | null;

export function DraftEditor({ draft, onSave, onPublish, onDelete, onUploadImage, onListRevisions, onSaveRevision, onRollbackRevision, onBindPublishedNote }: DraftEditorProps) {
  const { form, dirty, read, update } = useDraftForm(draft);
  const [busy, setBusy] = useState<Busy>(null);
  const [uploading, setUploading] = useState(false);
  const [tagInput, setTagInput] = useState("");
  const [scheduling, setScheduling] = useState(false);
  const [binding, setBinding] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const saved = !isUnsavedId(draft.id);
  const topic = form.metadata.topic;

  const run = async (kind: Exclude<Busy, null>, work: () => Promise<unknown>) => {
    setBusy(kind);
    try {
      await work();
    } finally {
      setBusy(null);
    }
  };

  const save = async (): Promise<EditorDraft | null> => {
    const { form: now, base } = read();
    if (isFormEmpty(now) && !isFormEmpty(formOf(base)) && !(await askSaveEmptied())) return null;
    let answer: EditorDraft | null = null;
    await run("saving", async () => void (answer = await onSave(now)));
    return answer;
  };

  // What is published is the stored draft: unsaved edits on screen are saved first, and a save
  // that fails or is declined publishes nothing.
  const publish = async (scheduleAt?: string) => {
    if (isFormDirty(read()) && !(await save())) return;
    await run("publishing", () => onPublish(scheduleAt));
  };

  const checkIn = async () => {
    if (!(await save())) return;
    await run("checking-in", () => onSaveRevision!(draft.id, "手动打卡"));
  };

  const addTag = () => {
    const tag = topicFromInput(tagInput, read().form.tags);
    setTagInput("");
    if (tag) update((now) => ({ tags: [...now.tags, tag] }));
  };

  const addImages = async (files: File[]) => {
    setUploading(true);
    try {
      for (const file of files) {
        const address = await onUploadImage(file);
        if (address) update((now) => ({ images: [...now.images, address] }));
      }
    } finally {
      setUploading(false);
    }
  };

  return (
    <div className="flex flex-col gap-3 text-sm">
      {dirty && <span className="self-start rounded bg-warning/15 px-1.5 py-0.5 text-xs text-warning">未保存</span>}

      <Labelled label="标题" counter={`${form.title.length}/20`}>
        <Input aria-label="标题" maxLength={20} placeholder="填写标题" value={form.title} onChange={(event) => update({ title: event.target.value })} />
      </Labelled>

      <Labelled label="正文" counter={`${form.content.length}/1000 字`}>
        <textarea
          aria-label="正文"
          maxLength={1000}
          rows={8}
          placeholder="写点什么…"
          className="w-full rounded-md border border-input bg-card px-3 py-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          value={form.content}
          onChange={(event) => update({ content: event.target.value })}
        />
      </Labelled>

      <Labelled label="图片" counter={`${form.images.length}/9 图`}>
        <div className="flex flex-wrap gap-2">
          {form.images.map((image, index) => (
            <div key={`${image}-${index}`} className="relative size-16 overflow-hidden rounded-md bg-muted">
              <img src={image} alt="" className="size-full object-cover" />
              <button
                type="button"
                aria-label={`移除图片 ${index + 1}`}
                onClick={() => update((now) => ({ images: now.images.filter((_, at) => at !== index) }))}
                className="absolute right-0.5 top-0.5 rounded-full bg-black/60 p-0.5 text-white"
              >
                <X className="size-3" />
              </button>
            </div>
          ))}
          {form.images.length < MAX_IMAGES && (
            <Button variant="outline" className="size-16 flex-col gap-0.5 p-0 text-[11px]" disabled={uploading} onClick={() => fileInput.current?.click()}>
              <ImagePlus />
              {uploading ? "上传中..." : "添加图片"}
            </Button>
          )}
          <ImageFileInput ref={fileInput} data-testid="draft-image-chooser" onFiles={(files) => void addImages(files)} />
        </div>
      </Labelled>

      <Labelled label="话题" counter={`${form.tags.length}/10 话题`}>
        <div className="flex flex-wrap gap-1">
          {form.tags.map((tag) => (
            <span key={tag} className="inline-flex items-center gap-1 rounded-full bg-secondary px-2 py-0.5 text-xs">
              #{tag}
              <button type="button" aria-label={`移除话题 ${tag}`} onClick={() => update((now) => ({ tags: now.tags.filter((item) => item !== tag) }))}>
                <X className="size-3" />
              </button>
            </span>
          ))}
        </div>
        <Input
          aria-label="添加话题"
          className="h-8"
          maxLength={20}
          placeholder="输入话题，回车添加"
          value={tagInput}
          onChange={(event) => setTagInput(event.target.value)}
          onKeyDown={onEnterKey(addTag)}
          onBlur={addTag}
        />
      </Labelled>

      {(topic?.reason || topic?.source) && (
        <div className="flex items-center gap-2 rounded-md border bg-muted/30 px-3 py-2">
          <span className="shrink-0 text-xs text-muted-foreground">所属选题</span>
          <span className="min-w-0 flex-1 truncate">{topic.reason || topic.source}</span>
          <button
            type="button"
            aria-label="移除所属选题"
            onClick={() =>
              update((now) => {
                const { topic: _dropped, ...metadata } = now.metadata;
                return { metadata };
              })
            }
          >
            <X className="size-4" />
          </button>
        </div>
      )}

      <TopicMetaEditor metadata={form.metadata} onChange={(metadata) => update({ metadata })} />

      <div className="flex flex-wrap gap-2 border-t pt-3">
        <Button size="sm" disabled={busy !== null} onClick={() => void save()}>
          {busy === "saving" ? "保存中..." : "保存草稿"}
        </Button>
        {saved && onSaveRevision && (
          <Button size="sm" variant="outline" disabled={busy !== null} onClick={() => void checkIn()}>
            {busy === "checking-in" ? "打卡中…" : "保存版本"}
          </Button>
        )}
        {saved && onListRevisions && onRollbackRevision && (
          <Button size="sm" variant="outline" onClick={() => setHistoryOpen(true)}>
            <History />
            历史
          </Button>
        )}
        {saved && (
          <>
            <Button
              size="sm"
              variant="danger"
              disabled={busy !== null}
              onClick={async () => {
                if (await askPublish(read().form.title)) await publish();
              }}
            >
              {busy === "publishing" ? "发布中..." : "立即发布"}
            </Button>
            <Button size="sm" variant="outline" disabled={busy !== null} onClick={() => setScheduling(!scheduling)}>
              定时发布
            </Button>
          </>
        )}
        {saved && onBindPublishedNote && (
          <Button size="sm" variant="ghost" title="把这条草稿和 XHS 实际发布的笔记 ID 绑定，闭环 ROI" onClick={() => setBinding(!binding)}>
            <Link2 />
            绑定已发布笔记
          </Button>
        )}
        <Button
          size="sm"
          variant="ghost"
          className="ml-auto text-danger"
          disabled={busy !== null}
          onClick={async () => {
            if (!saved) return void onDelete();
            if (await askDelete(read().form.title)) await run("deleting", onDelete);
          }}
        >
          {!saved ? "放弃草稿" : busy === "deleting" ? "删除中..." : "删除草稿"}
        </Button>
      </div>

      {scheduling && <SchedulePicker onConfirm={(scheduleAt) => publish(scheduleAt)} onCancel={() => setScheduling(false)} />}
      {binding && onBindPublishedNote && <BindNoteField onBind={(noteId) => onBindPublishedNote(draft.id, noteId)} onDone={() => setBinding(false)} />}
      {saved && onListRevisions && onRollbackRevision && (
        <RevisionHistoryDialog isOpen={historyOpen} onClose={() => setHistoryOpen(false)} draftId={draft.id} onListRevisions={onListRevisions} onRollback={onRollbackRevision} />
      )}
    </div>
  );
}

function Labelled({ label, counter, children }: { label: string; counter: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center justify-between text-xs text-muted-foreground">
        <span>{label}</span>
        <span>{counter}</span>
      </div>
      {children}
    </div>
  );
}
