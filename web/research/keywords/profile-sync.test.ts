import { describe, expect, it } from "vitest";

import { audienceSection, keywordsSection, mergeSection } from "./profile-sync";

describe("the sections a report gives the profile", () => {
  const report = {
    audienceProfile: [
      { type: "新手", percentage: 55, painPoint: "不会选" },
      { type: "进阶", painPoint: "想找平替" },
    ],
    topKeywords: Array.from({ length: 12 }, (_, i) => ({ keyword: `k${i}`, heatLevel: i < 2 ? "高" : "中" })),
  };

  it("writes one line per audience and the first ten hot words", () => {
    expect(audienceSection("露营", report)).toBe("## 用户画像（露营 关键词需求分析）\n- 新手(55%)：不会选\n- 进阶(%)：想找平替");
    expect(keywordsSection("露营", report)).toBe(["## 高频需求词（露营）", "k0(高)", "k1(高)", ...[2, 3, 4, 5, 6, 7, 8, 9].map((i) => `k${i}(中)`)].join("\n"));
  });

  it("gives nothing for a report without them", () => {
    expect([audienceSection("露营", {}), keywordsSection("露营", { topKeywords: [] })]).toEqual([null, null]);
  });
});

describe("mergeSection", () => {
  const section = "## 用户画像（露营 关键词需求分析）\n- 新手(55%)：不会选";
  it.each([
    ["an empty field", undefined, section],
    ["what the user wrote stays, the section goes after it", "25-35 岁女性\n爱户外", `25-35 岁女性\n爱户外\n\n${section}`],
    [
      "an earlier section of the same root is replaced, others stay",
      "自己写的\n\n## 用户画像（露营 关键词需求分析）\n- 旧(1%)：旧\n\n## 用户画像（徒步 关键词需求分析）\n- 徒步(2%)：累",
      `自己写的\n\n${section}\n\n## 用户画像（徒步 关键词需求分析）\n- 徒步(2%)：累`,
    ],
    ["the section at the end is replaced", "旧的开头\n\n## 用户画像（露营 关键词需求分析）\n- 旧(1%)：旧\n", `旧的开头\n\n${section}`],
  ])("%s", (_case, existing, expected) => {
    expect(mergeSection(existing, section)).toBe(expected);
  });
});
