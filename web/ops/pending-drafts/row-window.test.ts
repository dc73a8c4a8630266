import { describe, expect, it } from "vitest";

import { type Direction, type RowRange, rowsInView, rowsNeed, rowsPast, wantedRows } from "./row-window";

const SHAPE = { rowHeight: 100, ahead: 5, behind: 2, low: 3 };
const rows = (start: number, end: number): RowRange => ({ start, end });

describe("the rows in view", () => {
  it.each([
    { top: 0, height: 350, count: 100, view: rows(0, 4) },
    { top: 250, height: 300, count: 100, view: rows(2, 6) },
    { top: 300, height: 300, count: 100, view: rows(3, 6) },
    { top: 9_800, height: 500, count: 100, view: rows(98, 100) },
    { top: 0, height: 500, count: 0, view: rows(0, 0) },
  ])("$top px down a view of $height px over $count rows: $view.start..$view.end", ({ top, height, count, view }) => {
    expect(rowsInView(top, height, count, SHAPE.rowHeight)).toEqual(view);
  });
});

describe("the rows kept for a view", () => {
  it.each<{ view: RowRange; direction: Direction; count: number; kept: RowRange }>([
    { view: rows(10, 14), direction: 1, count: 100, kept: rows(8, 19) },
    { view: rows(10, 14), direction: -1, count: 100, kept: rows(5, 16) },
    { view: rows(0, 4), direction: -1, count: 100, kept: rows(0, 6) },
    { view: rows(96, 100), direction: 1, count: 100, kept: rows(94, 100) },
  ])("$view.start..$view.end scrolling $direction keeps $kept.start..$kept.end", ({ view, direction, count, kept }) => {
    expect(wantedRows(view, direction, count, SHAPE)).toEqual(kept);
  });
});

describe("what the kept rows need", () => {
  it.each<{ case: string; kept: RowRange; view: RowRange; direction: Direction; need: "now" | "idle" | null }>([
    { case: "enough rows wait ahead", kept: rows(8, 19), view: rows(10, 14), direction: 1, need: null },
    { case: "fewer than three wait ahead", kept: rows(8, 19), view: rows(13, 17), direction: 1, need: "idle" },
    { case: "the rows ahead are few going up", kept: rows(8, 19), view: rows(10, 14), direction: -1, need: "idle" },
    { case: "a row in view is missing below", kept: rows(8, 19), view: rows(17, 21), direction: 1, need: "now" },
    { case: "a row in view is missing above", kept: rows(8, 19), view: rows(6, 10), direction: -1, need: "now" },
    { case: "a jump far down", kept: rows(0, 9), view: rows(500, 504), direction: 1, need: "now" },
    { case: "the list ends right after the view", kept: rows(94, 100), view: rows(98, 100), direction: 1, need: null },
    { case: "the list begins right above the view", kept: rows(0, 9), view: rows(1, 5), direction: -1, need: null },
  ])("$case: $need", ({ kept, view, direction, need }) => {
    expect(rowsNeed(kept, view, direction, 100, SHAPE)).toBe(need);
  });
});

describe("the rows past the kept ones", () => {
  it.each<{ kept: RowRange; direction: Direction; past: RowRange }>([
    { kept: rows(8, 19), direction: 1, past: rows(19, 29) },
    { kept: rows(8, 19), direction: -1, past: rows(0, 8) },
    { kept: rows(85, 95), direction: 1, past: rows(95, 100) },
    { kept: rows(94, 100), direction: 1, past: rows(100, 100) },
    { kept: rows(0, 9), direction: -1, past: rows(0, 0) },
  ])("$kept.start..$kept.end scrolling $direction: $past.start..$past.end", ({ kept, direction, past }) => {
    expect(rowsPast(kept, direction, 100, 10)).toEqual(past);
  });
});
