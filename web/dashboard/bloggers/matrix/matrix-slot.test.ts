import { describe, expect, it } from "vitest";

import { lastSnapshots, positioningOf, slotIds } from "./matrix-slot";

describe("slotIds", () => {
  it.each<[string, string | null, string[], string[]]>([
    ["the query, then the benchmarks", "a,b", ["c"], ["a", "b", "c"]],
    ["blanks dropped and ids trimmed", " a ,, b,", [" "], ["a", "b"]],
    ["repeats kept once, in first place", "a,b,a", ["b", "c"], ["a", "b", "c"]],
    ["six in the query: the first five, benchmarks left out", "1,2,3,4,5,6", ["7"], ["1", "2", "3", "4", "5"]],
    ["no query: the benchmarks alone", null, ["x", "y"], ["x", "y"]],
    ["nothing at all", "", [], []],
  ])("%s", (_case, query, benchmarks, ids) => {
    expect(slotIds(query, benchmarks)).toEqual(ids);
  });
});

describe("lastSnapshots", () => {
  it("keeps the last eight weeks by week key, oldest first, and drops rows without a key", () => {
    const rows = [...Array.from({ length: 10 }, (_, index) => ({ week_key: `2026-W${String(10 - index).padStart(2, "0")}`, fans: 100 + index, interactions: "5" })), { fans: 1 }, null];
    const kept = lastSnapshots(rows);
    expect(kept.map((row) => row.week_key)).toEqual(["2026-W03", "2026-W04", "2026-W05", "2026-W06", "2026-W07", "2026-W08", "2026-W09", "2026-W10"]);
    expect(kept[0]).toEqual({ week_key: "2026-W03", fans: 107, interactions: 5 });
  });
});

describe("positioningOf", () => {
  it.each<[unknown, string]>([
    ['{"positioning":"职场穿搭"}', "职场穿搭"],
    [{ positioning: " 通勤干货 " }, "通勤干货"],
    ["{not json", ""],
    [{ positioning: 3 }, ""],
    [undefined, ""],
  ])("%j → %s", (profile, text) => {
    expect(positioningOf(profile)).toBe(text);
  });
});
