import { describe, expect, it } from "vitest";

import type { BloggerFeed } from "../../../lib/xiaohongshu-api";
import { computeBenchmarkMetrics, matrixCount, NO_METRICS, rankedFeeds, trendChangeText } from "./benchmark-metrics";

const feed = (likes: number, fields: Partial<BloggerFeed> = {}): BloggerFeed => ({ likes, collects: 0, comments: 0, shares: 0, type: "normal", ...fields });

describe("computeBenchmarkMetrics", () => {
  it.each<[string, BloggerFeed[], number, Partial<ReturnType<typeof computeBenchmarkMetrics>>]>([
    ["no notes: all 0 and 0:0", [], 1000, NO_METRICS],
    [
      "two of ten at 500 likes or more: hit rate 20",
      [feed(500), feed(900), ...Array.from({ length: 8 }, () => feed(499))],
      10_000,
      { hitRate: 20, avgLikes: 539 },
    ],
    ["mean likes 0: collect/like 0, not a division error", [feed(0, { collects: 30 }), feed(0, { collects: 10 })], 100, { avgLikes: 0, avgCollects: 20, collectLikeRatio: 0 }],
    ["no fans: engagement 0", [feed(100, { collects: 50 })], 0, { engagementRate: 0, collectLikeRatio: 0.5 }],
    [
      "means rounded, rates to 2 decimals, hit rate to 1",
      [feed(101, { collects: 33, comments: 1, shares: 2, type: "video" }), feed(100, { collects: 34, comments: 2, shares: 1 }), feed(600, { collects: 0, comments: 0, shares: 0 })],
      777,
      // means 267, 22, 1, 1 → 291 ÷ 777 = 37.45 %; 22 ÷ 267 = 0.082…; 1 of 3 hits = 33.3 %
      { avgLikes: 267, avgCollects: 22, avgComments: 1, avgShares: 1, engagementRate: 37.45, collectLikeRatio: 0.08, hitRate: 33.3, imageVideoRatio: "2:1" },
    ],
    [
      "missing and textual counts",
      [{ type: "video" }, { likes: "40", collects: "20", type: "video" }, { likes: "很多" as unknown as number }],
      "1000" as unknown as number,
      { avgLikes: 13, avgCollects: 7, imageVideoRatio: "1:2" },
    ],
  ])("%s", (_case, feeds, fans, expected) => {
    expect(computeBenchmarkMetrics(feeds, Number(fans))).toMatchObject(expected);
  });
});

describe("rankedFeeds", () => {
  it("orders by likes + 2 × collects and keeps ties in place", () => {
    const feeds = [feed(100, { id: "a" }), feed(10, { id: "b", collects: 60 }), feed(130, { id: "c" }), feed(130, { id: "d" })];
    expect(rankedFeeds(feeds).map((entry) => entry.id)).toEqual(["b", "c", "d", "a"]);
  });
});

describe("trendChangeText", () => {
  it.each<[number[], string]>([
    [[100, 150], "+50%"],
    [[200, 150, 100], "-50%"],
    [[100, 100], "+0%"],
    [[0, 500], "+0%"],
    [[3, 4], "+33%"],
    [[], "+0%"],
  ])("%j → %s", (values, text) => {
    expect(trendChangeText(values)).toBe(text);
  });
});

describe("matrixCount", () => {
  it.each<[unknown, string]>([
    [12_345, "1.2w"],
    [10_000, "1.0w"],
    [9_999, "10.0k"],
    [2_500, "2.5k"],
    [1_000, "1.0k"],
    [999, "999"],
    [0, "0"],
    [-5, "0"],
    [undefined, "0"],
    [null, "0"],
    [Number.NaN, "0"],
    ["3000", "3.0k"],
  ])("%s → %s", (value, text) => {
    expect(matrixCount(value)).toBe(text);
  });
});
