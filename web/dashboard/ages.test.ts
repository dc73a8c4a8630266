import { describe, expect, it } from "vitest";

import { benchmarkAge, radarAge } from "./ages";

const NOW = Date.UTC(2026, 5, 15, 12);
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

describe("how long ago", () => {
  it.each([
    [30_000, "刚刚"],
    [MINUTE, "1分钟前"],
    [59 * MINUTE, "59分钟前"],
    [HOUR, "1小时前"],
    [23 * HOUR, "23小时前"],
    [DAY, "1天前"],
    [29 * DAY, "29天前"],
    [30 * DAY, "1个月前"],
    [400 * DAY, "13个月前"],
    [-HOUR, "刚刚"],
  ])("the radar writes %i ms as %s", (elapsed, text) => {
    expect(radarAge(NOW - elapsed, NOW)).toBe(text);
  });

  it.each([
    [NOW - 2 * HOUR, "今天"],
    [NOW - 30 * HOUR, "昨天"],
    [new Date(NOW - 5 * DAY).toISOString(), "5 天前"],
    [NOW - 65 * DAY, "2 个月前"],
    [NOW - 800 * DAY, "2 年前"],
    ["", undefined],
    ["not a date", undefined],
    [undefined, undefined],
  ])("a benchmark card writes %j as %s", (time, text) => {
    expect(benchmarkAge(time, NOW)).toBe(text);
  });
});
