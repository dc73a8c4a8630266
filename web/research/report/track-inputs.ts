// What a track analysis is made of, read from the data and memory services: the stored demand
// analysis, the supply statistics, the benchmark bloggers and the operating profile. Every read
// but the demand analysis degrades to nothing when it fails.
import { memoryApi, type BenchmarkBlogger } from "../../lib/memory-api";
import {
  type BloggerFeed,
  fetchKeywordsByBlogger,
  fetchUserProfile,
  getLatestKeywordAnalysis,
  getSupplyStats,
  type SupplyStats,
} from "../../lib/xiaohongshu-api";
import { parsedJson } from "../../notes";
import { entriesOf, normalizeKeywordAnalysis, type KeywordAnalysis, type TaskCluster } from "../keywords/keyword-analysis";
import type { MerchantProfile, TrackBlogger } from "./track-prompt";

const SUPPLY_KEYWORD_LIMIT = 5;
const BLOGGER_KEYWORD_LIMIT = 5;
const BLOGGER_FEED_LIMIT = 10;

export async function loadDemandAnalysis(label: string): Promise<KeywordAnalysis | null> {
  try {
    const answer = await getLatestKeywordAnalysis(label);
    const analysis = answer.success ? parsedJson(answer.data?.analysis) : undefined;
    if (analysis === null || typeof analysis !== "object" || Array.isArray(analysis)) return null;
    return normalizeKeywordAnalysis(analysis as KeywordAnalysis) as KeywordAnalysis;
  } catch {
    return null;
  }
}

/** The search words of the best-scored task clusters, else the checked labels themselves. */
export function supplyKeywords(analysis: KeywordAnalysis, labels: readonly string[]): string[] {
  const suggested = entriesOf<TaskCluster>(analysis.taskClusters)
    .map((cluster, index) => ({ cluster, index }))
    .sort((a, b) => (b.cluster.scores?.total ?? 0) - (a.cluster.scores?.total ?? 0) || a.index - b.index)
    .map(({ cluster }) => cluster.searchKeywordSuggestion)
    .filter((word): word is string => typeof word === "string" && word.trim() !== "")
    .slice(0, SUPPLY_KEYWORD_LIMIT);
  return suggested.length > 0 ? suggested : [...labels];
}

export async function loadSupply(keywords: string[]): Promise<SupplyStats> {
  try {
    const answer = await getSupplyStats(keywords);
    return { stats: entriesOf(answer.data?.stats), comments: entriesOf(answer.data?.comments) };
  } catch {
    return { stats: [], comments: [] };
  }
}

async function benchmarkBlogger(userId: string, nickname: string | undefined): Promise<TrackBlogger> {
  const [profile, keywords] = await Promise.all([
    fetchUserProfile(userId, { cacheOnly: true }).then((answer) => (answer.success ? answer.data : undefined)).catch(() => undefined),
    fetchKeywordsByBlogger(userId).then((answer) => answer.keywords).catch(() => []),
  ]);
  const feeds = entriesOf<BloggerFeed>(profile?.feeds);
  return {
    nickname: profile?.nickname || nickname || userId,
    fans: profile?.interactions?.fans ?? 0,
    interactions: profile?.interactions?.likes ?? 0,
    description: profile?.description,
    ipLocation: profile?.ipLocation,
    noteCount: feeds.length,
    keywords: keywords.slice(0, BLOGGER_KEYWORD_LIMIT).map((entry) => entry.keyword),
    topFeeds: feeds.slice(0, BLOGGER_FEED_LIMIT).map(({ title, likes, collects, comments, type }) => ({ title, likes, collects, comments, type })),
  };
}

export interface OperatorContext {
  bloggers: TrackBlogger[];
  merchantProfile?: MerchantProfile;
}

export async function loadOperatorContext(): Promise<OperatorContext> {
  const [benchmarks, memory] = await Promise.all([
    memoryApi.listBenchmarkBloggers().catch(() => []),
    memoryApi.getGlobalMemory().catch(() => null),
  ]);
  const bloggers = await Promise.all(entriesOf<BenchmarkBlogger>(benchmarks).map((blogger) => benchmarkBlogger(blogger.userId, blogger.nickname)));
  const profile = memory?.profile;
  if (!profile?.subject && !profile?.audience) return { bloggers };
  return {
    bloggers,
    merchantProfile: { subject: profile.subject, audience: profile.audience, valueProp: profile["value-prop"], monetization: profile.monetization },
  };
}
