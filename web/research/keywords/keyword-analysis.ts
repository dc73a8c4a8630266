// The cloud's demand report over a keyword's suggestion words, as it is stored and shown, and the
// repair of a report whose JSON arrived inside its strategy text.

export type HeatLevel = string;

export interface TopKeyword {
  keyword?: string;
  heatLevel?: HeatLevel;
  count?: number;
}

export interface TaskClusterScores {
  total?: number;
  concentration?: number;
  specificity?: number;
  productizable?: number;
  contentizable?: number;
  monetizable?: number;
}

export interface TaskCluster {
  name?: string;
  taskMainline?: string;
  taskConstraint?: string;
  buyerJourney?: "awareness" | "consideration" | "decision" | string;
  blueOceanScore?: number;
  scores?: TaskClusterScores;
  paySignals?: string[];
  mvpProduct?: { form?: string; deliverable?: string; pricingRange?: string };
  taskExpressions?: string[];
  searchKeywordSuggestion?: string;
}

export interface DemandCluster {
  name?: string;
  percentage?: number;
  description?: string;
  keywords?: string[];
}

export interface AudienceProfile {
  type?: string;
  percentage?: number;
  painPoint?: string;
  willingness?: "high" | "medium" | "low" | string;
  contentPreference?: string;
  typicalKeywords?: string[];
}

export interface BusinessIdea {
  priority?: string;
  direction?: string;
  bizType?: "virtual" | "physical" | "media" | string;
  productForm?: string;
  targetAudience?: string;
  contentFunnel?: { hook?: string; nurture?: string; convert?: string };
  expectedROI?: string;
}

export interface TrendSignal {
  trend?: string;
  urgency?: "now" | "emerging" | string;
  businessMeaning?: string;
  evidence?: string[];
}

export interface TitleIdea {
  priority?: string;
  title?: string;
  targetAudience?: string;
}

export interface RiskWarning {
  type?: string;
  severity?: "high" | "medium" | "low" | string;
  suggestion?: string;
  relatedKeywords?: string[];
}

export interface KeywordAnalysis {
  topKeywords?: TopKeyword[];
  taskClusters?: TaskCluster[];
  clusters?: DemandCluster[];
  audienceProfile?: AudienceProfile[];
  businessIdeas?: BusinessIdea[];
  trendSignals?: TrendSignal[];
  titleIdeas?: TitleIdea[];
  risks?: RiskWarning[];
  strategy?: string;
  /** Set by the cloud when its model's answer was not well-formed JSON. */
  _parseError?: unknown;
  [field: string]: unknown;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value);

/** A report field read as a list: anything else (a text, an object, nothing) is no entries. */
export function entriesOf<T>(value: T[] | undefined | unknown): T[] {
  return Array.isArray(value) ? (value.filter((entry) => entry !== null && entry !== undefined) as T[]) : [];
}

export const strategyText = (analysis: KeywordAnalysis | null | undefined): string =>
  typeof analysis?.strategy === "string" ? analysis.strategy : "";

const FENCE = "```";
const FENCED_BLOCK = /```(?:json)?\s*([\s\S]*?)```/i;

function embeddedJson(strategy: string): string {
  const fenced = FENCED_BLOCK.exec(strategy);
  let candidate = (fenced ? fenced[1]! : strategy).trim();
  if (!candidate.startsWith("{")) {
    const first = candidate.indexOf("{");
    const last = candidate.lastIndexOf("}");
    candidate = first >= 0 && last > first ? candidate.slice(first, last + 1) : "";
  }
  return candidate;
}

/**
 * A report whose sections are missing but whose strategy text holds the whole report as JSON
 * (bare, or in a fenced block) is replaced by that report; anything else is returned as it is.
 */
export function normalizeKeywordAnalysis<T extends KeywordAnalysis | null | undefined>(analysis: T): T | KeywordAnalysis {
  if (!isRecord(analysis)) return analysis;
  const strategy = strategyText(analysis);
  if (strategy === "" || entriesOf(analysis.taskClusters).length > 0) return analysis;
  const trimmed = strategy.trim();
  if (!trimmed.startsWith("{") && !trimmed.startsWith(FENCE)) return analysis;
  try {
    const parsed: unknown = JSON.parse(embeddedJson(trimmed));
    if (isRecord(parsed) && ("taskClusters" in parsed || "topKeywords" in parsed)) return parsed as KeywordAnalysis;
  } catch {
    // Not JSON after all: the report stays as the cloud sent it.
  }
  return analysis;
}

/** The report's sections in the order the cards show them. */
export const REPORT_SECTIONS = [
  "taskClusters",
  "clusters",
  "audienceProfile",
  "businessIdeas",
  "trendSignals",
  "risks",
  "titleIdeas",
  "strategy",
] as const;

export type ReportSection = (typeof REPORT_SECTIONS)[number];

export function hasSection(analysis: KeywordAnalysis, section: ReportSection): boolean {
  if (section === "strategy") return strategyText(analysis).trim() !== "";
  return entriesOf(analysis[section]).length > 0;
}

/** The sections the report has, in card order; the n-th of them shows once n are revealed. */
export function presentSections(analysis: KeywordAnalysis | null | undefined): ReportSection[] {
  if (!analysis) return [];
  return REPORT_SECTIONS.filter((section) => hasSection(analysis, section));
}
