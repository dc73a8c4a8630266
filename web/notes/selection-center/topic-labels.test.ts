// A row's source badge, its origin and its figures.
import { describe, expect, it } from "vitest";

import type { TopicEvidence } from "../topic-context";
import type { TopicSource } from "../topics/topic-item";
import { sourceBadge, sourceOrigin, topicFigures } from "./topic-labels";

const analysis = (field: string, keyword = "通勤穿搭"): TopicSource => ({ kind: "keyword-analysis", recordId: 1, keyword, field, index: 0 });
const report = (field: string): TopicSource => ({ kind: "track-report", reportId: 1, reportTitle: "r", field, index: 0 });

describe("sourceBadge and sourceOrigin", () => {
  it.each([
    [analysis("titleIdeas"), "📝 标题选题", "通勤穿搭"],
    [analysis("businessIdeas"), "💼 商业方向", "通勤穿搭"],
    [analysis("taskClusters"), "🎯 JTBD", "通勤穿搭"],
    [analysis("trendSignals"), "📄 trendSignals", "通勤穿搭"],
    [analysis("titleIdeas", "通勤+早八"), "📝 标题选题", "组合分析"],
    [report("contentDirection"), "🧭 赛道方向", "赛道报告"],
    [report("actionPlan"), "📋 行动步骤", "赛道报告"],
    [report("opportunities"), "🎲 机会点", "赛道报告"],
    [report("supplyInsight"), "📊 supplyInsight", "赛道报告"],
    [{ kind: "manual" }, "✏️ 手动", undefined],
  ] as [TopicSource, string, string | undefined][])("%j shows %s from %s", (source, badge, origin) => {
    expect(sourceBadge(source)).toBe(badge);
    expect(sourceOrigin(source)).toBe(origin);
  });
});

describe("topicFigures", () => {
  it.each([
    ["a total", { scores: { total: 38, blueOcean: 4 }, audiencePct: 42 }, ["5维 38/50", "人群 42%"]],
    ["blue ocean without a total", { scores: { blueOcean: 4 } }, ["蓝海 4"]],
    ["real data above 0", { realData: { bloggerCount: 12, hotNoteCount: 3 } }, ["真博主 12", "爆款 3"]],
    ["real data of 0", { realData: { bloggerCount: 0, hotNoteCount: 0 } }, []],
    ["nothing", {}, []],
  ] as [string, TopicEvidence, string[]][])("with %s shows %j", (_case, evidence, figures) => {
    expect(topicFigures({ evidence })).toEqual(figures);
  });
});
