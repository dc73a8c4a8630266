// One compared blogger (a slot of the matrix) and how it is loaded from the data service: the
// cached profile, keywords, stored AI profile and weekly snapshots, read side by side.
import {
  type BloggerFeed,
  type BloggerKeyword,
  fetchBloggerProfile,
  fetchKeywordsByBlogger,
  fetchUserProfile,
  fetchUserSnapshots,
} from "../../../lib/xiaohongshu-api";
import { readStoredObject } from "../../../domain/stored-json";
import { type BenchmarkMetrics, computeBenchmarkMetrics, countOf } from "./benchmark-metrics";

export const MAX_SLOTS = 5;
export const SNAPSHOT_WEEKS = 8;

export interface SlotSnapshot {
  week_key: string;
  fans: number;
  interactions: number;
}

export interface MatrixSlot {
  userId: string;
  nickname: string;
  avatar: string;
  ipLocation: string;
  fans: number;
  follows: number;
  interactions: number;
  feeds: BloggerFeed[];
  keywords: BloggerKeyword[];
  positioning: string;
  snapshots: SlotSnapshot[];
  metrics: BenchmarkMetrics;
}

/** The query's ids (comma separated, blanks dropped), then the benchmarks, each once, the first five. */
export function slotIds(query: string | null | undefined, benchmarkIds: readonly string[]): string[] {
  const fromQuery = (query ?? "").split(",").map((id) => id.trim());
  const all = [...fromQuery, ...benchmarkIds.map((id) => id.trim())].filter((id) => id !== "");
  return [...new Set(all)].slice(0, MAX_SLOTS);
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** The last weeks by week key, oldest first; rows without a key are left out. */
export function lastSnapshots(rows: readonly unknown[], weeks = SNAPSHOT_WEEKS): SlotSnapshot[] {
  return rows
    .flatMap((row) => {
      if (row === null || typeof row !== "object") return [];
      const { week_key, fans, interactions } = row as Record<string, unknown>;
      return typeof week_key === "string" && week_key !== "" ? [{ week_key, fans: countOf(fans), interactions: countOf(interactions) }] : [];
    })
    .sort((a, b) => a.week_key.localeCompare(b.week_key))
    .slice(-weeks);
}

/** The positioning of a stored AI profile (JSON text or object); empty when it cannot be read. */
export function positioningOf(profile: unknown): string {
  return text(readStoredObject(profile)?.positioning).trim();
}

/** The slot of `userId`, or null when the data service has no cached profile; other reads that fail give nothing. */
export async function loadSlot(userId: string): Promise<MatrixSlot | null> {
  const [profile, keywords, stored, snapshots] = await Promise.all([
    fetchUserProfile(userId, { cacheOnly: true })
      .then((answer) => (answer.success ? answer.data : null))
      .catch(() => null),
    fetchKeywordsByBlogger(userId)
      .then((answer) => answer.keywords)
      .catch(() => []),
    fetchBloggerProfile(userId)
      .then((answer) => answer.data?.profile)
      .catch(() => undefined),
    fetchUserSnapshots(userId)
      .then((answer) => answer.data)
      .catch(() => []),
  ]);
  if (!profile) return null;
  const feeds = Array.isArray(profile.feeds) ? profile.feeds.filter((feed) => feed !== null && typeof feed === "object") : [];
  const fans = countOf(profile.interactions?.fans);
  return {
    userId,
    nickname: text(profile.nickname) || userId,
    avatar: text(profile.avatar),
    ipLocation: text(profile.ipLocation),
    fans,
    follows: countOf(profile.interactions?.follows),
    interactions: countOf(profile.interactions?.likes),
    feeds,
    keywords: keywords.filter((row) => typeof row?.keyword === "string" && row.keyword !== ""),
    positioning: positioningOf(stored),
    snapshots: lastSnapshots(snapshots),
    metrics: computeBenchmarkMetrics(feeds, fans),
  };
}

/** The slots of `ids` that load, in the order of the ids. */
export async function loadSlots(ids: readonly string[]): Promise<MatrixSlot[]> {
  const loaded = await Promise.all(ids.map((id) => loadSlot(id).catch(() => null)));
  return loaded.filter((slot): slot is MatrixSlot => slot !== null);
}
