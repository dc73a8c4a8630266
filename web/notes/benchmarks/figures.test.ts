import { describe, expect, it } from "vitest";

import { formatCount, formatDuration, formatFigure, relativeAge, shareFigure } from "./figures";

describe("figures", () => {
  it.each([
    [undefined, "—", "0"],
    [null, "—", "0"],
    [Number.NaN, "—", "0"],
    [0, "—", "0"],
    [7, "7", "7"],
    [999, "999", "999"],
    [1000, "1.0k", "1.0k"],
    [1520, "1.5k", "1.5k"],
    [9999, "10.0k", "10.0k"],
    [10000, "1.0w", "1.0w"],
    [12345, "1.2w", "1.2w"],
    [523000, "52.3w", "52.3w"],
  ])("%s is %s in a benchmark row and %s in the note detail", (value, figure, count) => {
    expect(formatFigure(value)).toBe(figure);
    expect(formatCount(value)).toBe(count);
  });
});

describe("relative age", () => {
  const now = Date.UTC(2026, 2, 1, 12, 0, 0);
  const daysAgo = (days: number) => now - days * 24 * 3600 * 1000;

  it.each([
    ["no time", undefined, "—"],
    ["zero", 0, "—"],
    ["a minute ahead", now + 60_000, "—"],
    ["just now", now, "今天"],
    ["23 hours ago", now - 23 * 3600 * 1000, "今天"],
    ["one day ago", daysAgo(1), "昨天"],
    ["two days ago", daysAgo(2), "2 天前"],
    ["29 days ago", daysAgo(29), "29 天前"],
    ["30 days ago", daysAgo(30), "1 月前"],
    ["364 days ago", daysAgo(364), "12 月前"],
    ["365 days ago", daysAgo(365), "1 年前"],
    ["800 days ago", daysAgo(800), "2 年前"],
    ["three days ago in seconds", Math.floor(daysAgo(3) / 1000), "3 天前"],
    ["a future time in seconds", Math.floor((now + 3600_000) / 1000), "—"],
    // 10^12 itself is read as seconds: a time far in the future.
    ["exactly 10^12", 1e12, "—"],
    ["just above 10^12, in milliseconds (September 2001)", 1e12 + 1, "24 年前"],
  ])("%s", (_case, time, expected) => expect(relativeAge(time, now)).toBe(expected));
});

describe("video length and the share figure", () => {
  it.each([
    [0, "0:00"],
    [58, "0:58"],
    [61, "1:01"],
    [3600, "60:00"],
  ])("%s s is %s", (seconds, text) => expect(formatDuration(seconds)).toBe(text));

  const title = "采集列表层未返分享量, 需补抓详情才有真值";
  it.each([
    ["no shares beside other counts", { shareCount: 0, likes: 5, collects: 0, comments: 0 }, { text: "—", title }],
    ["no counts at all", { shareCount: 0, likes: 0, collects: 0, comments: 0 }, { text: "0" }],
    ["known shares", { shareCount: 41, likes: 1520, collects: 830, comments: 96 }, { text: "41" }],
    ["many shares", { shareCount: 12000, likes: 1, collects: 0, comments: 0 }, { text: "1.2w" }],
  ])("%s", (_case, counts, expected) => expect(shareFigure(counts)).toEqual(expected));
});
