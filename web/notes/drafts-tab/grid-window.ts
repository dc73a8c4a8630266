// Which cards of a long grid to draw: the rows in view of the scrolling box and a few more on either
// side; the rows above and below stand in as padding, so the scrollbar tells the whole grid. Every
// card has the same height, so nothing is measured but the box.
import { useLayoutEffect, useState, type RefObject } from "react";
import { flushSync } from "react-dom";

export interface GridShape {
  /** The narrowest a card may be; the columns are as many as fit. */
  minColumnWidth: number;
  rowHeight: number;
  gap: number;
  overscanRows: number;
}

export interface GridView {
  /** The grid's width. */
  width: number;
  /** Where the box's view begins, counted from the grid's top (negative while the grid is below it). */
  top: number;
  /** The height of the box's view. */
  height: number;
}

export interface GridWindow {
  columns: number;
  /** The cards drawn are [start, end). */
  start: number;
  end: number;
  padTop: number;
  padBottom: number;
}

export function columnsFor(width: number, { minColumnWidth, gap }: Pick<GridShape, "minColumnWidth" | "gap">): number {
  return Math.max(1, Math.floor((width + gap) / (minColumnWidth + gap)));
}

export function gridWindow(count: number, view: GridView, shape: GridShape): GridWindow {
  const columns = columnsFor(view.width, shape);
  const rows = Math.ceil(count / columns);
  const pitch = shape.rowHeight + shape.gap;
  const firstRow = Math.max(0, Math.min(rows, Math.floor(view.top / pitch) - shape.overscanRows));
  const lastRow = Math.max(firstRow, Math.min(rows, Math.ceil((view.top + view.height) / pitch) + shape.overscanRows));
  return {
    columns,
    start: firstRow * columns,
    end: Math.min(count, lastRow * columns),
    padTop: firstRow * pitch,
    padBottom: (rows - lastRow) * pitch,
  };
}

// Before the first measurement: enough rows for a tall window, one column.
const FIRST_VIEW: GridView = { width: 0, top: 0, height: 1200 };

function scrollerOf(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(node).overflowY)) return node;
  }
  return null;
}

const UNLAID: GridView = { width: 0, top: 0, height: 0 };

const sameView = (a: GridView, b: GridView) => a.width === b.width && a.top === b.top && a.height === b.height;

export function useGridWindow(gridRef: RefObject<HTMLElement>, count: number, shape: GridShape): GridWindow {
  const [view, setView] = useState<GridView>(FIRST_VIEW);
  const { minColumnWidth, rowHeight, gap, overscanRows } = shape;

  useLayoutEffect(() => {
    const grid = gridRef.current;
    const scroller = grid && scrollerOf(grid);
    const show = (next: GridView) => setView((now) => (sameView(now, next) ? now : next));
    if (!grid || !scroller) return show(UNLAID);
    const measure = (): GridView => ({
      width: grid.clientWidth,
      top: scroller.getBoundingClientRect().top - grid.getBoundingClientRect().top,
      height: scroller.clientHeight,
    });
    show(measure());
    // The cards that scroll into view are drawn before the frame that shows them is painted.
    const onScroll = () => flushSync(() => show(measure()));
    scroller.addEventListener("scroll", onScroll, { passive: true });
    const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => show(measure()));
    resized?.observe(scroller);
    resized?.observe(grid);
    return () => {
      scroller.removeEventListener("scroll", onScroll);
      resized?.disconnect();
    };
  }, [gridRef, count]);

  // Where nothing is laid out (a hidden tab, a test's document) every card is drawn.
  if (view.height === 0) return { columns: 1, start: 0, end: count, padTop: 0, padBottom: 0 };
  return gridWindow(count, view, { minColumnWidth, rowHeight, gap, overscanRows });
}
