// Topics made from keyword analyses and track reports: ids, keys, what each field is taken from,
// and analyses of the wrong shape.
import { describe, expect, it } from "vitest";

import { buildTrackReportContext, keywordAnalysisToTopics, trackReportToTopics } from "./analysis-topics";

const ANALYSIS = {
  audienceProfile: [
    { type: "通勤白领", percentage: 42, willingness: "high", painPoint: "早上没时间搭配", contentPreference: "清单" },
    { type: "学生", percentage: 20, painPoint: "预算少" },
  ],
  clusters: [{ description: "聚类描述", intentType: "购买" }],
  taskClusters: [{ name: "十分钟出门", taskMainline: "快速出门", scores: { total: 38 } }],
  risks: [{ type: "同质化", severity: "high", suggestion: "换角度" }, { type: "无建议", suggestion: "" }, { type: "缺字段" }],
  strategy: "先做清单",
  titleIdeas: [
    { title: "早八穿搭公式", targetAudience: "通勤白领", priority: "S", contentType: "图文", monetizeAngle: "带货" },
    { title: "一周不重样", priority: "A" },
  ],
};

describe("keywordAnalysisToTopics", () => {
  it("makes one topic per title idea with the analysis's shared values", () => {
    const [first, second] = keywordAnalysisToTopics({ id: 7, parent_keyword: "通勤穿搭", analysis: ANALYSIS, created_at: "2026-03-01T00:00:00Z" });
    expect(first).toEqual({
      id: "ka-7-titleIdeas-0",
      sourceKey: "keyword-analysis:7:titleIdeas:0",
      source: { kind: "keyword-analysis", recordId: 7, keyword: "通勤穿搭", field: "titleIdeas", index: 0 },
      title: "早八穿搭公式",
      subtitle: "通勤白领",
      demand: { targetAudience: "通勤白领", painPoint: "早上没时间搭配", searchIntent: "快速出门" },
      business: { monetizeAngle: "带货" },
      content: { titleSuggestion: "早八穿搭公式", contentType: "图文", keywords: ["通勤穿搭"] },
      evidence: { priority: "S", risks: ["换角度"], audiencePct: 42 },
      analysisContext: {
        keywordAnalysis: {
          parentKeyword: "通勤穿搭",
          audienceProfile: ANALYSIS.audienceProfile,
          clusters: ANALYSIS.clusters,
          taskClusters: ANALYSIS.taskClusters,
          businessIdeas: [],
          trendSignals: [],
          topKeywords: [],
          risks: ANALYSIS.risks,
          strategy: "先做清单",
        },
      },
      sourceCreatedAt: "2026-03-01T00:00:00Z",
    });
    expect(second).toMatchObject({ id: "ka-7-titleIdeas-1", title: "一周不重样", evidence: { priority: "A" } });
  });

  it("gives twelve ideas the ids 0 to 11", () => {
    const titleIdeas = Array.from({ length: 12 }, (_, i) => ({ title: `选题 ${i}` }));
    expect(keywordAnalysisToTopics({ id: 3, parent_keyword: "露营", analysis: { titleIdeas } }).map((topic) => topic.id)).toEqual(
      Array.from({ length: 12 }, (_, i) => `ka-3-titleIdeas-${i}`),
    );
  });

  it("falls back to the first cluster without audience profiles or task clusters", () => {
    const [topic] = keywordAnalysisToTopics({ id: 1, parent_keyword: "k", analysis: { clusters: ANALYSIS.clusters, titleIdeas: [{ title: "t" }] } });
    expect(topic?.demand).toEqual({ painPoint: "聚类描述", searchIntent: "购买" });
  });

  it.each([
    ["no analysis", undefined],
    ["a null analysis", null],
    ["analysis text that is not JSON", "{oops"],
    ["a list", [1, 2]],
  ])("makes nothing from %s", (_case, analysis) => {
    expect(keywordAnalysisToTopics({ id: 1, parent_keyword: "k", analysis })).toEqual([]);
  });

  it("reads an analysis stored as JSON text", () => {
    const topics = keywordAnalysisToTopics({ id: 2, parent_keyword: "k", analysis: JSON.stringify({ titleIdeas: [{ title: "t" }] }) });
    expect(topics.map((topic) => topic.title)).toEqual(["t"]);
  });
});

