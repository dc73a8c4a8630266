// What the demand analysis is made of and the cloud call that makes it: the keyword's suggestion
// words, the most-liked library notes for it and the user's operating profile.
import { cloudRequest, type CloudAnswer } from "../../lib/cloud/request";
import { memoryApi } from "../../lib/memory-api";
import { fetchTrending, type KeywordSuggestion } from "../../lib/xiaohongshu-api";
import type { KeywordAnalysis } from "./keyword-analysis";

export const ANALYZE_TIMEOUT_MS = 600_000;
export const TOP_NOTES_LIMIT = 20;

export interface DemandSuggestion {
  text: string;
  parent_keyword: string;
  position: number;
  level: number;
  collect_mode: string;
}

export interface TopNote {
  title: string;
  description: string;
  likeCount: number;
  keyword: string;
}

export interface AnalyzeKeywordDemandRequest {
  keyword: string;
  suggestions: DemandSuggestion[];
  merchantContext?: string;
  topNotes: TopNote[];
}

export type AnalyzeKeywordDemandAnswer = CloudAnswer<KeywordAnalysis> & { success?: boolean };

export function toDemandSuggestions(rows: readonly KeywordSuggestion[]): DemandSuggestion[] {
  return rows.map((row) => ({
    text: row.suggestion,
    parent_keyword: row.parent_keyword,
    position: row.position,
    level: row.level,
    collect_mode: row.collect_mode,
  }));
}

export function analyzeKeywordDemand({ keyword, suggestions, merchantContext, topNotes }: AnalyzeKeywordDemandRequest) {
  const data: AnalyzeKeywordDemandRequest = { keyword, suggestions, topNotes };
  if (merchantContext) data.merchantContext = merchantContext;
  return cloudRequest<AnalyzeKeywordDemandAnswer>({ url: "/agent/keywordAnalysis/analyze", method: "post", data, timeout: ANALYZE_TIMEOUT_MS });
}

/** Up to 20 library notes for the keywords, most liked first; a keyword whose read fails adds none. */
export async function collectTopNotes(keywords: readonly string[]): Promise<TopNote[]> {
  try {
    const perKeyword = keywords.length === 1 ? 20 : 10;
    const lists = await Promise.all(
      keywords.map(async (keyword) => {
        try {
          const page = await fetchTrending(1, perKeyword, keyword, undefined, true, false);
          return page.items.map((item) => ({ title: item.title, description: item.content, likeCount: item.likes, keyword: item.keyword ?? keyword }));
        } catch {
          return [];
        }
      }),
    );
    return lists
      .flat()
      .sort((a, b) => b.likeCount - a.likeCount)
      .slice(0, TOP_NOTES_LIMIT);
  } catch {
    return [];
  }
}

const filled = (value: unknown): value is string => typeof value === "string" && value.trim() !== "";

/** The operating profile as the analysis reads it, or undefined when it has nothing or cannot be read. */
export async function buildMerchantContext(): Promise<string | undefined> {
  try {
    const { profile } = await memoryApi.getGlobalMemory();
    const lines: string[] = [];
    if (filled(profile?.subject)) lines.push(profile.subject);
    if (filled(profile?.audience)) lines.push(`目标方向：${profile.audience}`);
    if (filled(profile?.["value-prop"])) lines.push(`核心模式：${profile["value-prop"]}`);
    if (filled(profile?.monetization)) lines.push(`变现锚点：${profile.monetization}`);
    return lines.length > 0 ? lines.join("\n\n") : undefined;
  } catch {
    return undefined;
  }
}
