import { describe, expect, it } from "vitest";

import type { AccountSyncConfig } from "../../lib/xiaohongshu-api";
import { creditText, lastWeek, pickSelection, planLabel, syncDue, tileCount, usageBar } from "./panel-figures";

const HOUR = 3600_000;
const NOW = Date.parse("2025-06-10T12:00:00Z");

describe("usage bars", () => {
  it.each([
    [0, 0, "calm"],
    [50, 50, "calm"],
    [50.5, 50.5, "warning"],
    [80, 80, "warning"],
    [80.5, 80.5, "danger"],
    [150, 100, "danger"],
    ["95", 95, "danger"],
    [undefined, 0, "calm"],
    ["n/a", 0, "calm"],
  ])("%s %% fills %s %% in the %s colour", (percent, width, tone) => {
    expect(usageBar(percent)).toEqual({ width, tone });
  });
});

describe("credit amounts", () => {
  it.each([
    [12.5, "12.50积分"],
    ["12.5", "12.50积分"],
    [0, "0.00积分"],
    ["abc", "0.00积分"],
    ["", "0.00积分"],
    [undefined, "0.00积分"],
    [null, "0.00积分"],
  ])("%j shows as %s", (value, shown) => {
    expect(creditText(value)).toBe(shown);
  });
});

describe("plan badge", () => {
  it.each([
    ["unlimited", "无限版"],
    ["monthly", "月度版"],
    ["total", "累计版"],
    ["trial", "内测版"],
    ["", "内测版"],
    ["toString", "内测版"],
    [undefined, "内测版"],
  ])("%s is %s", (quotaType, label) => {
    expect(planLabel(quotaType)).toBe(label);
  });
});

describe("tile counts", () => {
  it.each([
    [undefined, "—"],
    ["many", "—"],
    [0, "0"],
    [999, "999"],
    [1000, "1.0k"],
    [9999, "10.0k"],
    [10_000, "1.0w"],
    [123_456, "12.3w"],
    ["2500", "2.5k"],
  ])("%j shows as %s", (value, shown) => {
    expect(tileCount(value)).toBe(shown);
  });
});

describe("the last seven days", () => {
  it("counts the feeds published within 168 hours, in seconds, milliseconds or date texts, and sums their likes", () => {
    const feeds = [
      { publishedAt: NOW - 2 * HOUR, likes: 10 },
      { publishedAt: Math.floor((NOW - 100 * HOUR) / 1000), likes: "5" },
      { publishedAt: new Date(NOW - 167 * HOUR).toISOString(), likes: "lots" },
      { publishedAt: NOW - 169 * HOUR, likes: 1000 },
      { likes: 1000 },
    ];
    expect(lastWeek(feeds, NOW)).toEqual({ count: 3, likes: 15 });
    expect(lastWeek(undefined, NOW)).toEqual({ count: 0, likes: 0 });
  });
});

describe("which account is shown", () => {
  const accounts = [{ userId: "a" }, { userId: "b" }];
  it.each([
    ["the active one", "b", "a", "b"],
    ["the previous one when the active one is not listed", "gone", "b", "b"],
    ["the first when neither is listed", undefined, "gone", "a"],
  ])("%s", (_case, active, previous, shown) => {
    expect(pickSelection(accounts, active, previous)).toBe(shown);
  });

  it("none for an empty list", () => {
    expect(pickSelection([], "a", "a")).toBeUndefined();
  });
});

describe("automatic sync", () => {
  const config = (sync_interval_hours: number, last_sync_at: string | null): AccountSyncConfig => ({
    user_id: "a",
    sync_interval_hours,
    last_sync_at,
  });
  const ago = (hours: number) => new Date(NOW - hours * HOUR).toISOString();
  it.each([
    ["72 h, last 73 h ago", config(72, ago(73)), true],
    ["72 h, last 71 h ago", config(72, ago(71)), false],
    ["72 h, never synced", config(72, null), true],
    ["interval 0, never synced", config(0, null), false],
    ["interval 0, last a year ago", config(0, ago(24 * 365)), false],
    ["no configuration", undefined, false],
  ])("%s: %s", (_case, entry, due) => {
    expect(syncDue(entry, NOW)).toBe(due);
  });
});