const REPORT_DATA = {
  recommendation: {
    primaryTrack: "通勤穿搭",
    reason: "需求大供给少",
    entryStrategy: "从清单切入",
    contentDirection: ["早八公式", "一衣多穿", "平价替代"],
    monetizePath: "橱窗带货",
    avoidance: ["别做大牌"],
  },
  supplyInsight: { overallDensity: "medium" },
  actionPlan: [
    { step: "发三篇清单", detail: "一周内", priority: "high" },
    { step: "做合集", detail: "第二周" },
    { step: "开橱窗" },
    { step: "复盘", priority: "low" },
  ],
};
const REPORT = { id: 9, title: "通勤赛道", keywords: "通勤穿搭，早八, 平价  显瘦", report_data: REPORT_DATA, created_at: "2026-02-01T00:00:00Z" };

describe("trackReportToTopics", () => {
  it("makes the content directions first, then the action steps", () => {
    const topics = trackReportToTopics(REPORT);
    expect(topics.map((topic) => topic.id)).toEqual([
      "tr-9-contentDirection-0",
      "tr-9-contentDirection-1",
      "tr-9-contentDirection-2",
      "tr-9-actionPlan-0",
      "tr-9-actionPlan-1",
      "tr-9-actionPlan-2",
      "tr-9-actionPlan-3",
    ]);
    expect(topics.map((topic) => topic.sourceKey)).toContain("track-report:9:actionPlan:3");
  });

  it("fills a direction and a step from the recommendation", () => {
    const [direction, , , step] = trackReportToTopics(REPORT);
    const shared = {
      demand: { painPoint: "需求大供给少", searchIntent: "通勤穿搭" },
      business: { monetizeAngle: "橱窗带货" },
      analysisContext: { trackReport: buildTrackReportContext(REPORT) },
      sourceCreatedAt: "2026-02-01T00:00:00Z",
    };
    const keywords = ["通勤穿搭", "早八", "平价", "显瘦"];
    expect(direction).toEqual({
      id: "tr-9-contentDirection-0",
      sourceKey: "track-report:9:contentDirection:0",
      source: { kind: "track-report", reportId: 9, reportTitle: "通勤赛道", field: "contentDirection", index: 0 },
      title: "早八公式",
      subtitle: "通勤穿搭",
      content: { titleSuggestion: "早八公式", keywords },
      evidence: { risks: ["别做大牌"] },
      ...shared,
    });
    expect(step).toEqual({
      id: "tr-9-actionPlan-0",
      sourceKey: "track-report:9:actionPlan:0",
      source: { kind: "track-report", reportId: 9, reportTitle: "通勤赛道", field: "actionPlan", index: 0 },
      title: "发三篇清单",
      subtitle: "一周内",
      content: { titleSuggestion: "发三篇清单", keywords, actionSteps: [{ step: "发三篇清单", detail: "一周内", priority: "high" }] },
      evidence: { priority: "high", risks: ["别做大牌"] },
      ...shared,
    });
  });

  it.each([
    ["no report data", null],
    ["report data that is not JSON", "not json"],
    ["a recommendation without directions", { recommendation: {} }],
  ])("makes nothing from %s", (_case, reportData) => {
    expect(trackReportToTopics({ id: 1, title: "t", keywords: "k", report_data: reportData })).toEqual([]);
  });
});

describe("buildTrackReportContext", () => {
  it("takes the title, the keywords and the five parts of the report", () => {
    expect(buildTrackReportContext(REPORT)).toEqual({
      reportTitle: "通勤赛道",
      reportKeywords: "通勤穿搭，早八, 平价  显瘦",
      recommendation: REPORT_DATA.recommendation,
      supplyInsight: REPORT_DATA.supplyInsight,
      actionPlan: REPORT_DATA.actionPlan,
    });
  });

  it("gives the empty text for missing keywords and reads report data stored as JSON text", () => {
    expect(buildTrackReportContext({ id: 1, title: "t", report_data: JSON.stringify({ opportunities: [{ keyword: "k" }] }) })).toEqual({
      reportTitle: "t",
      reportKeywords: "",
      opportunities: [{ keyword: "k" }],
    });
  });
});
