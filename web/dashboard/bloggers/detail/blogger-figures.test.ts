import { describe, expect, it } from "vitest";

import type { NoteCesRow, WeeklySnapshot } from "../../../lib/xiaohongshu-api";
import {
  cesBadge,
  chartValueLabel,
  contentOverview,
  likeTrend,
  newestFirst,
  noteTime,
  recentActivity,
  sampleVerdict,
  analysisSample,
  topTags,
  toDetailNotes,
  weekLabel,
  weeklyGrowth,
  worksMatrix,
  type DetailNote,
} from "./blogger-figures";
import { reportAddress } from "./detail-sections";
import { drawnWeekLabels } from "./growth-chart";

const DAY = 24 * 60 * 60 * 1000;
const NOW = Date.UTC(2026, 2, 1, 12);

const note = (id: string, fields: Partial<DetailNote> = {}): DetailNote => ({
  id, title: id, cover: "", type: "normal", likes: 0, collects: 0, comments: 0, shares: 0, tags: [], description: "", xsecToken: "", ...fields,
});
const ces = (tier: NoteCesRow["ces_tier"], archetype: string, total = 0): NoteCesRow => ({ note_id: `${tier}${archetype}`, ces_tier: tier, archetype, ces_total: total });
const snapshot = (week_key: string, fans: number, interactions = 0): WeeklySnapshot => ({ week_key, fans, interactions });

describe("content overview", () => {
  const notes = [note("a", { likes: 100, collects: 20, comments: 5, shares: 5, type: "video" }), note("b", { likes: 50, collects: 10, comments: 3, shares: 1 })];

  it.each([
    ["from 1,000 fans", 1000, "9.70%"],
    ["below 1,000 fans", 999, "—"],
    ["without fans", 0, "—"],
  ])("互动率 %s", (_case, fans, expected) => {
    expect(contentOverview(notes, fans).engagement).toBe(expected);
  });

  it("counts images and videos and rounds the means", () => {
    expect(contentOverview(notes, 5000)).toMatchObject({ total: 2, images: 1, videos: 1, likes: 75, collects: 15, comments: 4, shares: 3 });
    expect(contentOverview([], 5000).engagement).toBe("—");
  });
});

describe("reading the service's feeds", () => {
  it("takes noteId for a missing id, image as the default type, and the content as description", () => {
    const [first, second] = toDetailNotes([
      { noteId: "n1", title: "t", likes: "12", tags: '["a"," b "]', content: "正文" } as never,
      { id: "n2", type: "video", tags: "{not json" as never },
      { title: "无 id 的笔记" },
    ]);
    expect(first).toMatchObject({ id: "n1", type: "image", likes: 12, tags: ["a", "b"], description: "正文" });
    expect(second).toMatchObject({ id: "n2", type: "video", tags: [] });
  });
});

describe("works matrix", () => {
  it("orders groups by S + A, then by size", () => {
    const rows = [ces("B", "稳定款"), ces("B", "稳定款"), ces("B", "稳定款"), ces("C", "暗坑款"), ces("A", "潜力款"), ces("S", "爆款"), ces("S", "爆款"), ces("C", "流量不足款"), ces("C", "流量不足款")];
    expect(worksMatrix(rows)).toEqual([
      { archetype: "爆款", total: 2, s: 2, a: 0 },
      { archetype: "潜力款", total: 1, s: 0, a: 1 },
      { archetype: "稳定款", total: 3, s: 0, a: 0 },
      { archetype: "流量不足款", total: 2, s: 0, a: 0 },
      { archetype: "暗坑款", total: 1, s: 0, a: 0 },
    ]);
  });
});

describe("CES badges", () => {
  it.each<[string, NoteCesRow, ReturnType<typeof cesBadge>]>([
    ["tier S in red", ces("S", "爆款", 5123.6), { kind: "badge", text: "爆款", title: "S 级 · 爆款 · CES=5124", hot: true }],
    ["tier A as a badge", ces("A", "潜力款", 800), { kind: "badge", text: "潜力款", title: "A 级 · 潜力款 · CES=800", hot: false }],
    ["tier B as a dot", ces("B", "稳定款", 300), { kind: "dot", title: "B 级 · 稳定款 · CES=300" }],
    ["tier C muted", ces("C", "冷门款", 12.4), { kind: "muted", text: "冷门款", title: "冷门款 · CES=12" }],
    ["暗坑款 muted whatever the tier", ces("A", "暗坑款", 700), { kind: "muted", text: "暗坑款", title: "暗坑款 · CES=700" }],
    ["流量不足款 muted whatever the tier", ces("S", "流量不足款", 900), { kind: "muted", text: "流量不足款", title: "流量不足款 · CES=900" }],
  ])("%s", (_case, row, expected) => {
    expect(cesBadge(row)).toEqual(expected);
  });
});

