// The list's one menu of card actions, drawn beside the trigger of the card it was opened for.
// It closes on a press outside it and that trigger, or on Escape, which puts the keyboard back
// on the trigger.
import { useEffect, type RefObject } from "react";

import { cn } from "../../ui/cn";
import { useOutsidePress } from "../../ui/use-outside-press";

export interface DraftMenuProps {
  id: string;
  published: boolean;
  triggerRef: RefObject<HTMLButtonElement>;
  onClose: () => void;
  onPublish: () => void;
  onDelete: () => void;
}

const menuItem = "w-full rounded px-3 py-1.5 text-left text-sm hover:bg-accent";

export function DraftMenu({ id, published, triggerRef, onClose, onPublish, onDelete }: DraftMenuProps) {
  const ref = useOutsidePress<HTMLDivElement>(true, onClose, triggerRef);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      onClose();
      triggerRef.current?.focus();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [onClose, triggerRef]);

  return (
    <div
      ref={ref}
      id={id}
      role="dialog"
      className="absolute right-0 top-full z-50 mt-2 w-28 rounded-md border bg-popover p-1 text-popover-foreground shadow-md outline-none animate-fade-in"
    >
      {!published && (
        <button type="button" className={menuItem} onClick={onPublish}>
          发布
        </button>
      )}
      <button type="button" className={cn(menuItem, "text-danger")} onClick={onDelete}>
        删除
      </button>
    </div>
  );
}
