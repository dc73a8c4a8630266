// Between topics and the data service's selection topics: the body that stores a candidate, and the
// topic read back from a stored record.
import type { SelectionTopic, SelectionTopicBody, SelectionTopicSource } from "../../lib/xiaohongshu-api";
import type { ActionStep, TopicEvidence, TopicFunnel } from "../topic-context";
import { compact, listOf, numberOf, objectOf, parsedJson, recordsOf, textOf, textsOf, type Fields } from "./json-fields";
import {
  storedTopicId,
  storedTopicKey,
  type ReferenceNote,
  type TopicHistoryItem,
  type TopicItem,
  type TopicPerformance,
  type TopicSource,
} from "./topic-item";

export function topicSourcesOf(source: TopicSource): SelectionTopicSource[] {
  switch (source.kind) {
    case "keyword-analysis":
      return [{ type: "keyword_analysis", id: source.recordId, label: source.keyword }];
    case "track-report":
      return [{ type: "track_report", id: source.reportId, label: source.reportTitle }];
    case "manual":
      return [];
  }
}

export function topicToCreatePayload(topic: TopicItem): SelectionTopicBody {
  const { demand, business, content, evidence } = topic;
  return {
    title: topic.title,
    subtitle: topic.subtitle,
    why: compact({ painPoint: demand.painPoint, intent: demand.searchIntent, targetAudience: demand.targetAudience }),
    how: compact({ contentType: content.contentType, funnel: content.funnel, monetizeAngle: business.monetizeAngle, actionSteps: content.actionSteps }),
    what: compact({ titleSuggestion: content.titleSuggestion, productForm: business.productForm, keywords: content.keywords, targetAudience: demand.targetAudience }),
    know: compact({ priority: evidence.priority, heatLevel: evidence.heatLevel, scores: evidence.scores, risks: evidence.risks, audiencePct: evidence.audiencePct }),
    sources: topicSourcesOf(topic.source),
    status: "draft",
  };
}

const jsonObject = (value: unknown): Fields => objectOf(parsedJson(value));
const jsonList = (value: unknown): unknown[] => listOf(parsedJson(value));

function sourceOf(sources: unknown[]): TopicSource {
  const first = objectOf(sources[0]);
  const label = textOf(first.label) ?? "";
  if (first.type === "keyword_analysis") {
    const id = Number(first.id);
    return { kind: "keyword-analysis", recordId: first.id !== "" && Number.isFinite(id) ? id : 0, keyword: label, field: "titleIdeas", index: 0 };
  }
  if (first.type === "track_report") {
    const reportId = typeof first.id === "number" || typeof first.id === "string" ? first.id : "";
    return { kind: "track-report", reportId, reportTitle: label, field: "contentDirection", index: 0 };
  }
  return { kind: "manual" };
}

function referenceNotesOf(items: unknown[]): ReferenceNote[] {
  return recordsOf<Fields>(items)
    .filter((item) => item.note_id !== undefined && item.note_id !== null && item.note_id !== "")
    .map((item) =>
      compact<ReferenceNote>({
        noteId: String(item.note_id),
        cover: textOf(item.cover) ?? "",
        title: textOf(item.title) ?? "",
        likes: numberOf(item.likes) ?? 0,
        whyReference: textOf(item.why_reference) ?? textOf(item.whyReference),
      }),
    );
}

function historyOf(items: unknown[]): TopicHistoryItem[] {
  return recordsOf<Fields>(items)
    .filter((item) => typeof item.action === "string" && item.action !== "")
    .map((item) =>
      compact<TopicHistoryItem>({
        at: textOf(item.at),
        by: item.by === "user" ? "user" : "ai",
        action: item.action as string,
        summary: textOf(item.summary),
        diff: item.diff,
      }),
    );
}

function performanceOf(given: Partial<TopicPerformance>): TopicPerformance {
  const figure = (value: unknown) => numberOf(value) ?? 0;
  return {
    publishedNoteCount: figure(given.publishedNoteCount),
    totalLikes: figure(given.totalLikes),
    totalCollects: figure(given.totalCollects),
    totalComments: figure(given.totalComments),
    totalShares: figure(given.totalShares),
    totalViews: figure(given.totalViews),
    lastSyncedAt: textOf(given.lastSyncedAt) ?? "",
  };
}

function evidenceOf(know: Fields): TopicEvidence {
  const scores = objectOf(know.scores);
  return compact<TopicEvidence>({
    priority: textOf(know.priority),
    heatLevel: textOf(know.heatLevel),
    scores: Object.keys(scores).length > 0 ? (scores as TopicEvidence["scores"]) : undefined,
    risks: Array.isArray(know.risks) ? textsOf(know.risks) : undefined,
    audiencePct: numberOf(know.audiencePct),
  });
}

export function topicFromSelectionRecord(record: SelectionTopic, performance?: Partial<TopicPerformance>, draftCount?: number): TopicItem {
  const why = jsonObject(record.why);
  const how = jsonObject(record.how);
  const what = jsonObject(record.what);
  const know = jsonObject(record.know);
  const funnel = objectOf(how.funnel);
  const title = textOf(record.title) ?? "";
  const topic: TopicItem = {
    id: storedTopicId(record.id),
    sourceKey: storedTopicKey(record.id),
    source: sourceOf(jsonList(record.sources)),
    title,
    subtitle: textOf(record.subtitle),
    demand: compact({
      targetAudience: textOf(what.targetAudience) || textOf(why.targetAudience),
      painPoint: textOf(why.painPoint),
      searchIntent: textOf(why.intent) || textOf(why.searchIntent),
    }),
    business: compact({ productForm: textOf(what.productForm), monetizeAngle: textOf(how.monetizeAngle), expectedROI: textOf(how.expectedROI) }),
    content: compact({
      titleSuggestion: textOf(what.titleSuggestion) || title,
      contentType: textOf(how.contentType),
      keywords: Array.isArray(what.keywords) ? textsOf(what.keywords) : undefined,
      funnel: Object.keys(funnel).length > 0 ? (funnel as TopicFunnel) : undefined,
      actionSteps: Array.isArray(how.actionSteps) ? recordsOf<ActionStep>(how.actionSteps) : undefined,
    }),
    evidence: evidenceOf(know),
    analysisContext: {},
    sourceCreatedAt: record.created_at,
    persistId: record.id,
    status: record.status,
    directionId: record.direction_id ?? null,
    thinkingTrace: textOf(record.thinking_trace),
    referenceNotes: referenceNotesOf(jsonList(record.reference_notes)),
    schedule: record.schedule,
    operationStrategy: record.operation_strategy,
    history: historyOf(jsonList(record.history)),
    draftCount: draftCount ?? numberOf(record.draft_count),
    publishedCount: numberOf(record.published_count),
    latestDraftUpdatedAt: record.latest_draft_updated_at,
  };
  if (performance) topic.performance = performanceOf(performance);
  return topic;
}
