import { describe, expect, it } from "vitest";

import { type KeywordAnalysis, normalizeKeywordAnalysis, presentSections } from "./keyword-analysis";

const inner = { taskClusters: [{ name: "选购" }], titleIdeas: [{ title: "t" }], strategy: "先做清单" };
const json = JSON.stringify(inner);

describe("normalizeKeywordAnalysis", () => {
  it.each<[string, KeywordAnalysis, KeywordAnalysis]>([
    ["bare JSON in the strategy", { strategy: json, _parseError: true }, inner],
    ["a fenced json block", { strategy: "```json\n" + json + "\n```" }, inner],
    ["a fence without a language", { strategy: "```\n" + json + "\n```", clusters: [] }, inner],
    ["an unclosed fence: first { to last }", { strategy: "```json\n" + json }, inner],
    ["text around the block is cut away", { strategy: "```json\n说明：" + json + " 以上\n```" }, inner],
    ["only topKeywords is enough", { strategy: '{"topKeywords":[{"keyword":"k"}]}' }, { topKeywords: [{ keyword: "k" }] }],
    ["leading blanks before the brace", { strategy: "  \n" + json }, inner],
  ])("repairs %s", (_case, analysis, expected) => {
    expect(normalizeKeywordAnalysis(analysis)).toEqual(expected);
  });

  it.each<[string, KeywordAnalysis]>([
    ["task clusters already there", { taskClusters: [{ name: "a" }], strategy: json }],
    ["an empty strategy", { strategy: "", clusters: [{ name: "c" }] }],
    ["plain prose", { strategy: "这是策略 {不是 JSON}" }],
    ["broken JSON", { strategy: '{"taskClusters": [' }],
    ["JSON of something else", { strategy: '{"summary":"x"}' }],
    ["a JSON list", { strategy: "```json\n[1,2]\n```" }],
  ])("keeps %s as it is", (_case, analysis) => {
    expect(normalizeKeywordAnalysis(analysis)).toBe(analysis);
  });

  it.each([null, undefined])("passes %s through", (value) => {
    expect(normalizeKeywordAnalysis(value)).toBe(value);
  });
});

describe("presentSections", () => {
  it("lists the filled sections in card order, a blank strategy and odd fields not counted", () => {
    const report = {
      strategy: "  ",
      risks: [{ type: "r" }],
      clusters: "not a list",
      titleIdeas: [],
      taskClusters: [{ name: "a" }],
      trendSignals: [null],
      audienceProfile: [{ type: "p" }],
    } as unknown as KeywordAnalysis;
    expect(presentSections(report)).toEqual(["taskClusters", "audienceProfile", "risks"]);
    expect(presentSections({ ...report, strategy: "s" })).toEqual(["taskClusters", "audienceProfile", "risks", "strategy"]);
  });
});
