import { describe, expect, it } from "vitest";

import {
  cesScore,
  collectDensity,
  commentDensity,
  fanRate,
  formatBriefLikes,
  formatCount,
  formatHeaderCount,
  formatHotRate,
  formatTimes,
  isHot,
  nextSort,
  publishDate,
  sortNotes,
  type ScoredNote,
} from "./scores";

describe("count formats", () => {
  it.each([
    [12345, "1.2w", "1.2万", "12.3k"],
    [10000, "1.0w", "1.0万", "10.0k"],
    [9999, "10.0k", "9999", "10.0k"],
    [2500, "2.5k", "2500", "2.5k"],
    [999, "999", "999", "999"],
    [0, "0", "0", "0"],
    [undefined, "0", "0", "0"],
  ])("%s → table %s, header %s, brief likes %s", (value, table, header, brief) => {
    expect(formatCount(value)).toBe(table);
    expect(formatHeaderCount(value)).toBe(header);
    expect(formatBriefLikes(value)).toBe(brief);
  });
});

describe("scores", () => {
  it.each([
    ["500/300/200/100 is CES 2000 and hot", [500, 300, 200, 100], 2000, true],
    ["99 shares is one short", [500, 300, 200, 99], 1996, false],
    ["missing counts count as 0", [undefined, 10, undefined, null], 10, false],
  ] as const)("%s", (_case, [likes, collects, comments, shares], ces, hot) => {
    expect(cesScore(likes, collects, comments, shares)).toBe(ces);
    expect(isHot(ces)).toBe(hot);
  });

  it.each([
    ["fan rate", fanRate(100, 50, 50, 4000), 0.05],
    ["fan rate without fans", fanRate(100, 50, 50, 0), 0],
    ["fan rate with missing fans", fanRate(100, 50, 50, undefined), 0],
    ["comment density", commentDensity(10, 100), 0.1],
    ["comment density without likes", commentDensity(10, 0), 0],
    ["collect density", collectDensity(30, 100), 0.3],
    ["collect density without likes", collectDensity(30, -1), 0],
  ])("%s", (_case, value, expected) => {
    expect(value).toBeCloseTo(expected);
  });

  it.each([
    [0, 0, "0%"],
    [1, 3, "33.3%"],
    [2, 2, "100.0%"],
  ])("hot rate %i of %i is %s", (hot, total, text) => {
    expect(formatHotRate(hot, total)).toBe(text);
  });

  it.each([
    [25.4, "25×"],
    [10, "10×"],
    [9.96, "10.0×"],
    [1, "1.0×"],
    [0.456, "0.46×"],
  ])("the vs-me ratio %s is written %s", (ratio, text) => {
    expect(formatTimes(ratio)).toBe(text);
  });

  it.each([
    ["2025-05-28T12:00:00.000Z", "2025-05-28"],
    ["", "—"],
    [undefined, "—"],
    [0, "—"],
  ])("the publish date of %j is %s", (value, text) => {
    expect(publishDate(value)).toBe(text);
  });
});

describe("sorting the note tables", () => {
  const note = (key: string, fields: Partial<ScoredNote>): ScoredNote => ({
    key, noteId: key, xsecToken: "", title: key, cover: "", type: "image", likes: 0, collects: 0, comments: 0, shares: 0, tags: [], author: "", fans: 0, ...fields,
  });
  const notes = [
    note("a", { likes: 100, comments: 50, fans: 1000, publishedAt: "2025-05-01" }),
    note("b", { likes: 900, collects: 10, fans: 100 }),
    note("c", { likes: 10, comments: 40, shares: 20, fans: 0, publishedAt: "2025-06-01" }),
  ];
  const keys = (field: Parameters<typeof nextSort>[1], order: "asc" | "desc") => sortNotes(notes, { field, order }).map((entry) => entry.key);

  it.each([
    ["ces", "desc", ["b", "a", "c"]],
    ["ces", "asc", ["c", "a", "b"]],
    ["comments", "desc", ["a", "c", "b"]],
    ["fan_rate", "desc", ["b", "a", "c"]],
    ["comment_density", "desc", ["c", "a", "b"]],
    // A note without a date counts as 0.
    ["published_at", "desc", ["c", "a", "b"]],
    ["published_at", "asc", ["b", "a", "c"]],
  ] as const)("by %s %s", (field, order, expected) => {
    expect(keys(field, order)).toEqual(expected);
  });

  it.each([
    ["the sorted column flips", { field: "ces", order: "desc" }, "ces", { field: "ces", order: "asc" }],
    ["and flips back", { field: "ces", order: "asc" }, "ces", { field: "ces", order: "desc" }],
    ["another column starts descending", { field: "ces", order: "asc" }, "likes", { field: "likes", order: "desc" }],
  ] as const)("%s", (_case, current, field, expected) => {
    expect(nextSort(current, field)).toEqual(expected);
  });
});
