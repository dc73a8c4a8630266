// Dragging the separator between the canvas and its shelf: the shelf grows as the pointer moves
// left, within 240..640 px; a double click goes back to 288 px. Every change is stored.
import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

import { followPointer } from "./follow-pointer";
import { clampShelfWidth, SHELF_DEFAULT, storedShelfWidth, storeShelfWidth } from "./shelf-width";

export function useShelfResize() {
  const [width, setWidth] = useState(storedShelfWidth);
  const [resizing, setResizing] = useState(false);
  const detach = useRef<(() => void) | null>(null);

  useEffect(() => () => detach.current?.(), []);

  const change = useCallback((next: number) => {
    setWidth(next);
    storeShelfWidth(next);
  }, []);

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      if (event.button !== 0) return;
      event.preventDefault();
      detach.current?.();
      const startX = event.clientX;
      const startWidth = width;
      const move = (moved: PointerEvent) => change(clampShelfWidth(startWidth + (startX - moved.clientX)));
      const stop = followPointer(move, () => {
        detach.current = null;
        setResizing(false);
      });
      detach.current = () => {
        stop();
        detach.current = null;
      };
      setResizing(true);
    },
    [width, change],
  );

  const onDoubleClick = useCallback(() => change(SHELF_DEFAULT), [change]);

  return { width, resizing, onPointerDown, onDoubleClick };
}
