import { describe, expect, it } from "vitest";

import { columnsFor, gridWindow } from "./grid-window";

// Cards at least 200 wide, 100 tall, 10 apart, one row of overscan: a row every 110 px.
const SHAPE = { minColumnWidth: 200, rowHeight: 100, gap: 10, overscanRows: 1 };

describe("columnsFor", () => {
  it.each([
    [0, 1],
    [199, 1],
    [410, 2],
    [409, 1],
    [1050, 5],
  ])("a grid %d wide has %d columns", (width, columns) => {
    expect(columnsFor(width, SHAPE)).toBe(columns);
  });
});

describe("gridWindow", () => {
  it.each([
    // 2,000 cards in 4 columns make 500 rows (55,000 px).
    ["the top", 2000, { width: 830, top: 0, height: 330 }, { columns: 4, start: 0, end: 16, padTop: 0, padBottom: 496 * 110 }],
    ["the middle", 2000, { width: 830, top: 1100, height: 330 }, { columns: 4, start: 36, end: 56, padTop: 9 * 110, padBottom: 486 * 110 }],
    ["the end", 2000, { width: 830, top: 55_000 - 330, height: 330 }, { columns: 4, start: 1984, end: 2000, padTop: 496 * 110, padBottom: 0 }],
    ["a last row not full", 10, { width: 830, top: 0, height: 1000 }, { columns: 4, start: 0, end: 10, padTop: 0, padBottom: 0 }],
    ["a grid still below the view", 100, { width: 830, top: -500, height: 330 }, { columns: 4, start: 0, end: 0, padTop: 0, padBottom: 25 * 110 }],
    ["nothing to draw", 0, { width: 830, top: 0, height: 330 }, { columns: 4, start: 0, end: 0, padTop: 0, padBottom: 0 }],
  ])("at %s", (_case, count, view, expected) => {
    const window = gridWindow(count, view, SHAPE);
    expect(window).toEqual(expected);
    // The drawn rows and the padding together always make the whole grid's height.
    const rows = Math.ceil(count / expected.columns);
    expect(window.padTop + window.padBottom + Math.ceil((window.end - window.start) / expected.columns) * 110).toBe(rows * 110);
  });
});
