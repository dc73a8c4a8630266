// The emoji picker over the toolbar; it closes on a press outside it (and its toolbar button) or
// on Escape.
import { lazy, Suspense, useEffect, type RefObject } from "react";

import { Spinner } from "../../ui/spinner";
import { useOutsidePress } from "../../ui/use-outside-press";

const EmojiPickerPanel = lazy(() => import("./emoji-picker-panel"));

export interface EmojiPickerProps {
  onPick: (emoji: string) => void;
  onClose: () => void;
  // The toolbar button: its own press toggles the picker and must not count as outside.
  toggleRef: RefObject<Element | null>;
}

export function EmojiPicker({ onPick, onClose, toggleRef }: EmojiPickerProps) {
  const ref = useOutsidePress<HTMLDivElement>(true, onClose, toggleRef);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [onClose]);

  return (
    <div ref={ref} role="dialog" aria-label="选择表情" className="absolute bottom-full left-0 z-50 mb-2">
      <Suspense
        fallback={
          <div className="flex h-[360px] w-[300px] items-center justify-center rounded-lg border bg-popover shadow-lg">
            <Spinner size="md" />
          </div>
        }
      >
        <EmojiPickerPanel onPick={onPick} />
      </Suspense>
    </div>
  );
}
