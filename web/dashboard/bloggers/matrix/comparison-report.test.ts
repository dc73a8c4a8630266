import { describe, expect, it } from "vitest";

import { adviceSection, type ComparisonReport, readComparisonReport, reportSummary, storedTexts } from "./comparison-report";

describe("readComparisonReport", () => {
  it.each<[string, unknown, ComparisonReport | null]>([
    ["a text that does not parse", "{not json", null],
    ["a list", "[1, 2]", null],
    ["nothing", null, null],
    ["an empty text", "", null],
    [
      "a JSON text of a report",
      JSON.stringify({ coverStyle: "大字封面", recommendation: { learnFrom: [{ blogger: "甲", what: "清单" }], avoid: ["标题党"], myStrategy: "组合打法" } }),
      { coverStyle: "大字封面", recommendation: { learnFrom: [{ blogger: "甲", what: "清单" }], avoid: ["标题党"], myStrategy: "组合打法" } },
    ],
    [
      "fields of the wrong kind are left out",
      {
        contentStructure: 12,
        titleFormula: { html: "<b>x</b>" },
        monetization: "带货",
        topicOverlap: { shared: ["收纳", 3, ""], unique: { 甲: ["独家"], 乙: "不是列表" } },
        recommendation: { learnFrom: [{ blogger: "甲" }, "乙", { blogger: "丙", what: "封面" }], avoid: "不是列表" },
      },
      {
        monetization: "带货",
        topicOverlap: { shared: ["收纳"], unique: { 甲: ["独家"] } },
        recommendation: { learnFrom: [{ blogger: "丙", what: "封面" }], avoid: [] },
      },
    ],
    [
      "radar scores are kept within 0–100 and unnamed entries dropped",
      { radarDimensions: [{ dimension: "互动力", bloggers: [{ nickname: "甲", score: 140 }, { nickname: "乙", score: "x" }, { score: 50 }] }, { bloggers: [] }] },
      { radarDimensions: [{ dimension: "互动力", bloggers: [{ nickname: "甲", score: 100 }, { nickname: "乙", score: 0 }] }] },
    ],
    ["an empty radar is no radar", { radarDimensions: [] }, {}],
  ])("%s", (_case, value, expected) => {
    expect(readComparisonReport(value)).toEqual(expected);
  });
});

describe("reportSummary", () => {
  it.each<[ComparisonReport, string]>([
    [{ recommendation: { learnFrom: [], avoid: [], myStrategy: "清单 + 实测" } }, "清单 + 实测"],
    [{ recommendation: { learnFrom: [], avoid: [] } }, "甲 vs 乙 对比分析"],
    [{}, "甲 vs 乙 对比分析"],
  ])("%j → %s", (report, summary) => {
    expect(reportSummary(report, ["甲", "乙"])).toBe(summary);
  });
});

describe("the advice written into the profile", () => {
  it.each<[string, ComparisonReport, string | null]>([
    ["no recommendation: nothing to write", {}, null],
    ["an empty recommendation: nothing to write", { recommendation: { learnFrom: [], avoid: [] } }, null],
    [
      "every part",
      { recommendation: { learnFrom: [{ blogger: "甲", what: "清单结构" }, { blogger: "乙", what: "大字封面" }], avoid: ["标题党"], myStrategy: "清单 + 实测" } },
      "## 对标对比分析（甲 vs 乙）\n可迁移策略:\n- 学 甲: 清单结构\n- 学 乙: 大字封面\n避坑:\n- 标题党\n我的策略: 清单 + 实测",
    ],
    ["only a strategy", { recommendation: { learnFrom: [], avoid: [], myStrategy: "日更" } }, "## 对标对比分析（甲 vs 乙）\n我的策略: 日更"],
  ])("%s", (_case, report, section) => {
    expect(adviceSection(report, ["甲", "乙"])).toBe(section);
  });
});

describe("storedTexts", () => {
  it.each<[unknown, string[]]>([
    ['["a","b"]', ["a", "b"]],
    [["a", 3, ""], ["a"]],
    ["a,b", []],
    ["{broken", []],
    [null, []],
  ])("%j → %j", (value, texts) => {
    expect(storedTexts(value)).toEqual(texts);
  });
});
