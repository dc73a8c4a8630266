// The top of blogger discovery while a run goes on: its stage, the notes streaming in from the
// search, and the last failure.
import { Heart, Loader2, MessageCircle, Star } from "lucide-react";

import type { CollectedNoteSummary } from "../../lib/xiaohongshu-api";
import { calloutClasses } from "../../ui/callout";
import { CloseButton } from "../../ui/close-button";
import { cn } from "../../ui/cn";
import type { BloggerPipelineProgress } from "./blogger-pipeline";
import { isVideo, NoteCover } from "./blogger-images";
import { compactCount, phaseLabel, progressDetail } from "./discovery-texts";

export function RunBanner({ progress, keyword }: { progress: BloggerPipelineProgress | null; keyword: string }) {
  const detail = progressDetail(progress);
  return (
    <div data-testid="run-banner" className={cn("flex items-center gap-3 rounded-lg border px-4 py-3 text-sm", calloutClasses("info"))}>
      <Loader2 className="size-4 shrink-0 animate-spin" aria-hidden />
      <span className="font-semibold">{phaseLabel(progress)}</span>
      <span className="truncate">「{keyword}」</span>
      {detail && <span className="ml-auto shrink-0 opacity-80">{detail}</span>}
    </div>
  );
}

export function LiveNotesStrip({ notes }: { notes: CollectedNoteSummary[] }) {
  return (
    <section data-testid="live-notes" className="flex flex-col gap-2 rounded-lg border bg-card p-3">
      <h2 className="flex items-center gap-2 text-xs font-semibold text-muted-foreground">
        <span className="size-2 animate-pulse rounded-full bg-success" aria-hidden />
        实时采集 · {notes.length} 条笔记
      </h2>
      {notes.length > 0 && (
        <ul className="flex gap-2 overflow-x-auto pb-1">
          {notes.map((note) => (
            <li key={note.note_id} className="flex w-36 shrink-0 flex-col gap-1">
              <NoteCover cover={note.cover_url} video={isVideo(note.content_type)} className="aspect-[4/3] w-full" />
              <p className="truncate text-xs font-medium">{note.title?.trim() || "无标题"}</p>
              <p className="flex items-center gap-2 text-[11px] text-muted-foreground">
                <span className="inline-flex items-center gap-0.5">
                  <Heart className="size-3" aria-label="点赞" />
                  {compactCount(note.likes)}
                </span>
                <span className="inline-flex items-center gap-0.5">
                  <Star className="size-3" aria-label="收藏" />
                  {compactCount(note.collects)}
                </span>
                <span className="inline-flex items-center gap-0.5">
                  <MessageCircle className="size-3" aria-label="评论" />
                  {compactCount(note.comments)}
                </span>
              </p>
              <p className="truncate text-[11px] text-muted-foreground">{note.author_name}</p>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function ErrorNotice({ error, onClose }: { error: string; onClose(): void }) {
  return (
    <div role="alert" className={cn("flex items-center gap-3 rounded-lg border px-4 py-2.5 text-sm", calloutClasses("danger"))}>
      <span className="min-w-0 flex-1 break-words">❌ {error}</span>
      <CloseButton onClick={onClose} />
    </div>
  );
}
