import { describe, expect, it } from "vitest";

import { dailyMemoryDate, intervalChangedText, isReversed, lastSyncText, splitTags, withFromDate, withToDate } from "./memory-rules";

describe("splitTags", () => {
  it.each([
    ["偏好,选题", ["偏好", "选题"]],
    ["偏好，选题", ["偏好", "选题"]],
    ["偏好 选题\t复盘\n爆款", ["偏好", "选题", "复盘", "爆款"]],
    [" ,，偏好,, ，选题 ", ["偏好", "选题"]],
    ["", []],
    ["  ", []],
  ])("%j gives %j", (text, tags) => {
    expect(splitTags(text)).toEqual(tags);
  });
});

describe("dailyMemoryDate", () => {
  it.each([
    ["## 📅 2025-03-02\n\n用户偏爱早八通勤话题", "2025-03-02"],
    ["## 📅 2025-03-02 补记", "2025-03-02"],
    ["## 主题：通勤穿搭\n\n## 📅 2025-03-02", null],
    ["## 📅 3月2日", null],
    ["## 📅 2025-3-2", null],
    ["# 📅 2025-03-02", null],
    [" ## 📅 2025-03-02", null],
    ["普通记忆", null],
  ])("%j → %s", (entry, date) => {
    expect(dailyMemoryDate(entry)).toBe(date);
  });
});

describe("the date filter", () => {
  it.each([
    ["a to-date before the from-date is not taken", { from: "2025-02-01", to: "2025-02-10" }, "2025-01-01", { from: "2025-02-01", to: "2025-02-10" }],
    ["a to-date after the from-date is taken", { from: "2025-02-01", to: "" }, "2025-02-05", { from: "2025-02-01", to: "2025-02-05" }],
    ["the same day is taken", { from: "2025-02-01", to: "" }, "2025-02-01", { from: "2025-02-01", to: "2025-02-01" }],
    ["any to-date without a from-date", { from: "", to: "" }, "2025-01-01", { from: "", to: "2025-01-01" }],
    ["clearing the to-date", { from: "2025-02-01", to: "2025-02-10" }, "", { from: "2025-02-01", to: "" }],
  ])("%s", (_case, range, to, next) => {
    expect(withToDate(range, to)).toEqual(next);
  });

  it("marks a from-date set after the to-date as reversed", () => {
    const range = withFromDate({ from: "", to: "2025-01-01" }, "2025-02-01");
    expect(range).toEqual({ from: "2025-02-01", to: "2025-01-01" });
    expect(isReversed(range)).toBe(true);
    expect(isReversed({ from: "2025-01-01", to: "" })).toBe(false);
  });
});

describe("sync interval texts", () => {
  it.each([
    [0, "已关闭自动同步"],
    [6, "自动同步周期已改为 6 小时"],
    [24, "自动同步周期已改为 24 小时"],
    [72, "自动同步周期已改为 3 天"],
    [168, "自动同步周期已改为 7 天"],
  ])("%d hours: %s", (hours, text) => {
    expect(intervalChangedText(hours)).toBe(text);
  });

  it.each([
    [null, "从未同步"],
    ["", "从未同步"],
    ["not a date", "从未同步"],
  ])("a last sync of %j reads %s", (at, text) => {
    expect(lastSyncText(at)).toBe(text);
  });

  it("shows month, day, hour and minute with two digits each", () => {
    const at = new Date(2025, 2, 5, 7, 4).toISOString();
    expect(lastSyncText(at)).toMatch(/^上次同步 03\/05 07:04$/);
  });
});
