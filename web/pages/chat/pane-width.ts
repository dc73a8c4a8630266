// The immersive pane's width, kept in local storage, and the splitter that drags it.
import { useCallback, useEffect, useRef, useState } from "react";

import { readStored, writeStored } from "../../lib/stored-value";

export const PANE_WIDTH_KEY = "immersive-chat-pane-width";
const DEFAULT_WIDTH = 320;
const MIN_WIDTH = 260;
const MAX_WIDTH = 520;

export function clampPaneWidth(width: number): number {
  if (!Number.isFinite(width)) return DEFAULT_WIDTH;
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, width));
}

export function readPaneWidth(): number {
  const stored = readStored(PANE_WIDTH_KEY);
  // Number("") is 0, which is no width anyone stored.
  if (stored === null || stored.trim() === "") return DEFAULT_WIDTH;
  return clampPaneWidth(Number(stored));
}

// The immersive pane's width and its splitter: onMouseDown starts a drag.
export function usePaneWidth(): {
  width: number;
  dragging: boolean;
  onSplitterMouseDown: (event: { clientX: number; preventDefault(): void }) => void;
} {
  const [width, setWidth] = useState(readPaneWidth);
  const [dragging, setDragging] = useState(false);
  const widthRef = useRef(width);
  widthRef.current = width;
  // Ends the drag under way: removes its listeners and gives the page its cursor and selection back.
  const endDrag = useRef<(() => void) | null>(null);

  const onSplitterMouseDown = useCallback((event: { clientX: number; preventDefault(): void }) => {
    event.preventDefault();
    endDrag.current?.();
    const startX = event.clientX;
    const startWidth = widthRef.current;
    const body = document.body.style;
    const before = { cursor: body.cursor, userSelect: body.userSelect };
    body.cursor = "col-resize";
    body.userSelect = "none";

    const move = (moved: MouseEvent) => {
      const next = clampPaneWidth(startWidth + moved.clientX - startX);
      widthRef.current = next;
      setWidth(next);
      writeStored(PANE_WIDTH_KEY, String(next));
    };
    const end = () => {
      document.removeEventListener("mousemove", move);
      document.removeEventListener("mouseup", end);
      document.removeEventListener("mouseleave", end);
      window.removeEventListener("blur", end);
      body.cursor = before.cursor;
      body.userSelect = before.userSelect;
      endDrag.current = null;
      setDragging(false);
    };
    document.addEventListener("mousemove", move);
    document.addEventListener("mouseup", end);
    document.addEventListener("mouseleave", end);
    window.addEventListener("blur", end);
    endDrag.current = end;
    setDragging(true);
  }, []);

  useEffect(() => () => endDrag.current?.(), []);

  return { width, dragging, onSplitterMouseDown };
}
