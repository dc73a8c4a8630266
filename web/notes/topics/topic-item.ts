// The one client form of a topic candidate, whether it is stored by the data service or still a
// title idea of a keyword analysis or a direction or step of a track report.
import type { ActionStep, TopicBusiness, TopicDemand, TopicEvidence, TopicFunnel, TrackReportContext } from "../topic-context";

export type TopicSource =
  | { kind: "keyword-analysis"; recordId: number; keyword: string; field: string; index: number }
  | { kind: "track-report"; reportId: number | string; reportTitle: string; field: string; index: number }
  | { kind: "manual" };

export interface KeywordAnalysisContext {
  parentKeyword: string;
  audienceProfile?: {
    type?: string;
    percentage?: number;
    willingness?: "high" | "medium" | "low";
    painPoint?: string;
    contentPreference?: string;
  }[];
  taskClusters?: {
    name?: string;
    scores?: { total?: number };
    blueOceanScore?: number;
    taskMainline?: string;
    mvpProduct?: { form?: string; pricingRange?: string };
  }[];
  businessIdeas?: {
    direction?: string;
    priority?: string;
    expectedROI?: string;
    productForm?: string;
    contentFunnel?: TopicFunnel;
  }[];
  trendSignals?: { trend?: string; businessMeaning?: string; evidence?: unknown }[];
  clusters?: { description?: string; intentType?: string }[];
  topKeywords?: { keyword?: string; count?: number; heatLevel?: string }[];
  risks?: { type?: string; severity?: string; suggestion?: string }[];
  strategy?: string;
}

export interface TopicContent {
  titleSuggestion?: string;
  contentType?: string;
  keywords?: string[];
  funnel?: TopicFunnel;
  actionSteps?: ActionStep[];
}

export interface ReferenceNote {
  noteId: string;
  cover: string;
  title: string;
  likes: number;
  whyReference?: string;
}

export interface TopicHistoryItem {
  at?: string;
  by: "user" | "ai";
  action: string;
  summary?: string;
  diff?: unknown;
}

export interface TopicPerformance {
  publishedNoteCount: number;
  totalLikes: number;
  totalCollects: number;
  totalComments: number;
  totalShares: number;
  totalViews: number;
  lastSyncedAt: string;
}

export interface TopicItem {
  id: string;
  sourceKey: string;
  source: TopicSource;
  title: string;
  subtitle?: string;
  demand: TopicDemand;
  business: TopicBusiness;
  content: TopicContent;
  evidence: TopicEvidence;
  analysisContext: { keywordAnalysis?: KeywordAnalysisContext; trackReport?: TrackReportContext };
  sourceCreatedAt?: string;
  // Stored topics only.
  persistId?: number;
  status?: string;
  directionId?: number | null;
  thinkingTrace?: string;
  referenceNotes?: ReferenceNote[];
  schedule?: unknown;
  operationStrategy?: unknown;
  history?: TopicHistoryItem[];
  performance?: TopicPerformance;
  draftCount?: number;
  publishedCount?: number;
  latestDraftUpdatedAt?: string | null;
}

// The ids and the source keys of a draft's `metadata.topic.source` (see ../topic-source).
export const storedTopicId = (topicId: number) => `st-${topicId}`;
export const storedTopicKey = (topicId: number) => `selection-topic:${topicId}`;
export const keywordIdeaId = (recordId: number | string, index: number) => `ka-${recordId}-titleIdeas-${index}`;
export const keywordIdeaKey = (recordId: number | string, index: number) => `keyword-analysis:${recordId}:titleIdeas:${index}`;
export const trackItemId = (reportId: number | string, field: string, index: number) => `tr-${reportId}-${field}-${index}`;
export const trackItemKey = (reportId: number | string, field: string, index: number) => `track-report:${reportId}:${field}:${index}`;
