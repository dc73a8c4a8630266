import { describe, expect, it } from "vitest";

import { shownTags, statusBadge, updatedText } from "./card-text";

describe("a card's words about its draft", () => {
  it.each([
    ["draft", "草稿"],
    ["published", "已发布"],
    ["failed", "失败"],
    ["scheduled", "定时"],
    ["archived", "草稿"],
  ])("status %s shows the badge %s", (status, label) => {
    expect(statusBadge(status).label).toBe(label);
  });

  it.each([
    [new Date(2026, 2, 1, 16, 5).toISOString(), "3月1日 16:05"],
    [new Date(2026, 11, 31, 9, 0).toISOString(), "12月31日 09:00"],
    ["", ""],
    ["昨天", ""],
  ])("updated %j reads %j", (time, text) => {
    expect(updatedText(time)).toBe(text);
  });

  it.each([
    [[], [], 0],
    [["a", "b", "c"], ["a", "b", "c"], 0],
    [["a", "b", "c", "d", "e"], ["a", "b", "c"], 2],
  ])("tags %j show %j and +%d", (tags, shown, more) => {
    expect(shownTags(tags)).toEqual({ shown, more });
  });
});
