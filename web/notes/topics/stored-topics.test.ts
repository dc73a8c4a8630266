// Stored selection topics: the body a candidate is stored with, and the topic read back from a
// record whose JSON texts may be missing, broken or of the wrong shape.
import { describe, expect, it } from "vitest";

import type { SelectionTopic } from "../../lib/xiaohongshu-api";
import { keywordAnalysisToTopics, trackReportToTopics } from "./analysis-topics";
import { topicFromSelectionRecord, topicToCreatePayload } from "./stored-topics";
import type { TopicItem } from "./topic-item";

const record = (fields: Partial<SelectionTopic> = {}): SelectionTopic => ({ id: 5, title: "早八穿搭公式", status: "draft", ...fields });

describe("topicToCreatePayload", () => {
  const [idea] = keywordAnalysisToTopics({
    id: 7,
    parent_keyword: "通勤穿搭",
    analysis: {
      audienceProfile: [{ percentage: 42, painPoint: "没时间" }],
      taskClusters: [{ taskMainline: "快速出门" }],
      titleIdeas: [{ title: "早八穿搭公式", targetAudience: "白领", priority: "S", contentType: "图文", monetizeAngle: "带货" }],
    },
  });
  const [, , step] = trackReportToTopics({
    id: 9,
    title: "通勤赛道",
    keywords: "通勤",
    report_data: { recommendation: { contentDirection: ["a", "b"] }, actionPlan: [{ step: "发清单", detail: "一周内", priority: "high" }] },
  });
  const manual: TopicItem = { id: "m", sourceKey: "", source: { kind: "manual" }, title: "手写", demand: {}, business: {}, content: {}, evidence: {}, analysisContext: {} };

  it("stores a keyword-analysis idea with its record as source", () => {
    expect(topicToCreatePayload(idea!)).toEqual({
      title: "早八穿搭公式",
      subtitle: "白领",
      why: { painPoint: "没时间", intent: "快速出门", targetAudience: "白领" },
      how: { contentType: "图文", monetizeAngle: "带货" },
      what: { titleSuggestion: "早八穿搭公式", keywords: ["通勤穿搭"], targetAudience: "白领" },
      know: { priority: "S", risks: [], audiencePct: 42 },
      sources: [{ type: "keyword_analysis", id: 7, label: "通勤穿搭" }],
      status: "draft",
    });
  });

  it.each([
    ["a track-report step", step!, [{ type: "track_report", id: 9, label: "通勤赛道" }]],
    ["a manual topic", manual, []],
  ])("gives %s the sources %j and the status draft", (_case, topic, sources) => {
    expect(topicToCreatePayload(topic)).toMatchObject({ sources, status: "draft" });
  });

  it("keeps a step's action steps in how", () => {
    expect(topicToCreatePayload(step!).how).toEqual({ actionSteps: [{ step: "发清单", detail: "一周内", priority: "high" }] });
  });
});

