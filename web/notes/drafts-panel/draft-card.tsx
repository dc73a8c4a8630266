// One card of the draft list. Its "更多操作" button is a plain one: the list keeps a single menu
// and hands it to the card whose menu is open.
import { ImageOff, MoreHorizontal } from "lucide-react";
import { memo, type ReactNode, type RefObject } from "react";

import { cn } from "../../ui/cn";
import type { EditorDraft } from "../editor-draft";

/** Every card has this height, so the list can tell where each one sits without measuring. */
export const CARD_HEIGHT = 94;

export interface DraftCardProps {
  draft: EditorDraft;
  position: number;
  total: number;
  onSelect: (draft: EditorDraft) => void;
  onMenu: (draftId: string) => void;
  /** The open menu, for the one card it belongs to. */
  menu: ReactNode;
  menuId: string;
  triggerRef?: RefObject<HTMLButtonElement>;
}

export const DraftCard = memo(function DraftCard({ draft, position, total, onSelect, onMenu, menu, menuId, triggerRef }: DraftCardProps) {
  const published = draft.status === "published";
  return (
    <li
      aria-posinset={position}
      aria-setsize={total}
      style={{ height: CARD_HEIGHT }}
      className="group relative flex shrink-0 gap-3 rounded-lg border bg-card p-2 hover:border-primary/40"
    >
      <button type="button" aria-label={draft.title || "无标题"} onClick={() => onSelect(draft)} className="flex min-w-0 flex-1 gap-3 text-left">
        <div className="relative size-16 shrink-0 overflow-hidden rounded-md bg-muted">
          {draft.images[0] ? (
            <img src={draft.images[0]} alt="" className="size-full object-cover" />
          ) : (
            <span className="flex size-full flex-col items-center justify-center gap-0.5 text-[10px] text-muted-foreground">
              <ImageOff className="size-4" aria-hidden />
              无封面
            </span>
          )}
          {draft.images.length > 1 && (
            <span className="absolute bottom-0.5 right-0.5 rounded bg-black/60 px-1 text-[10px] text-white">{draft.images.length}</span>
          )}
        </div>
        <div className="flex min-w-0 flex-1 flex-col gap-0.5">
          <div className="flex items-center gap-2 text-xs text-muted-foreground">
            <span className={cn("rounded px-1.5 py-0.5", published ? "bg-success/15 text-success" : "bg-muted")}>{published ? "已发布" : "草稿"}</span>
            <span>{new Date(draft.updatedAt).toLocaleDateString()}</span>
          </div>
          <p className="truncate text-sm font-medium">{draft.title || "无标题"}</p>
          <p className="line-clamp-2 text-xs text-muted-foreground">{draft.content || "无内容"}</p>
        </div>
      </button>
      <div className="relative inline-flex self-start">
        <button
          ref={triggerRef}
          type="button"
          aria-label="更多操作"
          aria-haspopup="dialog"
          aria-expanded={Boolean(menu)}
          aria-controls={menu ? menuId : undefined}
          onClick={() => onMenu(draft.id)}
          className="rounded p-1 text-muted-foreground hover:bg-accent"
        >
          <MoreHorizontal className="size-4" />
        </button>
        {menu}
      </div>
    </li>
  );
});
