import type { KeyboardEvent } from "react";

// A key handler that runs `action` on Enter, except while an input method is still composing (the
// Enter that picks a Chinese word adds nothing), and keeps Enter from doing anything else.
export const onEnterKey =
  (action: () => void) =>
  (event: KeyboardEvent<HTMLElement>): void => {
    if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
    event.preventDefault();
    action();
  };
