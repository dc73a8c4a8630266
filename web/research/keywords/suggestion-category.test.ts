import { describe, expect, it } from "vitest";

import { CATEGORY_LABELS, suggestionCategory } from "./suggestion-category";

describe("suggestionCategory", () => {
  it.each([
    ["露营装备怎么选", "problem"],
    ["新手露营怎么准备", "problem"],
    ["宝妈露营装备", "audience"],
    ["学生周末露营", "audience"],
    ["周末露营去哪", "scenario"],
    ["露营攻略周末", "scenario"],
    ["露营清单", "asset"],
    ["露营教程视频", "asset"],
    ["露营帐篷", "product"],
    ["", "product"],
  ])("%s is %s", (text, category) => {
    expect(suggestionCategory(text)).toBe(category);
  });

  it("names each category", () => {
    expect(Object.values(CATEGORY_LABELS)).toEqual(["产品", "人群", "问题", "场景", "资产"]);
  });
});
