// The "对标" tab of the open draft: its benchmark bloggers and notes, adding and removing them, and
// asking the immersive chat's agent to analyse them.
import { Plus, Sparkles } from "lucide-react";
import { type ReactNode, useCallback, useEffect, useMemo, useState } from "react";

import { confirmDialog } from "../../lib/dialogs";
import { navigateTo } from "../../lib/navigation";
import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { ToastContainer } from "../../ui/toast-container";
import { useToast } from "../../ui/use-toast";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { addBenchmark, type BenchmarkNotify, removeBenchmark } from "./benchmark-actions";
import { bloggerPagePath, type BloggerBenchmark, type NoteBenchmark, noteDetailOf } from "./benchmark-entries";
import { BenchmarkPicker } from "./benchmark-picker";
import type { BenchmarkAddition } from "./benchmark-picks";
import { BloggerRow, bloggerName, NoteRow, noteName } from "./benchmark-rows";
import { benchmarkAnalysisMessage, singleNoteAnalysisMessage } from "./analysis-messages";
import { NoteDetailModal } from "./note-detail-modal";
import { ANALYSIS_SENT_TEXT, SAVE_DRAFT_FIRST_TEXT, UNAVAILABLE_TEXT } from "./panel-texts";
import { useDraftBenchmarks } from "./use-draft-benchmarks";

export interface DraftBenchmarksPanelProps {
  /** The open draft's id; an unsaved draft ("new-…") or none has no benchmarks yet. */
  draftId: string | null | undefined;
}

const sendToImmersiveChat = (message: string) => useWorkspaceLayoutStore.getState().setPendingImmersiveMessage(message);

export function DraftBenchmarksPanel({ draftId }: DraftBenchmarksPanelProps) {
  const { toasts, showToast, dismissToast } = useToast();
  const notify = useCallback<BenchmarkNotify>((message, tone) => void showToast(message, tone), [showToast]);
  const benchmarks = useDraftBenchmarks(draftId);
  const { status, bloggers, notes, enriched, reload } = benchmarks;
  const [picking, setPicking] = useState(false);
  const [detail, setDetail] = useState<TrendingItem | null>(null);
  const total = bloggers.length + notes.length;

  // What was open belongs to the draft before.
  useEffect(() => {
    setPicking(false);
    setDetail(null);
  }, [draftId]);

  const addedBloggerIds = useMemo(() => new Set(bloggers.map((blogger) => blogger.userId)), [bloggers]);
  const addedNoteIds = useMemo(() => new Set(notes.map((note) => note.noteId)), [notes]);

  const askAi = () => {
    if (total === 0) {
      notify("还没有对标, 先加几条再让 AI 分析", "warn");
      return;
    }
    sendToImmersiveChat(benchmarkAnalysisMessage(bloggers.length, notes.length));
    notify(ANALYSIS_SENT_TEXT, "info");
  };

  const openPicker = () => {
    if (status === "unsaved" || !draftId) {
      notify(SAVE_DRAFT_FIRST_TEXT, "warn");
      return;
    }
    setPicking((open) => !open);
  };

  const add = async (addition: BenchmarkAddition) => {
    if (status === "unsaved" || !draftId) {
      notify(SAVE_DRAFT_FIRST_TEXT, "warn");
      return false;
    }
    const added = await addBenchmark(draftId, addition, notify);
    if (added) void reload();
    return added;
  };

  const remove = async (kind: "blogger" | "note", refId: number | string, name: string) => {
    if (!draftId) return;
    const confirmed = await confirmDialog(
      kind === "blogger"
        ? `从对标库移除「${name}」？\n仅取消本笔记的引用关系, 博主原始数据不受影响.`
        : `从对标库移除「${name}」？\n仅取消本笔记的引用关系, 笔记原始数据不受影响.`,
      { title: kind === "blogger" ? "移除对标博主" : "移除对标笔记", confirmText: "移除", variant: "danger" },
    );
    if (!confirmed) return;
    if (await removeBenchmark(draftId, refId, notify)) void reload();
  };

  const analyseNote = (note: TrendingItem) => {
    sendToImmersiveChat(singleNoteAnalysisMessage(note.noteId ?? note.id, note.title));
    notify(ANALYSIS_SENT_TEXT, "info");
    setDetail(null);
  };

  return (
    <section aria-label="对标" className="relative flex h-full min-h-0 flex-col" data-testid="draft-benchmarks">
      <div className="flex shrink-0 items-center gap-2 px-3 py-2.5">
        <Button
          size="sm"
          variant="outline"
          title={total === 0 ? "还没对标, 先加几条" : "AI 综合分析对标共性, 给具体可借鉴方案 + 写回笔记备忘"}
          onClick={askAi}
        >
          <Sparkles aria-hidden />
          让 AI 分析共性
        </Button>
        <Button size="sm" className="ml-auto" title="从博主管理 / 爆款库 选, 或手动粘 ID" aria-expanded={picking} onClick={openPicker}>
          <Plus aria-hidden />
          加对标
        </Button>
      </div>

      {picking && status !== "unsaved" && (
        <BenchmarkPicker
          addedBloggerIds={addedBloggerIds}
          addedNoteIds={addedNoteIds}
          onAdd={add}
          onWarn={(message) => notify(message, "warn")}
          onClose={() => setPicking(false)}
        />
      )}

      <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-3 pb-16">
        <PanelBody
          status={status}
          bloggers={bloggers}
          notes={notes}
          onOpenBlogger={(blogger) => navigateTo(bloggerPagePath(blogger.userId))}
          onRemoveBlogger={(blogger) => void remove("blogger", blogger.refId, bloggerName(blogger))}
          onOpenNote={(note) => setDetail(noteDetailOf(note, enriched))}
          onRemoveNote={(note) => void remove("note", note.refId, noteName(note))}
        />
      </div>

      {detail && (
        <NoteDetailModal
          note={detail}
          enriching={false}
          // The request waits in the layout store until the immersive chat takes it.
          agentsReady
          onClose={() => setDetail(null)}
          onReplicate={analyseNote}
          primaryActionLabel="让 AI 分析这一篇"
          primaryActionIcon={<Sparkles aria-hidden />}
          primaryActionTitle="把这条笔记的套路解给 AI 听 · 写回笔记备忘"
        />
      )}
      <ToastContainer toasts={toasts} onDismiss={dismissToast} position="bottom-center" contained />
    </section>
  );
}

