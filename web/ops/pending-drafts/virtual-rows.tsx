// A long list that keeps only the rows in and near its own scroll area in the page. Every row has
// the same height, so rows are placed by their index and never measured, and each is laid out
// and painted on its own: a row coming into view leaves the others be. Each row's content is a
// stacking context (a painting layer) of its own inside the row's clip, so that the browser's
// moving paint window (its cull rect, which moves with the scroll every few hundred px) reaches
// the row, not what is painted in it: the content keeps its paint until it changes. The rows are
// painted in a stacking context of the list's own, so that a row added or dropped repaints the
// list, not the page.
import { type ReactNode, useLayoutEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";

import { ScrollArea } from "../../ui/scroll-area";
import { type Direction, type RowRange, type RowWindowShape, rowsInView, rowsNeed, rowsPast, sameRows, wantedRows } from "./row-window";

const SCROLL_HEIGHT = "min(70vh, 800px)";
// Before the box is measured: the rows of a tall view.
const FIRST_ROWS = 8;
const WINDOW: Omit<RowWindowShape, "rowHeight"> = { ahead: 5, behind: 2, low: 5 };
// An idle moment comes within this long even on a busy page.
const IDLE_LIMIT_MS = 200;
// Rows past the kept ones whose content is made ready (see `warmRow`) while the page is idle.
const WARM_AHEAD = 10;

export interface VirtualRowsProps<T> {
  items: readonly T[];
  /** A row's height, the gap below it included. */
  rowHeight: number;
  label: string;
  keyOf: (item: T) => string;
  renderRow: (item: T) => ReactNode;
  testId?: string;
  /**
   * Makes ready, while the page is idle, what a row not yet drawn will need once it is (its
   * pictures, say), so that it comes in complete and is not drawn again when they arrive.
   */
  warmRow?: (item: T) => void;
}

function whenIdle(run: () => void): () => void {
  if (typeof requestIdleCallback === "function") {
    const handle = requestIdleCallback(run, { timeout: IDLE_LIMIT_MS });
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(run, 0);
  return () => clearTimeout(handle);
}

// The rows kept for the box's view. A scroll that leaves rows in view undrawn draws them before
// its frame is painted; otherwise the rows ahead are topped up, and laid out, while the page is
// idle, so the frames of a steady scroll have only the painting of rows left to them; then what
// the rows past those will need is made ready.
function useRowWindow(boxRef: React.RefObject<HTMLElement>, count: number, rowHeight: number, warm?: (rows: RowRange) => void): RowRange {
  const [kept, setKept] = useState<RowRange>({ start: 0, end: Math.min(count, FIRST_ROWS) });
  const keptRef = useRef(kept);
  keptRef.current = kept;
  const warmRef = useRef(warm);
  warmRef.current = warm;

  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    const shape = { ...WINDOW, rowHeight };
    let direction: Direction = 1;
    let lastTop = box.scrollTop;
    let cancelIdle: (() => void) | null = null;
    let cancelWarm: (() => void) | null = null;

    const view = () => rowsInView(box.scrollTop, box.clientHeight, count, rowHeight);
    const keep = (next: RowRange) => {
      if (sameRows(keptRef.current, next)) return;
      keptRef.current = next;
      flushSync(() => setKept(next));
    };
    const warmAhead = () => {
      cancelWarm = null;
      warmRef.current?.(rowsPast(keptRef.current, direction, count, WARM_AHEAD));
    };
    const topUp = () => {
      cancelIdle = null;
      keep(wantedRows(view(), direction, count, shape));
      // Style and layout now, not in the next frame.
      void box.scrollHeight;
      warmAhead();
    };
    const check = () => {
      const top = box.scrollTop;
      if (top !== lastTop) direction = top > lastTop ? 1 : -1;
      lastTop = top;
      // Where nothing is laid out (a hidden page, a test's document) every row is drawn.
      if (box.clientHeight === 0) return keep({ start: 0, end: count });
      const shown = view();
      const need = rowsNeed(keptRef.current, shown, direction, count, shape);
      if (need === "now") {
        cancelIdle?.();
        cancelIdle = null;
        keep(wantedRows(shown, direction, count, shape));
      } else if (need === "idle" && !cancelIdle) {
        cancelIdle = whenIdle(topUp);
      }
    };

    check();
    cancelWarm = whenIdle(warmAhead);
    box.addEventListener("scroll", check, { passive: true });
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(check);
    resized?.observe(box);
    return () => {
      box.removeEventListener("scroll", check);
      resized?.disconnect();
      cancelIdle?.();
      cancelWarm?.();
    };
  }, [boxRef, count, rowHeight]);

  return { start: Math.min(kept.start, count), end: Math.min(kept.end, count) };
}

export function VirtualRows<T>({ items, rowHeight, label, keyOf, renderRow, testId, warmRow }: VirtualRowsProps<T>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const itemsRef = useRef(items);
  itemsRef.current = items;
  const warm =
    warmRow &&
    ((rows: RowRange) => {
      for (const item of itemsRef.current.slice(rows.start, rows.end)) warmRow(item);
    });
  const { start, end } = useRowWindow(scrollRef, items.length, rowHeight, warm);

  return (
    // An opaque scroller is scrolled by the compositor; a transparent one is painted again each frame.
    <ScrollArea ref={scrollRef} data-testid={testId} className="-mx-1 bg-background px-1" style={{ height: SCROLL_HEIGHT }}>
      <ul aria-label={label} className="relative isolate w-full" style={{ height: items.length * rowHeight }}>
        {items.slice(start, end).map((item, offset) => {
          const index = start + offset;
          return (
            <li
              key={keyOf(item)}
              aria-posinset={index + 1}
              aria-setsize={items.length}
              className="absolute left-0 w-full [contain:strict] *:isolate"
              style={{ height: rowHeight, top: index * rowHeight }}
            >
              {renderRow(item)}
            </li>
          );
        })}
      </ul>
    </ScrollArea>
  );
}