describe("top tags", () => {
  it("counts lists and JSON texts alike, trimmed, the most frequent first, at most 15", () => {
    const notes = [
      { tags: ["收纳 ", "租房"] },
      { tags: '["收纳","好物"]' },
      { tags: "收纳，租房" },
      { tags: "{broken" },
      { tags: Array.from({ length: 20 }, (_, i) => `冷门${i}`) },
    ];
    const tags = topTags(notes);
    expect(tags.slice(0, 3)).toEqual([
      { tag: "收纳", count: 3 },
      { tag: "租房", count: 2 },
      { tag: "好物", count: 1 },
    ]);
    expect(tags).toHaveLength(15);
  });
});

describe("dating a note", () => {
  it.each<[string, Partial<DetailNote> & { id: string }, number | undefined]>([
    ["by its publish time first", { id: "65f0c1a2000000000000000a", publishedAt: "2026-02-20T00:00:00Z" }, Date.UTC(2026, 1, 20)],
    ["by the seconds its id starts with", { id: "65f0c1a2000000000000000a" }, 1710277026 * 1000],
    ["not below 10^9 seconds", { id: "3b9ac9ff000000000000000a" }, undefined],
    ["from exactly 10^9 seconds", { id: "3b9aca00000000000000000a" }, 1e12],
    ["not above 2 × 10^9 seconds", { id: "77359401000000000000000a" }, undefined],
    ["not an id without a hexadecimal lead", { id: "note-1" }, undefined],
  ])("%s", (_case, fields, expected) => {
    expect(noteTime(note(fields.id, fields))).toBe(expected);
  });

  it("orders newest first with the undated last", () => {
    const notes = [note("x-undated"), note("old", { publishedAt: NOW - 10 * DAY }), note("new", { publishedAt: NOW - DAY })];
    expect(newestFirst(notes).map((entry) => entry.id)).toEqual(["new", "old", "x-undated"]);
  });
});

describe("recent activity", () => {
  it.each([
    ["today", [0, 10, 40], { last: "今天", month: "30 天发了 2 篇", pace: "平均 13 天/篇", basis: "· 基于 3/4 篇可推算时间" }],
    ["yesterday, one note", [1], { last: "昨天", month: "30 天发了 1 篇", pace: "平均 1 天/篇", basis: "· 基于 1/2 篇可推算时间" }],
    ["days ago", [5, 6], { last: "5 天前", month: "30 天发了 2 篇", pace: "平均 1 天/篇", basis: "· 基于 2/3 篇可推算时间" }],
    ["months ago", [65, 95], { last: "2 个月前", month: "30 天发了 0 篇", pace: "平均 15 天/篇", basis: "· 基于 2/3 篇可推算时间" }],
    ["years ago", [400], { last: "1 年前", month: "30 天发了 0 篇", pace: "平均 1 天/篇", basis: "· 基于 1/2 篇可推算时间" }],
  ])("%s", (_case, daysAgo, expected) => {
    const notes = [...daysAgo.map((days, i) => note(`n${i}`, { publishedAt: NOW - days * DAY })), note("undated")];
    expect(recentActivity(notes, NOW)).toEqual(expected);
  });

  it("is unknown without a dated note", () => {
    expect(recentActivity([note("undated")], NOW)).toBeNull();
  });
});

describe("weekly growth", () => {
  it.each([
    ["one interval", [snapshot("2026-W02", 1000, 50), snapshot("2026-W01", 900, 20)], { fans: 100, interactions: 30, fansLabel: "本周涨粉", interactionsLabel: "本周互动增长" }],
    [
      "several, over the last four only",
      [snapshot("2026-W01", 0), snapshot("2026-W02", 1000, 10), snapshot("2026-W03", 1100), snapshot("2026-W04", 1150), snapshot("2026-W05", 1301, 20)],
      { fans: 100, interactions: 3, fansLabel: "周均涨粉（最近3周）", interactionsLabel: "周均互动增长（最近3周）" },
    ],
    ["a loss", [snapshot("2026-W01", 1000), snapshot("2026-W03", 990), snapshot("2026-W02", 995)], { fans: -5, interactions: 0, fansLabel: "周均涨粉（最近2周）", interactionsLabel: "周均互动增长（最近2周）" }],
  ])("%s", (_case, snapshots, expected) => {
    expect(weeklyGrowth(snapshots)).toEqual(expected);
  });

  it("needs two snapshots", () => {
    expect(weeklyGrowth([snapshot("2026-W01", 5)])).toBeNull();
  });
});

