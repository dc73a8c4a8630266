// A delete that asks once in place: the first click turns the button into "确认?" for 3 s, a second
// click within that time confirms. The waiting ends with the button.
import { Trash2 } from "lucide-react";
import { useEffect, useRef, useState, type MouseEvent } from "react";

import { cn } from "../../ui/cn";

export const CONFIRM_WINDOW_MS = 3000;

export interface ConfirmDeleteButtonProps {
  onConfirm: () => void;
  /** What the button removes, for its tooltip and name. */
  label?: string;
  className?: string;
}

export function ConfirmDeleteButton({ onConfirm, label = "删除", className }: ConfirmDeleteButtonProps) {
  const [asking, setAsking] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const stopWaiting = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => stopWaiting, []);

  const click = (event: MouseEvent) => {
    // The button sits inside clickable cards; its click is its own.
    event.stopPropagation();
    stopWaiting();
    if (asking) {
      setAsking(false);
      onConfirm();
      return;
    }
    setAsking(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setAsking(false);
    }, CONFIRM_WINDOW_MS);
  };

  return (
    <button
      type="button"
      title={asking ? "再点一次确认删除" : label}
      aria-label={asking ? "确认删除" : label}
      onClick={click}
      className={cn(
        "inline-flex h-6 shrink-0 cursor-pointer items-center justify-center rounded px-1.5 text-[11px] font-medium transition-colors",
        asking ? "bg-danger text-white" : "text-muted-foreground hover:bg-danger/10 hover:text-danger",
        className,
      )}
    >
      {asking ? "确认?" : <Trash2 className="size-3.5" aria-hidden />}
    </button>
  );
}
