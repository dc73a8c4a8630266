// The figures a compared blogger is measured by, from the notes of the cached profile: means per
// note, interaction and collect rates, the share of hits, and how counts read on the cards.
import { compactCount } from "../../../lib/compact-count";
import type { BloggerFeed } from "../../../lib/xiaohongshu-api";

export interface BenchmarkMetrics {
  avgLikes: number;
  avgCollects: number;
  avgComments: number;
  avgShares: number;
  /** Percent of fans who interact with a mean note. */
  engagementRate: number;
  collectLikeRatio: number;
  /** Percent of notes with at least HIT_LIKES likes. */
  hitRate: number;
  /** "{non-video notes}:{video notes}". */
  imageVideoRatio: string;
}

/** A note with this many likes counts as a hit. */
export const HIT_LIKES = 500;

/** The card cells that stand out at or above these values. */
export const STRONG_ENGAGEMENT_RATE = 3;
export const STRONG_COLLECT_LIKE_RATIO = 0.3;
export const STRONG_HIT_RATE = 20;

export const NO_METRICS: BenchmarkMetrics = {
  avgLikes: 0,
  avgCollects: 0,
  avgComments: 0,
  avgShares: 0,
  engagementRate: 0,
  collectLikeRatio: 0,
  hitRate: 0,
  imageVideoRatio: "0:0",
};

/** A count as a number; missing, non-numeric and infinite values count as 0. */
export function countOf(value: unknown): number {
  if (typeof value !== "number" && typeof value !== "string") return 0;
  if (typeof value === "string" && value.trim() === "") return 0;
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

const roundTo = (value: number, decimals: number) => {
  const factor = 10 ** decimals;
  return Math.round(value * factor) / factor;
};

export const isVideo = (feed: BloggerFeed) => feed.type === "video";

export function computeBenchmarkMetrics(feeds: readonly BloggerFeed[], fans: number): BenchmarkMetrics {
  const n = feeds.length;
  if (n === 0) return NO_METRICS;
  const mean = (field: "likes" | "collects" | "comments" | "shares") => Math.round(feeds.reduce((sum, feed) => sum + countOf(feed[field]), 0) / n);
  const avgLikes = mean("likes");
  const avgCollects = mean("collects");
  const avgComments = mean("comments");
  const avgShares = mean("shares");
  const videos = feeds.filter(isVideo).length;
  return {
    avgLikes,
    avgCollects,
    avgComments,
    avgShares,
    engagementRate: fans > 0 ? roundTo(((avgLikes + avgCollects + avgComments + avgShares) / fans) * 100, 2) : 0,
    collectLikeRatio: avgLikes > 0 ? roundTo(avgCollects / avgLikes, 2) : 0,
    hitRate: roundTo((feeds.filter((feed) => countOf(feed.likes) >= HIT_LIKES).length / n) * 100, 1),
    imageVideoRatio: `${n - videos}:${videos}`,
  };
}

/** Notes by likes + 2 × collects, best first; ties keep their order. */
export function rankedFeeds(feeds: readonly BloggerFeed[]): BloggerFeed[] {
  const weight = (feed: BloggerFeed) => countOf(feed.likes) + 2 * countOf(feed.collects);
  return [...feeds].sort((a, b) => weight(b) - weight(a));
}

/** The change from the first to the last value in whole percent, "+" when not negative; 0 when the first is 0. */
export function trendChangeText(values: readonly number[]): string {
  const first = values[0] ?? 0;
  const last = values.at(-1) ?? 0;
  const percent = first === 0 ? 0 : Math.round(((last - first) / first) * 100);
  return `${percent >= 0 ? "+" : ""}${percent}%`;
}

/** A count on the cards: "1.2w" from 10000, "2.5k" from 1000, "0" for missing or non-positive values. */
export function matrixCount(value: unknown): string {
  const number = countOf(value);
  return number > 0 ? compactCount(number) : "0";
}
