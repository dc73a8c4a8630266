import { describe, expect, it } from "vitest";

import type { CollectedRoot } from "../../lib/xiaohongshu-api";
import { discoveryKeywords, labelRoots, mergeCollectedRoots, mergedLabel, newestRoots, pickMergeRoots, relativeTime, rootSummary } from "./collected-roots";

const root = (root_keyword: string, last_collected_at: string, count = 10, max_level = 1): CollectedRoot => ({ root_keyword, last_collected_at, count, max_level });

describe("mergeCollectedRoots", () => {
  it("sums the counts of a root, keeps its deepest level and newest time, newest root first", () => {
    expect(
      mergeCollectedRoots([
        root("露营", "2026-03-01T08:00:00Z", 10, 1),
        root("徒步", "2026-03-02T08:00:00Z", 5, 2),
        root("露营", "2026-03-03T08:00:00Z", 7, 3),
      ]),
    ).toEqual([root("露营", "2026-03-03T08:00:00Z", 17, 3), root("徒步", "2026-03-02T08:00:00Z", 5, 2)]);
  });
});

describe("the roots a finished collection analyses", () => {
  const collected = [root("a", "2026-03-01T00:00:00Z"), root("c", "2026-03-03T00:00:00Z"), root("b", "2026-03-02T00:00:00Z"), root("d", "2026-02-01T00:00:00Z")];

  it.each<[string, string, CollectedRoot[], string[]]>([
    ["the keyword and the two newest others", "x", collected, ["x", "c", "b"]],
    ["the keyword itself is not taken twice", "c", collected, ["c", "b", "a"]],
    ["fewer roots give fewer", "x", [root("a", "2026-03-01T00:00:00Z")], ["x", "a"]],
    ["alone", "x", [], ["x"]],
  ])("%s", (_case, keyword, rows, expected) => {
    expect(pickMergeRoots(keyword, rows)).toEqual(expected);
  });

  it("pre-checks the three newest distinct roots, or none", () => {
    expect(newestRoots(collected)).toEqual(["c", "b", "a"]);
    expect(newestRoots([root("a", "1"), root("a", "2"), root("b", "3")])).toEqual([]);
  });
});

describe("labels", () => {
  it.each([
    [["c", "b", "a"], "c + b + a"],
    [["露营"], "露营"],
  ])("%o is stored as %s", (roots, label) => {
    expect(mergedLabel(roots)).toBe(label);
    expect(labelRoots(label)).toEqual(roots);
  });

  it.each<[string | null, string[], string[]]>([
    ["c + b + a", ["a", "b", "c"], ["a", "b", "c"]],
    ["c + b + a", [], ["c", "b", "a"]],
    ["c + b + a", ["b", "x"], ["b", "c", "a"]],
    ["露营", ["露营", "徒步"], ["露营"]],
    ["露营", [], ["露营"]],
    [null, ["露营"], []],
  ])("discovery for %s with seeds %o takes %o", (label, seeds, keywords) => {
    expect(discoveryKeywords(label, seeds)).toEqual(keywords);
  });

  it.each([
    [{ count: 12, max_level: 1 }, "12 词"],
    [{ count: 40, max_level: 3 }, "40 词 · 3层"],
    [{ count: 0, max_level: 0 }, "0 词"],
  ])("%o reads %s", (row, text) => {
    expect(rootSummary(row)).toBe(text);
  });

  const now = Date.parse("2026-03-10T12:00:00Z");
  it.each([
    ["2026-03-10T11:59:30Z", "刚刚"],
    ["2026-03-10T12:00:30Z", "刚刚"],
    ["2026-03-10T11:55:00Z", "5分钟前"],
    ["2026-03-10T09:00:00Z", "3小时前"],
    ["2026-03-08T12:00:00Z", "2天前"],
    ["2026-02-09T12:00:00Z", "29天前"],
    ["2026-02-08T12:00:00Z", "1个月前"],
    ["2025-11-10T12:00:00Z", "4个月前"],
    ["not a time", ""],
  ])("%s is %s", (time, text) => {
    expect(relativeTime(time, now)).toBe(text);
  });
});
