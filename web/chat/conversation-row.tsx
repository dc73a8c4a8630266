// One conversation under its agent: busy spinner, title, date, and the menu of what can be done
// with it.
import { Loader2, MoreHorizontal } from "lucide-react";

import type { ImageRecord } from "../lib/agent-client/types";
import { cn } from "../ui/cn";
import { conversationDateLabel } from "./conversation-date";
import { useOutsidePress } from "../ui/use-outside-press";

export interface ConversationRowProps {
  image: ImageRecord;
  current: boolean;
  responding: boolean;
  menuOpen: boolean;
  onSelect: () => void;
  onToggleMenu: () => void;
  onCloseMenu: () => void;
  onDelete: () => void;
  // Without it the menu offers no "关闭".
  onArchive?: () => void;
}

export function ConversationRow({ image, current, responding, menuOpen, onSelect, onToggleMenu, onCloseMenu, onDelete, onArchive }: ConversationRowProps) {
  const menuRef = useOutsidePress<HTMLDivElement>(menuOpen, onCloseMenu);
  const title = image.description || "新对话";
  const date = conversationDateLabel(image);
  const choose = (action: () => void) => () => {
    action();
    onCloseMenu();
  };

  return (
    <div
      data-conversation={image.imageId}
      aria-current={current ? "true" : undefined}
      className={cn("group/row relative flex items-center rounded-md", current ? "bg-primary/10" : "hover:bg-accent")}
    >
      <button type="button" onClick={onSelect} className="flex min-w-0 flex-1 cursor-pointer items-center gap-1.5 py-1.5 pr-7 pl-2 text-left">
        {responding && <Loader2 role="status" aria-label="回复中" className="size-3 shrink-0 animate-spin text-primary" />}
        <span className={cn("min-w-0 flex-1 truncate text-xs", current ? "font-medium text-foreground" : "text-foreground/80")}>{title}</span>
        {date && <span className="shrink-0 text-[10px] text-muted-foreground">{date}</span>}
      </button>
      {/* The holder's transform makes it a stacking context of its own: while its menu is open it
          must stand above the rows below, whose holders come later in the page. */}
      <div ref={menuRef} className={cn("absolute top-1/2 right-1 -translate-y-1/2", menuOpen && "z-30")}>
        <button
          type="button"
          title="更多操作"
          aria-label="更多操作"
          aria-expanded={menuOpen}
          onClick={onToggleMenu}
          className={cn(
            "flex size-5 cursor-pointer items-center justify-center rounded text-muted-foreground hover:bg-card hover:text-foreground",
            menuOpen ? "opacity-100" : "opacity-0 group-hover/row:opacity-100 focus-visible:opacity-100",
          )}
        >
          <MoreHorizontal className="size-3.5" aria-hidden />
        </button>
        {menuOpen && (
          <div role="menu" className="absolute top-full right-0 z-20 mt-1 flex w-24 flex-col rounded-md border bg-popover py-1 text-xs shadow-lg">
            {onArchive && (
              <button type="button" role="menuitem" onClick={choose(onArchive)} className="cursor-pointer px-3 py-1.5 text-left hover:bg-accent">
                关闭
              </button>
            )}
            <button type="button" role="menuitem" onClick={choose(onDelete)} className="cursor-pointer px-3 py-1.5 text-left text-danger hover:bg-danger-soft">
              删除
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
