// One card of the drafts tab. Every card has the same height, so the grid can tell where each one
// sits without measuring; its texts are clipped to the lines they have room for.
import { cva } from "class-variance-authority";
import { ImageOff } from "lucide-react";
import { memo } from "react";

import { type Draft, getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { type BadgeTone, shownTags, statusBadge, titleOrUntitled, updatedText } from "./card-text";

export const CARD_HEIGHT = 312;

export type CardAction = "edit" | "publish" | "preview" | "delete";

export interface DraftTabCardProps {
  draft: Draft;
  position: number;
  total: number;
  onAction: (action: CardAction, draft: Draft) => void;
}

const badge = cva("rounded px-1.5 py-0.5 text-[11px] font-medium", {
  variants: {
    tone: {
      muted: "bg-card/90 text-muted-foreground",
      // Opaque: the badge sits on the cover picture.
      success: "bg-success-soft text-success",
      danger: "bg-danger-soft text-danger",
      info: "bg-info-soft text-info",
    } satisfies Record<BadgeTone, string>,
  },
});

const actionButton = cva(
  "inline-flex cursor-pointer items-center gap-1 rounded px-1.5 py-1 text-xs transition-colors [&_svg]:size-3.5",
  {
    variants: {
      tone: {
        plain: "text-muted-foreground hover:bg-accent hover:text-foreground",
        danger: "text-muted-foreground hover:bg-danger/10 hover:text-danger",
      },
    },
    defaultVariants: { tone: "plain" },
  },
);

export const DraftTabCard = memo(function DraftTabCard({ draft, position, total, onAction }: DraftTabCardProps) {
  const { label, tone } = statusBadge(draft.status);
  const { shown, more } = shownTags(draft.tags);
  const cover = draft.images[0];
  const editable = draft.status === "draft";
  const title = titleOrUntitled(draft.title);
  return (
    <article
      aria-label={title}
      aria-posinset={position}
      aria-setsize={total}
      data-draft-id={String(draft.id)}
      style={{ height: CARD_HEIGHT }}
      className="flex min-w-0 flex-col overflow-hidden rounded-lg border border-border bg-card shadow-flat transition-colors [contain:content] hover:border-primary/40"
    >
      <div className="relative h-[140px] shrink-0 bg-muted">
        {cover ? (
          <img src={getDraftImageUrl(cover)} alt="" loading="lazy" decoding="async" className="size-full object-cover" />
        ) : (
          <span className="flex size-full items-center justify-center text-muted-foreground/60">
            <ImageOff className="size-8" aria-hidden />
          </span>
        )}
        <span data-slot="status" className={badge({ tone, className: "absolute left-2 top-2" })}>
          {label}
        </span>
        {draft.images.length > 1 && (
          <span className="absolute bottom-2 right-2 rounded bg-black/60 px-1.5 text-[11px] text-white">{draft.images.length} 图</span>
        )}
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-1 px-3 pt-2">
        <time className="text-[11px] text-muted-foreground" dateTime={draft.updatedAt}>
          {updatedText(draft.updatedAt)}
        </time>
        <h3 className="truncate text-sm font-semibold text-foreground">{title}</h3>
        <p className="line-clamp-2 text-xs leading-5 text-muted-foreground">{draft.content || "暂无内容"}</p>
        {(shown.length > 0 || more > 0) && (
          <ul aria-label="标签" className="mt-auto flex min-w-0 flex-nowrap gap-1 overflow-hidden">
            {shown.map((tag) => (
              <li key={tag} className="max-w-[6rem] shrink-0 truncate rounded-full bg-secondary px-2 py-0.5 text-[11px] text-secondary-foreground">
                #{tag}
              </li>
            ))}
            {more > 0 && <li className="shrink-0 px-1 py-0.5 text-[11px] text-muted-foreground">+{more}</li>}
          </ul>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-0.5 border-t border-border px-2 py-1.5">
        {editable && (
          <button type="button" className={actionButton()} onClick={() => onAction("edit", draft)}>
            编辑
          </button>
        )}
        {editable && (
          <button type="button" className={actionButton()} onClick={() => onAction("publish", draft)}>
            发布
          </button>
        )}
        <button type="button" className={actionButton()} onClick={() => onAction("preview", draft)}>
          预览
        </button>
        <button type="button" className={actionButton({ tone: "danger", className: "ml-auto" })} onClick={() => onAction("delete", draft)}>
          删除
        </button>
      </div>
    </article>
  );
});
