// Reordering pictures by dragging: a press records the picture, the drag starts once the pointer
// has moved 5 px, the picture under the pointer is the target, and a release over another picture
// moves it there. The click that a release produces (and any within 150 ms) is not an edit.
import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

import { followPointer } from "./follow-pointer";

export const DRAG_START_PX = 5;
export const CLICK_GUARD_MS = 150;

/** The index of the picture tile under a point, or null. */
function tileAt(x: number, y: number, fallback: EventTarget | null): number | null {
  const hit = typeof document.elementFromPoint === "function" ? document.elementFromPoint(x, y) : null;
  const element = (hit ?? (fallback instanceof Element ? fallback : null))?.closest<HTMLElement>("[data-image-index]");
  const index = element ? Number(element.dataset.imageIndex) : NaN;
  return Number.isInteger(index) ? index : null;
}

interface Press {
  from: number;
  x: number;
  y: number;
  dragging: boolean;
}

export function useImageDrag(onReorder: (from: number, to: number) => void) {
  const [drag, setDrag] = useState<{ from: number; over: number | null } | null>(null);
  const press = useRef<Press | null>(null);
  const guarding = useRef(false);
  const guardTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const detach = useRef<(() => void) | null>(null);
  const reorder = useRef(onReorder);
  reorder.current = onReorder;

  useEffect(
    () => () => {
      detach.current?.();
      if (guardTimer.current) clearTimeout(guardTimer.current);
    },
    [],
  );

  const guardClicks = () => {
    guarding.current = true;
    if (guardTimer.current) clearTimeout(guardTimer.current);
    guardTimer.current = setTimeout(() => {
      guarding.current = false;
      guardTimer.current = null;
    }, CLICK_GUARD_MS);
  };

  const onPointerDown = useCallback((index: number, event: ReactPointerEvent<HTMLElement>) => {
    if (event.button !== 0 || (event.target instanceof Element && event.target.closest("button"))) return;
    detach.current?.();
    press.current = { from: index, x: event.clientX, y: event.clientY, dragging: false };

    const move = (moved: PointerEvent) => {
      const now = press.current;
      if (!now) return;
      if (!now.dragging && Math.hypot(moved.clientX - now.x, moved.clientY - now.y) < DRAG_START_PX) return;
      now.dragging = true;
      setDrag({ from: now.from, over: tileAt(moved.clientX, moved.clientY, moved.target) });
    };
    const finish = () => {
      press.current = null;
      detach.current = null;
      setDrag(null);
    };
    const stop = followPointer(move, (released) => {
      const now = press.current;
      finish();
      if (!released || !now?.dragging) return;
      const to = tileAt(released.clientX, released.clientY, released.target);
      guardClicks();
      if (to !== null && to !== now.from) reorder.current(now.from, to);
    });
    detach.current = () => {
      stop();
      finish();
    };
  }, []);

  /** True while a click should be ignored: it ends a drag. */
  const clickGuarded = useCallback(() => guarding.current, []);

  return { drag, onPointerDown, clickGuarded };
}
