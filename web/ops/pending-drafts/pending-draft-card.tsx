// One draft waiting to be published: its cover, texts and pictures, and what can be done with it
// before it goes out (sync it into the platform's draft box, copy its text, save its pictures,
// delete it). Every text of the draft is shown as text.
import { cva } from "class-variance-authority";
import { Check, Copy, Download, ImageOff, Loader2, Trash2, UploadCloud, X } from "lucide-react";
import { memo } from "react";

import { type Draft, getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import type { CopyState, SyncState } from "./use-pending-drafts";

/** Every card has this height, so a long list can tell where each one sits without measuring. */
export const CARD_HEIGHT = 208;

export interface PendingDraftCardProps {
  draft: Draft;
  sync?: SyncState | undefined;
  copy?: CopyState | undefined;
  saving?: boolean;
  onSync: (draft: Draft) => void;
  onCopy: (draft: Draft) => void;
  onSaveImages: (draft: Draft) => void;
  onDelete: (draft: Draft) => void;
}

const syncNoteVariants = cva("min-w-0 flex-1 truncate text-xs", {
  variants: { phase: { synced: "text-success-on", failed: "text-danger-on" } },
});

const SYNC_LABELS: Record<SyncState["phase"] | "idle", string> = {
  idle: "同步到小红书",
  syncing: "同步中…",
  synced: "已同步",
  failed: "同步失败",
};

function SyncIcon({ phase }: { phase: SyncState["phase"] | "idle" }) {
  if (phase === "syncing") return <Loader2 className="animate-spin" aria-hidden />;
  if (phase === "synced") return <Check aria-hidden />;
  if (phase === "failed") return <X aria-hidden />;
  return <UploadCloud aria-hidden />;
}

const COPY_LABELS: Record<CopyState | "idle", string> = { idle: "一键复制文案", copied: "已复制", failed: "复制失败" };

export const PendingDraftCard = memo(function PendingDraftCard({ draft, sync, copy, saving = false, onSync, onCopy, onSaveImages, onDelete }: PendingDraftCardProps) {
  const title = draft.title?.trim() ?? "";
  const images = draft.images.map(getDraftImageUrl).filter((address) => address !== "");
  const tags = draft.tags.filter((tag) => tag.trim() !== "");
  const phase = sync?.phase ?? "idle";
  const note = sync?.phase === "synced" ? "已同步到小红书草稿箱" : sync?.phase === "failed" ? sync.message : null;

  return (
    <article
      aria-label={title || "无标题"}
      data-draft-id={String(draft.id)}
      style={{ height: CARD_HEIGHT }}
      className="flex gap-4 overflow-hidden rounded-xl border bg-card p-3 shadow-flat"
    >
      <div className="relative h-full w-[136px] shrink-0 overflow-hidden rounded-lg bg-muted">
        {images[0] ? (
          <img src={images[0]} alt="封面" decoding="async" className="size-full object-cover" />
        ) : (
          <span className="flex size-full flex-col items-center justify-center gap-1 text-xs text-muted-foreground">
            <ImageOff className="size-5" aria-hidden />
            无封面
          </span>
        )}
        {images.length > 1 && (
          <span className="absolute bottom-1.5 right-1.5 rounded-md bg-black/60 px-1.5 py-0.5 text-xs font-medium text-white">+{images.length - 1}</span>
        )}
      </div>

      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <h3 className={cn("shrink-0 truncate text-base font-semibold", !title && "text-muted-foreground")}>{title || "无标题"}</h3>
        <p className="line-clamp-2 min-h-0 whitespace-pre-line text-sm text-muted-foreground">{draft.content?.trim() || "暂无正文"}</p>
        {tags.length > 0 && (
          <ul aria-label="话题" className="flex h-6 shrink-0 flex-wrap gap-1.5 overflow-hidden">
            {tags.map((tag, index) => (
              <li key={`${index}:${tag}`} className="rounded-md bg-info-soft px-1.5 py-0.5 text-xs text-info-on">
                #{tag.replace(/^#+/, "")}
              </li>
            ))}
          </ul>
        )}
        {images.length > 0 && (
          <ul aria-label="图片" className="flex shrink-0 gap-1.5 overflow-x-auto">
            {images.map((address, index) => (
              <li key={`${index}:${address}`} className="size-9 shrink-0 overflow-hidden rounded-md bg-muted">
                <img src={address} alt={`图片 ${index + 1}`} decoding="async" className="size-full object-cover" />
              </li>
            ))}
          </ul>
        )}

        <div className="mt-auto flex shrink-0 items-center gap-2">
          <Button size="sm" variant={phase === "failed" ? "danger" : "default"} className="min-w-[7.5rem]" disabled={phase === "syncing"} onClick={() => onSync(draft)}>
            <SyncIcon phase={phase} />
            {SYNC_LABELS[phase]}
          </Button>
          <Button size="sm" variant="outline" className="min-w-[8rem]" onClick={() => onCopy(draft)}>
            {copy === "copied" ? <Check aria-hidden /> : <Copy aria-hidden />}
            {COPY_LABELS[copy ?? "idle"]}
          </Button>
          <Button size="sm" variant="outline" disabled={images.length === 0 || saving} onClick={() => onSaveImages(draft)}>
            {saving ? <Loader2 className="animate-spin" aria-hidden /> : <Download aria-hidden />}
            保存图片 ({images.length})
          </Button>
          {note !== null && (
            <p role="status" className={syncNoteVariants({ phase: sync?.phase === "synced" ? "synced" : "failed" })}>
              {note}
            </p>
          )}
          <Button size="sm" variant="ghost" aria-label="删除草稿" title="删除草稿" className="ml-auto text-muted-foreground hover:text-danger" onClick={() => onDelete(draft)}>
            <Trash2 aria-hidden />
          </Button>
        </div>
      </div>
    </article>
  );
});
