// Which cards of a long list to draw: those in view of the list's scrolling box, a few more on
// either side, and the room of the others as padding, so the scrollbar stays true. Where nothing
// is laid out (a hidden dock, a test's document) every card is drawn.
import { useLayoutEffect, useState, type RefObject } from "react";

export interface CardWindow {
  start: number;
  end: number;
}

// Enough to fill the dock before the first measurement tells the real figure.
const FIRST_WINDOW = 12;

function scrollerOf(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(node).overflowY)) return node;
  }
  return null;
}

export function useCardWindow(listRef: RefObject<HTMLElement>, count: number, pitch: number, overscan: number): CardWindow {
  const [range, setRange] = useState<CardWindow>({ start: 0, end: Math.min(count, FIRST_WINDOW) });

  useLayoutEffect(() => {
    const list = listRef.current;
    const scroller = list && scrollerOf(list);
    const show = (next: CardWindow) => setRange((now) => (now.start === next.start && now.end === next.end ? now : next));
    if (!list || !scroller) return show({ start: 0, end: count });

    const update = () => {
      const height = scroller.clientHeight;
      if (height === 0) return show({ start: 0, end: count });
      // Where the scroller's view begins, counted from the list's top.
      const top = scroller.getBoundingClientRect().top - list.getBoundingClientRect().top;
      show({
        start: Math.max(0, Math.min(count, Math.floor(top / pitch) - overscan)),
        end: Math.max(0, Math.min(count, Math.ceil((top + height) / pitch) + overscan)),
      });
    };
    update();
    scroller.addEventListener("scroll", update, { passive: true });
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(update);
    resized?.observe(scroller);
    return () => {
      scroller.removeEventListener("scroll", update);
      resized?.disconnect();
    };
  }, [listRef, count, pitch, overscan]);

  return { start: Math.min(range.start, count), end: Math.min(range.end, count) };
}
