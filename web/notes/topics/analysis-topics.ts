// Topic candidates from earlier AI analyses: the title ideas of a keyword analysis, and the content
// directions and action steps of a track report, each with the analysis it came from as context.
import type { ActionStep, TrackReportContext } from "../topic-context";
import { compact, listOf, numberOf, objectOf, parsedJson, recordsOf, textOf, textsOf, type Fields } from "./json-fields";
import { keywordIdeaId, keywordIdeaKey, trackItemId, trackItemKey, type KeywordAnalysisContext, type TopicItem } from "./topic-item";

export interface KeywordAnalysisRecord {
  id?: number | string;
  parent_keyword: string;
  /** The analysis object, or its JSON text. */
  analysis?: unknown;
  created_at?: string;
  analyzed_at?: string;
}

export interface TrackReportRecord {
  id: number | string;
  title?: string;
  /** The report's keywords as one text. */
  keywords?: string;
  /** The report object, or its JSON text. */
  report_data?: unknown;
  created_at?: string;
}

const numericId = (value: unknown): number => {
  const id = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  return Number.isFinite(id) ? id : 0;
};

function analysisOf(record: KeywordAnalysisRecord): Fields | null {
  const analysis = parsedJson(record.analysis);
  return analysis !== null && typeof analysis === "object" && !Array.isArray(analysis) ? (analysis as Fields) : null;
}

export function buildKeywordAnalysisContext(record: KeywordAnalysisRecord): KeywordAnalysisContext | undefined {
  const analysis = analysisOf(record);
  if (!analysis) return undefined;
  return compact<KeywordAnalysisContext>({
    parentKeyword: record.parent_keyword,
    audienceProfile: recordsOf(analysis.audienceProfile),
    taskClusters: recordsOf(analysis.taskClusters),
    businessIdeas: recordsOf(analysis.businessIdeas),
    trendSignals: recordsOf(analysis.trendSignals),
    clusters: recordsOf(analysis.clusters),
    topKeywords: recordsOf(analysis.topKeywords),
    risks: recordsOf(analysis.risks),
    strategy: textOf(analysis.strategy),
  });
}

export function keywordAnalysisToTopics(record: KeywordAnalysisRecord): TopicItem[] {
  const analysis = analysisOf(record);
  const context = buildKeywordAnalysisContext(record);
  if (!analysis || !context) return [];
  const profile = context.audienceProfile?.[0];
  const cluster = context.clusters?.[0];
  const painPoint = textOf(profile?.painPoint) ?? textOf(cluster?.description);
  const searchIntent = textOf(context.taskClusters?.[0]?.taskMainline) ?? textOf(cluster?.intentType);
  const risks = (context.risks ?? []).map((risk) => textOf(risk.suggestion)).filter((text): text is string => Boolean(text));
  const audiencePct = numberOf(profile?.percentage);
  const keyword = record.parent_keyword;
  const recordId = record.id ?? "";

  return listOf(analysis.titleIdeas).map((entry, index): TopicItem => {
    const idea = typeof entry === "string" ? { title: entry } : objectOf(entry);
    const title = textOf(idea.title) ?? "";
    const targetAudience = textOf(idea.targetAudience);
    return {
      id: keywordIdeaId(recordId, index),
      sourceKey: keywordIdeaKey(recordId, index),
      source: { kind: "keyword-analysis", recordId: numericId(record.id), keyword, field: "titleIdeas", index },
      title,
      subtitle: targetAudience,
      demand: compact({ targetAudience, painPoint, searchIntent }),
      business: compact({ monetizeAngle: textOf(idea.monetizeAngle) }),
      content: compact({ titleSuggestion: title, contentType: textOf(idea.contentType), keywords: keyword ? [keyword] : [] }),
      evidence: compact({ priority: textOf(idea.priority), risks, audiencePct }),
      analysisContext: { keywordAnalysis: context },
      sourceCreatedAt: record.created_at ?? record.analyzed_at,
    };
  });
}

export function buildTrackReportContext(report: TrackReportRecord): TrackReportContext {
  const data = objectOf(parsedJson(report.report_data));
  const part = (value: unknown) => (value !== null && typeof value === "object" && !Array.isArray(value) ? value : undefined);
  const list = (value: unknown) => (Array.isArray(value) ? recordsOf(value) : undefined);
  return compact<TrackReportContext>({
    reportTitle: report.title,
    reportKeywords: report.keywords || "",
    recommendation: part(data.recommendation) as TrackReportContext["recommendation"],
    supplyInsight: part(data.supplyInsight) as TrackReportContext["supplyInsight"],
    competitorInsight: part(data.competitorInsight) as TrackReportContext["competitorInsight"],
    opportunities: list(data.opportunities) as TrackReportContext["opportunities"],
    actionPlan: list(data.actionPlan) as TrackReportContext["actionPlan"],
  });
}

export function trackReportToTopics(report: TrackReportRecord): TopicItem[] {
  const data = objectOf(parsedJson(report.report_data));
  const recommendation = objectOf(data.recommendation);
  const context = buildTrackReportContext(report);
  const keywords = (report.keywords ?? "").split(/[,，\s]+/).filter((word) => word !== "");
  const risks = textsOf(recommendation.avoidance);
  const primaryTrack = textOf(recommendation.primaryTrack);
  const demand = compact({ painPoint: textOf(recommendation.reason), searchIntent: primaryTrack });
  const business = compact({ monetizeAngle: textOf(recommendation.monetizePath) });
  const reportTitle = report.title ?? "";

  const topic = (field: string, index: number, fields: Pick<TopicItem, "title" | "subtitle" | "content" | "evidence">): TopicItem => ({
    id: trackItemId(report.id, field, index),
    sourceKey: trackItemKey(report.id, field, index),
    source: { kind: "track-report", reportId: report.id, reportTitle, field, index },
    demand,
    business,
    analysisContext: { trackReport: context },
    sourceCreatedAt: report.created_at,
    ...fields,
  });

  const directions = listOf(recommendation.contentDirection).flatMap((direction, index) =>
    typeof direction === "string"
      ? [topic("contentDirection", index, { title: direction, subtitle: primaryTrack, content: { titleSuggestion: direction, keywords }, evidence: { risks } })]
      : [],
  );
  const steps = listOf(data.actionPlan).flatMap((entry, index) => {
    if (entry === null || typeof entry !== "object") return [];
    const item = entry as Fields;
    const step = textOf(item.step) ?? "";
    const actionStep = compact<ActionStep>({ step, detail: textOf(item.detail), priority: textOf(item.priority) });
    return [
      topic("actionPlan", index, {
        title: step,
        subtitle: actionStep.detail,
        content: { titleSuggestion: step, keywords, actionSteps: [actionStep] },
        evidence: compact({ priority: actionStep.priority, risks }),
      }),
    ];
  });
  return [...directions, ...steps];
}