describe("growth chart labels", () => {
  it.each([
    ["a span under 1000: the whole number, grouped", 123456, 999, "123,456"],
    ["a span under 10000: three decimals of 万", 123456, 9999, "12.346w"],
    ["a span under 100000: two decimals", 123456, 99_999, "12.35w"],
    ["a wider span: the usual w", 1_234_567, 100_000, "123.5w"],
    ["a wider span: k below 10000", 2500, 100_000, "2.5k"],
    ["a wider span: small values as they are", 300, 100_000, "300"],
  ])("%s", (_case, value, span, expected) => {
    expect(chartValueLabel(value, span)).toBe(expected);
  });

  it.each([
    ["2026-W07", "W07"],
    ["2025-W52", "W52"],
    ["W07", "W07"],
    ["2026-03-01", "2026-03-01"],
  ])("week %s reads %s", (key, expected) => {
    expect(weekLabel(key)).toBe(expected);
  });

  it.each([
    [8, [true, true, true, true, true, true, true, true]],
    [9, [true, false, true, false, true, false, true, false, true]],
    [10, [true, false, true, false, true, false, true, false, true, true]],
  ])("%i points draw these week labels", (count, expected) => {
    expect(drawnWeekLabels(count)).toEqual(expected);
  });
});

describe("like trends", () => {
  const weeks = (...likes: number[]) => likes.map((like_count, i) => ({ week_key: `2026-W0${i + 1}`, like_count }));

  it.each<[string, Record<string, unknown>[] | undefined, ReturnType<typeof likeTrend>]>([
    ["a rise", weeks(100, 120, 150), { kind: "change", values: [100, 120, 150], delta: 50, tooltip: "最早 100 → 当前 150 (+50 / +50%)" }],
    ["a fall", weeks(200, 150), { kind: "change", values: [200, 150], delta: -50, tooltip: "最早 200 → 当前 150 (-50 / -25%)" }],
    ["a rise from nothing, without a percentage", weeks(0, 7), { kind: "change", values: [0, 7], delta: 7, tooltip: "最早 0 → 当前 7 (+7)" }],
    ["weeks out of order", [{ week_key: "2026-W03", like_count: 30 }, { week_key: "2026-W01", like_count: 10 }], { kind: "change", values: [10, 30], delta: 20, tooltip: "最早 10 → 当前 30 (+20 / +200%)" }],
    ["no snapshots", undefined, { kind: "none" }],
    ["an empty list", [], { kind: "none" }],
    ["one snapshot", weeks(5), { kind: "one" }],
  ])("%s", (_case, snapshots, expected) => {
    expect(likeTrend(snapshots)).toEqual(expected);
  });
});

describe("the analysis sample", () => {
  const enriched = (n: number) => Array.from({ length: n }, (_, i) => note(`e${i}`, { collects: 1 }));
  const bare = (n: number) => Array.from({ length: n }, (_, i) => note(`b${i}`, { likes: 100 }));

  it.each([
    ["3 enriched of 40 asks first", [...enriched(3), ...bare(37)], "few"],
    ["4 enriched still asks", enriched(4), "few"],
    ["5 enriched go at once", enriched(5), "ready"],
    ["none enriched asks first too", bare(10), "few"],
    ["shares alone count as enriched", [note("s", { shares: 1 }), ...enriched(4)], "ready"],
  ] as const)("%s", (_case, notes, expected) => {
    expect(sampleVerdict(notes)).toBe(expected);
  });

  it("reads the newest 20 notes and the covers of the five hottest", () => {
    const notes = Array.from({ length: 25 }, (_, i) => note(`n${i}`, { publishedAt: NOW - i * DAY, likes: i, comments: i === 3 ? 100 : 0, collects: 1, cover: i === 24 ? "" : `c${i}` }));
    const sample = analysisSample(notes);
    expect(sample.notes.map((entry) => entry.id)).toEqual(notes.slice(0, 20).map((entry) => entry.id));
    expect(sample.covers).toEqual(["c3", "c23", "c22", "c21", "c20"]);
  });
});

describe("the track report of a keyword", () => {
  it.each([
    ["收纳", "/research/report?keyword=%E6%94%B6%E7%BA%B3"],
    ["租房 改造&好物", "/research/report?keyword=%E7%A7%9F%E6%88%BF%20%E6%94%B9%E9%80%A0%26%E5%A5%BD%E7%89%A9"],
    ["a#b?c=d/e%", "/research/report?keyword=a%23b%3Fc%3Dd%2Fe%25"],
  ])("%s stays one whole keyword", (keyword, address) => {
    expect(reportAddress(keyword)).toBe(address);
    expect(new URL(address, "http://page.invalid").searchParams.get("keyword")).toBe(keyword);
  });
});
