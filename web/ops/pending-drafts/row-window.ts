// Which rows of a long list of equal rows to keep in the page. The rows in view are always there;
// a few more wait ahead in the direction of scrolling and fewer behind. The rows ahead are topped
// up while the page is idle, so that a scroll frame mostly has nothing to draw but what is there
// already; only a view that runs past them (a jump, a fling) draws at once.

export interface RowRange {
  /** The rows are [start, end). */
  start: number;
  end: number;
}

export interface RowWindowShape {
  rowHeight: number;
  /** Rows kept ahead of the view, in the direction of scrolling. */
  ahead: number;
  /** Rows kept behind it. */
  behind: number;
  /** Fewer rows ahead than this, and they are topped up when the page is next idle. */
  low: number;
}

export type Direction = 1 | -1;

/** The rows at least partly inside a view of `height` px starting `top` px down the list. */
export function rowsInView(top: number, height: number, count: number, rowHeight: number): RowRange {
  const start = Math.max(0, Math.min(count, Math.floor(top / rowHeight)));
  const end = Math.max(start, Math.min(count, Math.ceil((top + height) / rowHeight)));
  return { start, end };
}

/** The rows to keep for a view: `ahead` past it in the direction of scrolling, `behind` before it. */
export function wantedRows(view: RowRange, direction: Direction, count: number, shape: RowWindowShape): RowRange {
  const above = direction > 0 ? shape.behind : shape.ahead;
  const below = direction > 0 ? shape.ahead : shape.behind;
  return { start: Math.max(0, view.start - above), end: Math.min(count, view.end + below) };
}

/**
 * What the kept rows need for a view: "now" when a row in view is missing, "idle" when fewer than
 * `low` rows (or all there are) wait ahead; else nothing.
 */
export function rowsNeed(kept: RowRange, view: RowRange, direction: Direction, count: number, shape: RowWindowShape): "now" | "idle" | null {
  if (view.start < kept.start || view.end > kept.end) return "now";
  const waiting = direction > 0 ? kept.end - view.end : view.start - kept.start;
  const there = direction > 0 ? count - view.end : view.start;
  return waiting < Math.min(shape.low, there) ? "idle" : null;
}

/** The `rows` rows past the kept ones in the direction of scrolling: the next to be drawn. */
export function rowsPast(kept: RowRange, direction: Direction, count: number, rows: number): RowRange {
  return direction > 0 ? { start: kept.end, end: Math.min(count, kept.end + rows) } : { start: Math.max(0, kept.start - rows), end: kept.start };
}

export const sameRows = (a: RowRange, b: RowRange) => a.start === b.start && a.end === b.end;