interface PanelBodyProps {
  status: ReturnType<typeof useDraftBenchmarks>["status"];
  bloggers: BloggerBenchmark[];
  notes: NoteBenchmark[];
  onOpenBlogger: (blogger: BloggerBenchmark) => void;
  onRemoveBlogger: (blogger: BloggerBenchmark) => void;
  onOpenNote: (note: NoteBenchmark) => void;
  onRemoveNote: (note: NoteBenchmark) => void;
}

function Notice({ children }: { children: ReactNode }) {
  return <div className="flex flex-col items-center gap-1 px-4 py-10 text-center text-sm text-muted-foreground">{children}</div>;
}

function PanelBody({ status, bloggers, notes, onOpenBlogger, onRemoveBlogger, onOpenNote, onRemoveNote }: PanelBodyProps) {
  if (status === "unsaved") {
    return (
      <Notice>
        <p>{SAVE_DRAFT_FIRST_TEXT}</p>
        <p className="text-xs">(写一句标题就会自动保存)</p>
      </Notice>
    );
  }
  if (status === "loading") return <Notice>加载对标库…</Notice>;
  if (status === "failed") return <Notice>{UNAVAILABLE_TEXT}</Notice>;
  if (bloggers.length + notes.length === 0) return <Notice>这篇笔记还没对标 · 上方"加对标"从博主管理 / 爆款库选, 或粘 ID</Notice>;
  return (
    <>
      <BenchmarkGroup heading="对标博主" count={bloggers.length}>
        {bloggers.map((blogger) => (
          <BloggerRow key={blogger.refId} blogger={blogger} onOpen={() => onOpenBlogger(blogger)} onRemove={() => onRemoveBlogger(blogger)} />
        ))}
      </BenchmarkGroup>
      <BenchmarkGroup heading="对标笔记" count={notes.length}>
        {notes.map((note) => (
          <NoteRow key={note.refId} note={note} onOpen={() => onOpenNote(note)} onRemove={() => onRemoveNote(note)} />
        ))}
      </BenchmarkGroup>
    </>
  );
}

function BenchmarkGroup({ heading, count, children }: { heading: string; count: number; children: ReactNode }) {
  return (
    <section aria-label={heading} className="flex flex-col gap-1.5">
      <h3 className="flex items-center gap-1.5 text-xs font-semibold text-muted-foreground">
        {heading}
        <span className="rounded-full bg-muted px-1.5 text-[10px] tabular-nums">{count}</span>
      </h3>
      {count > 0 && <ul className="flex flex-col gap-1.5">{children}</ul>}
    </section>
  );
}
