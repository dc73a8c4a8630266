import { describe, expect, it } from "vitest";

import { readBloggerProfileAnalysis, type BloggerProfileAnalysis } from "../blogger-profile-api";
import { actionPlanSection, contentStyleSections, directionEntries, mergeSections, proofPointSections } from "./profile-lessons";

const profile = (fields: Record<string, unknown>): BloggerProfileAnalysis => readBloggerProfileAnalysis(fields)!;

const FULL = profile({
  contentDirections: ["小户型收纳", "平价好物"],
  topicStrategy: { mainThemes: ["小户型收纳", "租房改造"] },
  titleFormulas: [
    { pattern: "数字+主题", effectiveness: "high" },
    { pattern: "痛点+方案", effectiveness: "medium" },
    { pattern: "提问+结果", effectiveness: "low" },
  ],
  visualStyle: { coverStyle: "大字标题", contentMix: "图文为主", imageStrategy: "实拍" },
  strengthPoints: ["选题贴近新手"],
  weakPoints: ["更新不稳定"],
  operationalTakeaways: { applicableStrategies: ["前后对比封面"], contentGaps: ["缺预算清单"], keyDifferences: "偏租房人群", suggestedAction: "做一篇对比" },
});

describe("lessons into the operating profile", () => {
  it.each([
    [
      "content-style, every block",
      contentStyleSections(FULL, "小鹿"),
      "## 内容方向（学自 小鹿）\n- 小户型收纳\n- 平价好物\n\n## 标题公式\n- 数字+主题（高效）\n- 痛点+方案（中效）\n\n## 视觉风格\n- 封面: 大字标题\n- 内容: 图文为主\n- 制作: 实拍",
    ],
    [
      "content-style without directions, only low formulas and no cover style",
      contentStyleSections(profile({ titleFormulas: [{ pattern: "x", effectiveness: "low" }], visualStyle: { contentMix: "图文为主" } }), "小鹿"),
      "",
    ],
    ["content-style with a cover style alone", contentStyleSections(profile({ visualStyle: { coverStyle: "拼图" } }), "小鹿"), "## 视觉风格\n- 封面: 拼图"],
    [
      "proof-points, every block",
      proofPointSections(FULL, "小鹿"),
      "## 小鹿 的优势\n- 选题贴近新手\n\n## 小鹿 的待改进\n- 更新不稳定\n\n## 对标 小鹿 的运营启示\n可迁移策略:\n- 前后对比封面\n内容差距:\n- 缺预算清单\n核心差异: 偏租房人群\n建议行动: 做一篇对比",
    ],
    ["proof-points with a suggested action alone", proofPointSections(profile({ operationalTakeaways: { suggestedAction: "先周更" } }), "小鹿"), "## 对标 小鹿 的运营启示\n建议行动: 先周更"],
  ])("%s", (_case, sections, expected) => {
    expect(mergeSections(undefined, sections)).toBe(expected);
  });

  it("keeps what the user wrote and replaces an earlier lesson of the same heading", () => {
    const existing = "我的风格：温柔\n\n## 标题公式\n- 旧公式（高效）\n\n## 自己的笔记\n别动";
    expect(mergeSections(existing, contentStyleSections(profile({ titleFormulas: [{ pattern: "否定+反转", effectiveness: "medium" }] }), "小鹿"))).toBe(
      "我的风格：温柔\n\n## 标题公式\n- 否定+反转（中效）\n\n## 自己的笔记\n别动",
    );
  });

  it("writes the action plan under its own heading", () => {
    expect(mergeSections("## 小鹿 的优势\n- 稳", [actionPlanSection("小鹿", "每周两篇\n先做清单")])).toBe("## 小鹿 的优势\n- 稳\n\n## 我的行动计划（研究 小鹿 后）\n每周两篇\n先做清单");
  });
});

describe("directions into the keyword map", () => {
  it("adds the directions and the themes not among them, except links the blogger already has", () => {
    expect(directionEntries(FULL, "u1", "小鹿", [{ keyword: "平价好物", match_count: 6 }])).toEqual([
      { userId: "u1", keyword: "小户型收纳", matchCount: 1, nickname: "小鹿" },
      { userId: "u1", keyword: "租房改造", matchCount: 1, nickname: "小鹿" },
    ]);
    expect(directionEntries(profile({}), "u1", "小鹿", [])).toEqual([]);
  });
});
