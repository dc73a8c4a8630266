// The "草稿" tab: the drafts bound to the topic and the notes published from them, each published
// note with a button that fetches its latest figures.
import { Bookmark, Heart, MessageCircle, RefreshCw } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { isRemoteAddress, proxiedImageUrl } from "../../lib/image-utils";
import { refreshPublishedNote, type Draft } from "../../lib/xiaohongshu-api";
import { cn } from "../../ui/cn";
import { Section, shown } from "./detail-parts";
import { historyTime } from "./topic-history-tab";

export type PublishedNoteRow = Record<string, unknown>;

const SYNCED_SHOWN_MS = 1500;

const DRAFT_STATUS: Record<string, string> = { draft: "草稿", published: "已发布", scheduled: "定时发布", failed: "发布失败" };

/** A published note's count, else its latest snapshot's, else 0. */
export function noteCount(note: PublishedNoteRow, field: "like_count" | "collect_count" | "comment_count"): number {
  for (const value of [note[field], note[`latest_${field}`]]) if (typeof value === "number" && Number.isFinite(value)) return value;
  return 0;
}

type SyncState = { kind: "idle" } | { kind: "syncing" } | { kind: "synced" } | { kind: "failed"; message: string };

function RefreshButton({ noteId, onRefreshed }: { noteId: string; onRefreshed: (counts: PublishedNoteRow) => void }) {
  const [state, setState] = useState<SyncState>({ kind: "idle" });
  const timer = useRef<ReturnType<typeof setTimeout>>();
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
      clearTimeout(timer.current);
    },
    [],
  );

  const refresh = async () => {
    clearTimeout(timer.current);
    setState({ kind: "syncing" });
    let next: SyncState;
    try {
      const answer = await refreshPublishedNote(noteId);
      if (answer.success) {
        next = { kind: "synced" };
        if (mounted.current) onRefreshed({ like_count: answer.like_count, collect_count: answer.collect_count, comment_count: answer.comment_count });
      } else {
        next = { kind: "failed", message: answer.message || "同步失败" };
      }
    } catch {
      next = { kind: "failed", message: "网络错误" };
    }
    if (!mounted.current) return;
    setState(next);
    if (next.kind === "synced") timer.current = setTimeout(() => setState({ kind: "idle" }), SYNCED_SHOWN_MS);
  };

  return (
    <span className="flex shrink-0 items-center gap-1">
      {state.kind === "synced" && <span className="text-[11px] text-success">✓ 已同步</span>}
      {state.kind === "failed" && <span className="max-w-[8rem] truncate text-[11px] text-danger">✗ {state.message}</span>}
      <button
        type="button"
        aria-label="同步数据"
        title="同步数据"
        disabled={state.kind === "syncing"}
        onClick={() => void refresh()}
        className="rounded p-1 text-[#8F959E] hover:bg-[#F2F3F5] disabled:opacity-50"
      >
        <RefreshCw aria-hidden className={cn("size-3.5", state.kind === "syncing" && "animate-spin")} />
      </button>
    </span>
  );
}

const coverOf = (note: PublishedNoteRow) => {
  const cover = shown(note.cover) ?? shown(note.cover_url) ?? "";
  return cover && isRemoteAddress(cover) ? proxiedImageUrl(cover) : cover;
};

export interface TopicDraftsTabProps {
  drafts: readonly Draft[];
  publishedNotes: readonly PublishedNoteRow[];
  onNoteRefreshed: (noteId: string, counts: PublishedNoteRow) => void;
}

export function TopicDraftsTab({ drafts, publishedNotes, onNoteRefreshed }: TopicDraftsTabProps) {
  if (drafts.length === 0 && publishedNotes.length === 0) {
    return (
      <div className="flex flex-col items-center gap-1 px-6 py-10 text-center">
        <p className="text-sm font-medium text-[#1F2329]">还没有挂载草稿</p>
        <p className="text-xs text-[#8F959E]">点上方"开草稿"按钮，新草稿会自动挂在这个选题下。</p>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-4">
      {drafts.length > 0 && (
        <Section title={`草稿 · ${drafts.length}`}>
          <ul aria-label="挂载的草稿" className="flex flex-col gap-2">
            {drafts.map((draft) => (
              <li key={String(draft.id)} className="flex flex-col gap-0.5 rounded-lg border border-[#DEE0E3] bg-card p-2.5">
                <span className="flex items-center gap-2">
                  <span className="min-w-0 flex-1 truncate text-sm font-medium text-[#1F2329]">{shown(draft.title) ?? "（无标题草稿）"}</span>
                  <span className="rounded bg-[#F2F3F5] px-1.5 py-0.5 text-[10px] text-[#4E5969]">{DRAFT_STATUS[draft.status] ?? draft.status}</span>
                </span>
                {shown(draft.content) && <span className="line-clamp-2 text-xs text-[#646A73]">{shown(draft.content)}</span>}
                {historyTime(draft.updatedAt) && <span className="text-[11px] text-[#8F959E]">{historyTime(draft.updatedAt)}</span>}
              </li>
            ))}
          </ul>
        </Section>
      )}
      {publishedNotes.length > 0 && (
        <Section title={`已发布 · ${publishedNotes.length}`}>
          <ul aria-label="已发布笔记" className="flex flex-col gap-2">
            {publishedNotes.map((note, index) => {
              const noteId = shown(note.note_id) ?? "";
              const cover = coverOf(note);
              return (
                <li key={noteId || index} className="flex items-center gap-2.5 rounded-lg border border-[#DEE0E3] bg-card p-2">
                  <span className="size-12 shrink-0 overflow-hidden rounded-md bg-[#F2F3F5]">{cover && <img src={cover} alt="" className="size-full object-cover" />}</span>
                  <span className="flex min-w-0 flex-1 flex-col gap-1">
                    <span className="truncate text-[13px] font-medium text-[#1F2329]">{shown(note.title) ?? "（无标题笔记）"}</span>
                    <span className="flex items-center gap-3 text-[11px] text-[#8F959E]">
                      <span className="flex items-center gap-0.5" title="点赞">
                        <Heart aria-hidden className="size-3" />
                        {noteCount(note, "like_count")}
                      </span>
                      <span className="flex items-center gap-0.5" title="收藏">
                        <Bookmark aria-hidden className="size-3" />
                        {noteCount(note, "collect_count")}
                      </span>
                      <span className="flex items-center gap-0.5" title="评论">
                        <MessageCircle aria-hidden className="size-3" />
                        {noteCount(note, "comment_count")}
                      </span>
                    </span>
                  </span>
                  {noteId && <RefreshButton noteId={noteId} onRefreshed={(counts) => onNoteRefreshed(noteId, counts)} />}
                </li>
              );
            })}
          </ul>
        </Section>
      )}
    </div>
  );
}