describe("topicFromSelectionRecord", () => {
  it("reads a full record", () => {
    const topic = topicFromSelectionRecord(
      record({
        subtitle: "白领",
        why: JSON.stringify({ painPoint: "没时间", intent: "快速出门", targetAudience: "学生" }),
        how: JSON.stringify({ contentType: "图文", funnel: { hook: "痛点", nurture: "清单", convert: "橱窗" }, monetizeAngle: "带货", expectedROI: "高", actionSteps: [{ step: "发" }] }),
        what: JSON.stringify({ titleSuggestion: "建议标题", productForm: "课程", keywords: ["通勤"], targetAudience: "白领" }),
        know: JSON.stringify({ priority: "S", heatLevel: "高", scores: { total: 40 }, risks: ["同质化"], audiencePct: 30 }),
        sources: JSON.stringify([{ type: "keyword_analysis", id: "7", label: "通勤穿搭" }]),
        direction_id: 2,
        draft_count: 3,
        published_count: 1,
        created_at: "2026-03-01T00:00:00Z",
      }),
    );
    expect(topic).toMatchObject({
      id: "st-5",
      sourceKey: "selection-topic:5",
      persistId: 5,
      source: { kind: "keyword-analysis", recordId: 7, keyword: "通勤穿搭", field: "titleIdeas", index: 0 },
      title: "早八穿搭公式",
      subtitle: "白领",
      demand: { targetAudience: "白领", painPoint: "没时间", searchIntent: "快速出门" },
      business: { productForm: "课程", monetizeAngle: "带货", expectedROI: "高" },
      content: { titleSuggestion: "建议标题", contentType: "图文", keywords: ["通勤"], funnel: { hook: "痛点", nurture: "清单", convert: "橱窗" }, actionSteps: [{ step: "发" }] },
      evidence: { priority: "S", heatLevel: "高", scores: { total: 40 }, risks: ["同质化"], audiencePct: 30 },
      status: "draft",
      directionId: 2,
      draftCount: 3,
      publishedCount: 1,
      sourceCreatedAt: "2026-03-01T00:00:00Z",
    });
  });

  it.each([
    ["sources that are not JSON", "not json", { kind: "manual" }],
    ["no sources", undefined, { kind: "manual" }],
    ["an empty list", "[]", { kind: "manual" }],
    ["an unknown type", JSON.stringify([{ type: "blogger", id: 1 }]), { kind: "manual" }],
    ["a record id that is not a number", JSON.stringify([{ type: "keyword_analysis", id: "abc", label: "k" }]), { kind: "keyword-analysis", recordId: 0, keyword: "k", field: "titleIdeas", index: 0 }],
    ["a track report", JSON.stringify([{ type: "track_report", id: 9, label: "通勤赛道" }]), { kind: "track-report", reportId: 9, reportTitle: "通勤赛道", field: "contentDirection", index: 0 }],
  ])("takes the source from %s", (_case, sources, source) => {
    expect(topicFromSelectionRecord(record({ sources })).source).toEqual(source);
  });

  it.each([
    ["no what", {}],
    ["what without a suggestion", { what: JSON.stringify({ productForm: "课程" }) }],
    ["broken JSON everywhere", { why: "{", how: "null", what: "[1]", know: "7", reference_notes: "{", history: "x" }],
  ])("with %s uses the title as the suggestion and reads the rest as empty", (_case, fields) => {
    const topic = topicFromSelectionRecord(record(fields));
    expect(topic.content.titleSuggestion).toBe("早八穿搭公式");
    expect(topic.demand).toEqual({});
    expect(topic.evidence).toEqual({});
    expect(topic.referenceNotes).toEqual([]);
    expect(topic.history).toEqual([]);
  });

  it("keeps only lists and numbers where lists and numbers belong", () => {
    const topic = topicFromSelectionRecord(record({ what: JSON.stringify({ keywords: "通勤" }), how: JSON.stringify({ actionSteps: {} }), know: JSON.stringify({ risks: "多", audiencePct: "30" }) }));
    expect(topic.content).toEqual({ titleSuggestion: "早八穿搭公式" });
    expect(topic.evidence).toEqual({});
  });

  it("drops reference notes without a note id and history items without an action", () => {
    const topic = topicFromSelectionRecord(
      record({
        reference_notes: JSON.stringify([{ note_id: 123, why_reference: "结构好" }, { title: "没有 id" }, { note_id: "n2", cover: "c", title: "t", likes: "9", whyReference: "w" }]),
        history: JSON.stringify([{ at: "2026-03-01T08:05:00Z", by: "user", action: "调整方向", summary: "s" }, { summary: "没有动作" }, { action: "深化", by: "someone" }]),
      }),
    );
    expect(topic.referenceNotes).toEqual([
      { noteId: "123", cover: "", title: "", likes: 0, whyReference: "结构好" },
      { noteId: "n2", cover: "c", title: "t", likes: 0, whyReference: "w" },
    ]);
    expect(topic.history).toEqual([
      { at: "2026-03-01T08:05:00Z", by: "user", action: "调整方向", summary: "s" },
      { by: "ai", action: "深化" },
    ]);
  });

  it("fills a given performance and prefers a given draft count", () => {
    const topic = topicFromSelectionRecord(record({ draft_count: 3 }), { totalLikes: 12 }, 4);
    expect(topic.performance).toEqual({ publishedNoteCount: 0, totalLikes: 12, totalCollects: 0, totalComments: 0, totalShares: 0, totalViews: 0, lastSyncedAt: "" });
    expect(topic.draftCount).toBe(4);
    expect(topicFromSelectionRecord(record()).performance).toBeUndefined();
  });
});
