import { describe, expect, it } from "vitest";

import type { CollectProgressEvent } from "../../lib/xiaohongshu-api";
import { applyProgress, belongsTo, filledPercent, latestTitle, type LiveRows, NO_LIVE_ROWS } from "./live-rows";

const collected = (noteIndex: number, title: string, keyword = "露营"): CollectProgressEvent => ({
  type: "note_collected",
  keyword,
  noteIndex,
  noteTotal: 3,
  note: { note_id: `n${noteIndex}`, title, cover_url: "", likes: 10 * noteIndex, collects: 1, comments: 2, content_type: noteIndex === 2 ? "video" : "normal", author_name: "小鹿" },
});

function run(events: CollectProgressEvent[], keyword = "露营") {
  let live: LiveRows = NO_LIVE_ROWS;
  const statuses: string[] = [];
  for (const event of events) {
    const step = applyProgress(live, event, keyword);
    live = step.live;
    if (step.status !== undefined) statuses.push(step.status);
  }
  return { live, statuses, states: live.rows.map((row) => (row.state === "collected" ? row.note.title : row.state)) };
}

describe("which events fill the live rows", () => {
  it.each([
    ["the searched keyword", "露营", true],
    ["the keyword with spaces around", " 露营 ", true],
    ["no keyword", undefined, true],
    ["an empty keyword", "", true],
    ["another search", "露营装备", false],
    ["a blogger's notes", "profile:5f01", false],
  ])("%s", (_case, keyword, expected) => expect(belongsTo({ type: "note_collected", keyword }, "露营")).toBe(expected));
});

describe("the live rows of a collection", () => {
  it("fills placeholders in place, appends notes past them, and marks loading and skipped rows", () => {
    const { states, statuses } = run([
      { type: "batch_start", keyword: "露营", noteTotal: 3 },
      { type: "note_collecting", keyword: "露营", noteIndex: 1, noteTotal: 3 },
      collected(1, "一二三四五六七八九十一二三四五六七八九十多出来的字"),
      { type: "note_skipped", keyword: "露营", noteIndex: 2, noteTotal: 3 },
      collected(4, ""),
      collected(5, "第五条"),
      { type: "batch_done", keyword: "露营", totalCollected: 3 },
    ]);
    expect(states).toEqual(["一二三四五六七八九十一二三四五六七八九十多出来的字", "skipped", "waiting", "", "第五条"]);
    expect(statuses).toEqual([
      "搜索完成，开始采集 3 条笔记...",
      "采集中 1/3 ...",
      "已采集 1/3: 一二三四五六七八九十一二三四五六七八九十",
      "已采集 4/3: ...",
      "已采集 5/3: 第五条",
      "采集完成 · 3 条",
    ]);
  });

  it("leaves the rows alone for another keyword's batch", () => {
    const { states } = run([
      { type: "batch_start", keyword: "露营", noteTotal: 2 },
      { type: "batch_start", keyword: "profile:5f01", noteTotal: 6 },
      collected(1, "别人的", "profile:5f01"),
      collected(1, "自己的"),
    ]);
    expect(states).toEqual(["自己的", "waiting"]);
  });

  it("without a told total says ? and counts the shown rows from nothing", () => {
    const { statuses, live } = run([
      { type: "note_collecting", keyword: "露营", noteIndex: 1 },
      { ...collected(1, "第一条"), noteTotal: undefined },
      { type: "batch_done", keyword: "露营" },
    ]);
    expect(statuses).toEqual(["采集中 1/? ...", "已采集 1/?: 第一条", "采集完成 · 0 条"]);
    expect(live.rows).toHaveLength(1);
  });

  it.each([
    ["no rows yet: against the count asked for", [], 20, 0],
    ["one of four rows", [collected(1, "a")], 20, 25],
    ["more notes than placeholders stay at 100", [collected(1, "a"), collected(2, "b"), collected(3, "c"), collected(4, "d")], 20, 100],
  ])("%s", (_case, extra, requested, expected) => {
    const { live } = run([{ type: "batch_start", keyword: "露营", noteTotal: extra.length > 1 ? 3 : 4 }, ...extra]);
    expect(filledPercent(extra.length === 0 ? NO_LIVE_ROWS : live, requested)).toBe(expected);
  });

  it("names the title collected last", () => {
    expect(latestTitle(run([{ type: "batch_start", keyword: "露营", noteTotal: 3 }, collected(2, "第二"), collected(1, "第一")]).live)).toBe("第一");
    expect(latestTitle(NO_LIVE_ROWS)).toBeNull();
  });
});
