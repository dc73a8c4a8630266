// Which rows of a tree to draw: those that meet its scrolling box, plus a margin, measured on
// every commit, scroll and resize. A row pressed by the mouse stays drawn until the button is
// released, so a drag that scrolls its row away keeps the row's listeners.
import { createContext, useCallback, useContext, useEffect, useLayoutEffect, useRef, useState, type MouseEvent, type RefObject } from "react";
import { flushSync } from "react-dom";

/** Every row of the tree is this tall (`h-7`). */
export const ROW_HEIGHT_PX = 28;
/** Rows drawn beyond each edge of the box. */
export const OVERSCAN_ROWS = 10;

/**
 * The box the trees scroll in. Undefined outside any such box: every row is drawn; null while the
 * box is not mounted yet.
 */
export const TreeScrollerContext = createContext<HTMLElement | null | undefined>(undefined);

/**
 * Rows in view, counted from the tree's top (they may lie before or beyond it); `held` is the
 * path of a pressed row. Null when the box has no layout (not shown, or no layout engine).
 */
export type RowView = { first: number; last: number; held: string | null } | null;

// Until the first measurement (before the first paint) the top of the tree is taken to be in view.
const BEFORE_LAYOUT: RowView = { first: 0, last: 40, held: null };

const sameView = (a: RowView, b: RowView) =>
  a === b || (a !== null && b !== null && a.first === b.first && a.last === b.last && a.held === b.held);

function viewOf(scroller: HTMLElement, tree: HTMLElement, held: string | null): RowView {
  const height = scroller.clientHeight;
  if (height === 0) return null;
  const top = scroller.getBoundingClientRect().top + scroller.clientTop - tree.getBoundingClientRect().top;
  return { first: Math.floor(top / ROW_HEIGHT_PX), last: Math.ceil((top + height) / ROW_HEIGHT_PX), held };
}

/** The rows to draw, `[start, end)` of `count`: those in view and the margin around them. */
export function rowRange(view: RowView, count: number) {
  if (view === null) return { start: 0, end: count };
  const start = Math.min(Math.max(view.first - OVERSCAN_ROWS, 0), count);
  const end = Math.min(Math.max(view.last + OVERSCAN_ROWS, start), count);
  return { start, end };
}

export function useRowWindow(tree: RefObject<HTMLElement>) {
  const scroller = useContext(TreeScrollerContext);
  const [view, setView] = useState<RowView>(scroller === undefined ? null : BEFORE_LAYOUT);
  const shown = useRef(view);
  const pressed = useRef<string | null>(null);

  const show = useCallback((next: RowView, sync: boolean) => {
    if (sameView(shown.current, next)) return;
    shown.current = next;
    // From scroll and resize callbacks the new rows are drawn before the frame is painted.
    if (sync) flushSync(() => setView(next));
    else setView(next);
  }, []);

  const measure = useCallback(
    (sync: boolean) => {
      if (!scroller || !tree.current) return;
      show(viewOf(scroller, tree.current, pressed.current), sync);
    },
    [scroller, show, tree],
  );

  // On every commit: this tree's rows, or the blocks above it, may have changed.
  useLayoutEffect(() => measure(false));

  useEffect(() => {
    if (!scroller) return;
    const onScroll = () => measure(true);
    scroller.addEventListener("scroll", onScroll, { passive: true });
    const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => measure(true));
    resizes?.observe(scroller);
    return () => {
      scroller.removeEventListener("scroll", onScroll);
      resizes?.disconnect();
    };
  }, [measure, scroller]);

  const release = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => {
    // After the release's own listeners and its click have run: the row ends its drag first.
    const onUp = () => {
      clearTimeout(release.current);
      release.current = setTimeout(() => {
        pressed.current = null;
        const current = shown.current;
        if (current?.held) show({ ...current, held: null }, false);
      });
    };
    document.addEventListener("mouseup", onUp);
    return () => {
      document.removeEventListener("mouseup", onUp);
      clearTimeout(release.current);
    };
  }, [show]);

  const onMouseDown = useCallback((event: MouseEvent) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    clearTimeout(release.current);
    pressed.current = event.target.closest("[role=treeitem]")?.getAttribute("data-path") ?? null;
  }, []);

  return { view, onMouseDown };
}
