// The keyword cloud's entries: from the research cycle's store, or built from the collections in
// the data service stand-in; repeated parents dropped; heat by position.
import { describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { cloudCounts, cloudEntryOfRoot, cloudFromCycle, cloudFromService, dedupeCloud, presentCategories, volumeAt } from "./keyword-cloud";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService({ eachCase: "reset" });

const row = (suggestion: string, parent: string, position: number) => ({ suggestion, parent_keyword: parent, position, level: 1, collect_mode: "single" });

describe("the keyword cloud", () => {
  it.each([
    [0, "high"],
    [2, "high"],
    [3, "medium"],
    [5, "medium"],
    [6, "low"],
    [9, "low"],
  ] as const)("the child at index %i is %s", (index, volume) => {
    expect(volumeAt(index)).toBe(volume);
  });

  it("takes the store's entries, with unknown volumes low and unknown categories product", () => {
    const entries = cloudFromCycle([
      { parentKeyword: "防晒", childKeywords: [{ word: "防晒霜", searchVolume: "high" }, { word: "防晒衣" }], category: "audience" },
      { parentKeyword: "美白", childKeywords: [], category: "weird" },
    ]);
    expect(entries).toEqual([
      { parentKeyword: "防晒", childKeywords: [{ word: "防晒霜", searchVolume: "high" }, { word: "防晒衣", searchVolume: "low" }], category: "audience" },
      { parentKeyword: "美白", childKeywords: [], category: "product" },
    ]);
    expect(presentCategories(entries)).toEqual(["product", "audience"]);
  });

  it("keeps the first of repeated parents and counts parents and children", () => {
    const entries = dedupeCloud([
      { parentKeyword: "防晒", childKeywords: [{ word: "a", searchVolume: "high" }], category: "product" },
      { parentKeyword: "防晒", childKeywords: [], category: "asset" },
      { parentKeyword: "美白", childKeywords: [{ word: "b", searchVolume: "low" }, { word: "c", searchVolume: "low" }], category: "product" },
    ]);
    expect(entries.map((entry) => entry.category)).toEqual(["product", "product"]);
    expect(cloudCounts(entries)).toBe("2母 · 3子");
  });

  it("leaves the root out of its children and keeps the first ten", () => {
    const rows = ["防晒", ...Array.from({ length: 12 }, (_, index) => `防晒${index + 1}`)].map((word, index) => row(word, "防晒", index));
    const entry = cloudEntryOfRoot("防晒", rows);
    expect(entry.childKeywords.map((child) => child.word)).toEqual(Array.from({ length: 10 }, (_, index) => `防晒${index + 1}`));
    expect(entry.childKeywords.map((child) => child.searchVolume)).toEqual(["high", "high", "high", "medium", "medium", "medium", "low", "low", "low", "low"]);
  });

  it("builds the entries from the ten newest collected roots and their words", async () => {
    const roots = Array.from({ length: 12 }, (_, index) => `词${index + 1}`);
    await service.control.reset({
      suggestions: roots.flatMap((root, index) =>
        [row(root, root, 0), row(`${root}推荐`, root, 1), row(`${root}平价`, root, 2)].map((entry) => ({
          ...entry,
          root_keyword: root,
          collected_at: `2025-06-${String(20 - index).padStart(2, "0")}T00:00:00Z`,
        })),
      ),
    });
    const entries = await cloudFromService();
    expect(entries.map((entry) => entry.parentKeyword)).toEqual(roots.slice(0, 10));
    expect(entries[0]).toEqual({
      parentKeyword: "词1",
      childKeywords: [
        { word: "词1推荐", searchVolume: "high" },
        { word: "词1平价", searchVolume: "high" },
      ],
      category: "product",
    });
  });

  it("has no entries when the service cannot list its collections", async () => {
    service.control.addFault({ route: "GET /v1/suggestions", status: 404 });
    await expect(cloudFromService()).rejects.toThrow();
  });
});
