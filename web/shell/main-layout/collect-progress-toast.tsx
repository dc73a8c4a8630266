import { ShieldAlert } from "lucide-react";
import { useEffect, useState } from "react";

import { subscribeCollectProgress, type CollectProgressEvent } from "../../lib/xiaohongshu-api/streams";
import { CloseButton } from "../../ui/close-button";
import { Spinner } from "../../ui/spinner";

interface CommentProgress {
  noteId: string;
  page: number;
  collected: number;
  // -1 while the total is not known.
  target: number;
  hasMore: boolean;
}

interface RateLimitNotice {
  noteId: string;
  collected: number;
  msg: string;
}

// The service sends a negative or missing target when it does not know the total.
function targetOf(event: CollectProgressEvent): number {
  const target = event.commentTarget;
  return typeof target === "number" && Number.isFinite(target) && target >= 0 ? target : -1;
}

export function CollectProgressToast() {
  const [progress, setProgress] = useState<CommentProgress | null>(null);
  const [notice, setNotice] = useState<RateLimitNotice | null>(null);

  useEffect(
    () =>
      subscribeCollectProgress((event) => {
        switch (event.type) {
          case "comment_page":
            if (!event.commentNoteId) return;
            setProgress({
              noteId: event.commentNoteId,
              page: event.commentPage ?? 0,
              collected: event.commentCollected ?? 0,
              target: targetOf(event),
              hasMore: event.commentHasMore !== false,
            });
            setNotice(null);
            return;
          case "comment_rate_limited":
            if (!event.commentNoteId) return;
            setNotice({
              noteId: event.commentNoteId,
              collected: event.commentCollected ?? 0,
              msg: event.commentRateLimitMsg || "访问频繁，请稍后再试 (300013)",
            });
            setProgress(null);
            return;
          case "note_collected":
          case "note_skipped":
          case "batch_done":
            setProgress(null);
            return;
          default:
            return;
        }
      }),
    [],
  );

  if (notice) {
    return (
      <div role="alert" className="fixed right-4 bottom-4 z-50 w-80 rounded-lg border border-danger/20 bg-danger-soft p-4 text-danger-on shadow-lg">
        <div className="flex items-start gap-2">
          <ShieldAlert className="mt-0.5 size-4 shrink-0 text-danger" aria-hidden />
          <div className="min-w-0 flex-1 space-y-1 text-sm">
            <p className="font-semibold">小红书触发安全限制</p>
            <p>{notice.msg}</p>
            <p className="text-xs">已采集 {notice.collected} 条评论后被打断。建议等 10-30 分钟后再继续。</p>
          </div>
          <CloseButton
            onClick={() => setNotice(null)}
            className="text-danger-on/70 hover:bg-danger/10 hover:text-danger-on"
          />
        </div>
      </div>
    );
  }

  if (!progress) return null;
  const known = progress.target !== -1;
  const percent = Math.min(100, Math.round((progress.collected / Math.max(1, progress.target)) * 100));
  return (
    <div role="status" className="fixed right-4 bottom-4 z-50 w-72 rounded-lg border border-border bg-white p-3 shadow-lg">
      <div className="flex items-center gap-2 text-sm">
        <Spinner aria-hidden className="text-primary" />
        <span className="font-medium text-foreground">采集评论 · 第 {progress.page} 页</span>
        <span className="ml-auto text-xs text-muted-foreground tabular-nums">
          {known ? `${progress.collected} / ${progress.target}` : `已采 ${progress.collected}`}
        </span>
      </div>
      <div className="mt-2 h-1.5 overflow-hidden rounded-full bg-muted" role="progressbar" aria-valuenow={known ? percent : undefined}>
        {known ? (
          <div className="h-full rounded-full bg-primary transition-[width]" style={{ width: `${percent}%` }} />
        ) : (
          <div className="h-full w-1/4 animate-shimmer rounded-full bg-primary" />
        )}
      </div>
    </div>
  );
}
