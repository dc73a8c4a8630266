// The width of the dock in panel layout, changed by dragging its left edge: moving left widens it.
import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";

export interface PanelBounds {
  defaultWidth: number;
  minWidth: number;
  maxWidth: number;
}

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export function usePanelResize({ defaultWidth, minWidth, maxWidth }: PanelBounds) {
  const [width, setWidth] = useState(() => clamp(defaultWidth, minWidth, maxWidth));
  // Ends the drag in progress; also run when the panel goes away mid-drag, so no listener or page
  // cursor outlives it.
  const endDrag = useRef<(() => void) | null>(null);

  useEffect(() => () => endDrag.current?.(), []);

  const startDrag = useCallback(
    (event: ReactMouseEvent) => {
      if (event.button !== 0) return;
      event.preventDefault();
      endDrag.current?.();
      const startX = event.clientX;
      const startWidth = width;
      const { style } = document.body;
      const saved = { cursor: style.cursor, userSelect: style.userSelect };
      style.cursor = "col-resize";
      style.userSelect = "none";

      const onMove = (move: MouseEvent) => setWidth(clamp(startWidth + (startX - move.clientX), minWidth, maxWidth));
      const onUp = () => endDrag.current?.();
      document.addEventListener("mousemove", onMove);
      document.addEventListener("mouseup", onUp);
      endDrag.current = () => {
        document.removeEventListener("mousemove", onMove);
        document.removeEventListener("mouseup", onUp);
        style.cursor = saved.cursor;
        style.userSelect = saved.userSelect;
        endDrag.current = null;
      };
    },
    [width, minWidth, maxWidth],
  );

  return { width, startDrag };
}
