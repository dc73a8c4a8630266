// What the blogger page reads from the service's rows: the blogger and notes as the page models
// them, the content overview, the works matrix, the hot notes, CES badges, top tags, how recently
// the blogger posts, weekly growth and each note's like trend.
import { compactCount } from "../../../lib/compact-count";
import { benchmarkAge } from "../../ages";
import { publishedTime } from "../../../domain/scores";
import type { BloggerFeed, BloggerProfileData, NoteCesRow, WeeklySnapshot } from "../../../lib/xiaohongshu-api";
import { readStoredTexts } from "../../../domain/stored-json";

export interface DetailBlogger {
  userId: string;
  nickname: string;
  redId: string;
  avatar: string;
  description: string;
  ipLocation: string;
  fans: number;
  follows: number;
  interactions: number;
}

export interface DetailNote {
  id: string;
  title: string;
  cover: string;
  type: string;
  likes: number;
  collects: number;
  comments: number;
  shares: number;
  tags: string[];
  description: string;
  publishedAt?: string | number;
  xsecToken: string;
}

export const numberOf = (value: unknown) => {
  const number = typeof value === "string" && value.trim() === "" ? NaN : Number(value);
  return Number.isFinite(number) ? number : 0;
};
const textOf = (value: unknown) => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");
// Week keys are plain ASCII that sort by week; a code-unit comparison is enough (and far cheaper
// than a locale's collation over hundreds of notes' snapshots).
const byText = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

export function toDetailBlogger(userId: string, data: BloggerProfileData): DetailBlogger {
  return {
    userId: textOf(data.userId) || userId,
    nickname: textOf(data.nickname),
    redId: textOf(data.redId),
    avatar: textOf(data.avatar),
    description: textOf(data.description),
    ipLocation: textOf(data.ipLocation),
    fans: numberOf(data.interactions?.fans),
    follows: numberOf(data.interactions?.follows),
    interactions: numberOf(data.interactions?.likes),
  };
}

export function toDetailNotes(feeds: readonly BloggerFeed[] | undefined): DetailNote[] {
  if (!Array.isArray(feeds)) return [];
  return feeds.flatMap((feed) => {
    const id = textOf(feed?.id) || textOf(feed?.noteId);
    if (id === "") return [];
    const published = feed.publishedAt;
    return [
      {
        id,
        title: textOf(feed.title),
        cover: textOf(feed.cover),
        type: textOf(feed.type) || "image",
        likes: numberOf(feed.likes),
        collects: numberOf(feed.collects),
        comments: numberOf(feed.comments),
        shares: numberOf(feed.shares),
        tags: readStoredTexts(feed.tags),
        description: textOf((feed as { content?: unknown }).content),
        publishedAt: typeof published === "string" || typeof published === "number" ? published : undefined,
        xsecToken: textOf(feed.xsecToken),
      },
    ];
  });
}

export const isVideo = (note: DetailNote) => note.type === "video";

/** A note's details were fetched once it has collects, comments or shares. */
export const isEnriched = (note: DetailNote) => note.collects > 0 || note.comments > 0 || note.shares > 0;

/** The weight the hot notes and the covers sent to the analysis are ordered by. */
const hotScore = (note: DetailNote) => note.likes + 2 * note.collects + 3 * note.comments;

export const byHotScore = (notes: readonly DetailNote[]) => [...notes].sort((a, b) => hotScore(b) - hotScore(a));

const ENGAGEMENT_MIN_FANS = 1000;

export interface ContentOverview {
  total: number;
  images: number;
  videos: number;
  likes: number;
  collects: number;
  comments: number;
  shares: number;
  /** "{x.xx}%" of the mean interactions per fan, or "—" below 1000 fans. */
  engagement: string;
}

export function contentOverview(notes: readonly DetailNote[], fans: number): ContentOverview {
  const total = notes.length;
  const mean = (pick: (note: DetailNote) => number) => (total > 0 ? notes.reduce((sum, note) => sum + pick(note), 0) / total : 0);
  const means = [mean((note) => note.likes), mean((note) => note.collects), mean((note) => note.comments), mean((note) => note.shares)];
  const videos = notes.filter(isVideo).length;
  const engagement = fans >= ENGAGEMENT_MIN_FANS && total > 0 ? `${((means.reduce((sum, value) => sum + value, 0) / fans) * 100).toFixed(2)}%` : "—";
  const [likes, collects, comments, shares] = means.map(Math.round) as [number, number, number, number];
  return { total, images: total - videos, videos, likes, collects, comments, shares, engagement };
}

export interface WorksGroup {
  archetype: string;
  total: number;
  s: number;
  a: number;
}

/** CES rows by archetype, the groups with most S and A notes first, then the larger ones. */
export function worksMatrix(rows: readonly NoteCesRow[]): WorksGroup[] {
  const groups = new Map<string, WorksGroup>();
  for (const row of rows) {
    const archetype = textOf(row.archetype) || "未分类";
    const group = groups.get(archetype) ?? { archetype, total: 0, s: 0, a: 0 };
    group.total += 1;
    if (row.ces_tier === "S") group.s += 1;
    if (row.ces_tier === "A") group.a += 1;
    groups.set(archetype, group);
  }
  return [...groups.values()].sort((x, y) => y.s + y.a - (x.s + x.a) || y.total - x.total);
}

export type CesBadge =
  | { kind: "dot"; title: string }
  | { kind: "muted"; text: string; title: string }
  | { kind: "badge"; text: string; title: string; hot: boolean };

const QUIET_ARCHETYPES = ["暗坑款", "流量不足款"];

export function cesBadge(row: NoteCesRow): CesBadge {
  const total = Math.round(numberOf(row.ces_total));
  const archetype = textOf(row.archetype);
  if (row.ces_tier === "B") return { kind: "dot", title: `B 级 · ${archetype} · CES=${total}` };
  if (row.ces_tier === "C" || QUIET_ARCHETYPES.includes(archetype)) return { kind: "muted", text: archetype, title: `${archetype} · CES=${total}` };
  return { kind: "badge", text: archetype, title: `${row.ces_tier} 级 · ${archetype} · CES=${total}`, hot: row.ces_tier === "S" };
}

/** The 15 most frequent tags, trimmed; lists and JSON texts alike. */
export function topTags(notes: readonly { tags: unknown }[], limit = 15): { tag: string; count: number }[] {
  const counts = new Map<string, number>();
  for (const note of notes) for (const tag of readStoredTexts(note.tags)) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  return [...counts.entries()].map(([tag, count]) => ({ tag, count })).sort((a, b) => b.count - a.count).slice(0, limit);
}

const ID_TIME_MIN = 1e9;
const ID_TIME_MAX = 2e9;

/**
 * When a note appeared, in epoch milliseconds: its publish time, else the seconds its id begins
 * with (the platform's ids start with eight hexadecimal digits of their creation time).
 */
export function noteTime(note: Pick<DetailNote, "id" | "publishedAt">): number | undefined {
  const published = publishedTime(note.publishedAt);
  if (published > 0) return published;
  const prefix = /^[0-9a-f]{8}/i.exec(note.id)?.[0];
  if (!prefix) return undefined;
  const seconds = parseInt(prefix, 16);
  return seconds >= ID_TIME_MIN && seconds <= ID_TIME_MAX ? seconds * 1000 : undefined;
}

/** Newest first; notes without a time last, in their order. */
export function newestFirst<T extends Pick<DetailNote, "id" | "publishedAt">>(notes: readonly T[]): T[] {
  return notes
    .map((note) => ({ note, time: noteTime(note) ?? -Infinity }))
    .sort((a, b) => (b.time === a.time ? 0 : b.time - a.time))
    .map((entry) => entry.note);
}

const DAY_MS = 24 * 60 * 60 * 1000;

export interface RecentActivity {
  /** "今天", "昨天", "{n} 天前", ... since the newest note. */
  last: string;
  /** "30 天发了 {n} 篇". */
  month: string;
  /** "平均 {d} 天/篇". */
  pace: string;
  /** "· 基于 {dated}/{all} 篇可推算时间". */
  basis: string;
}

export function recentActivity(notes: readonly DetailNote[], now: number): RecentActivity | null {
  const times = notes.flatMap((note) => {
    const time = noteTime(note);
    return time === undefined ? [] : [time];
  });
  if (times.length === 0) return null;
  const newest = Math.max(...times);
  const oldest = Math.min(...times);
  const withinMonth = times.filter((time) => now - time <= 30 * DAY_MS).length;
  const pace = Math.round(Math.max(1, (newest - oldest) / DAY_MS) / times.length);
  return {
    last: benchmarkAge(newest, now) ?? "",
    month: `30 天发了 ${withinMonth} 篇`,
    pace: `平均 ${pace} 天/篇`,
    basis: `· 基于 ${times.length}/${notes.length} 篇可推算时间`,
  };
}

const GROWTH_WINDOW = 4;

export interface WeeklyGrowth {
  fans: number;
  interactions: number;
  fansLabel: string;
  interactionsLabel: string;
}

export const bySnapshotWeek = (snapshots: readonly WeeklySnapshot[]) => [...snapshots].sort((a, b) => byText(textOf(a.week_key), textOf(b.week_key)));

/** The mean weekly change over the last four snapshots; null below two. */
export function weeklyGrowth(snapshots: readonly WeeklySnapshot[]): WeeklyGrowth | null {
  const recent = bySnapshotWeek(snapshots).slice(-GROWTH_WINDOW);
  if (recent.length < 2) return null;
  const weeks = recent.length - 1;
  const first = recent[0]!;
  const last = recent[recent.length - 1]!;
  const perWeek = (pick: (snapshot: WeeklySnapshot) => unknown) => Math.round((numberOf(pick(last)) - numberOf(pick(first))) / weeks);
  return {
    fans: perWeek((snapshot) => snapshot.fans),
    interactions: perWeek((snapshot) => snapshot.interactions),
    fansLabel: weeks === 1 ? "本周涨粉" : `周均涨粉（最近${weeks}周）`,
    interactionsLabel: weeks === 1 ? "本周互动增长" : `周均互动增长（最近${weeks}周）`,
  };
}

/** "2026-W07" → "W07"; other keys as they are. */
export const weekLabel = (weekKey: string) => weekKey.replace(/^\d{4}-(?=W)/, "");

/** A chart's value label, as precise as the chart's span between its lowest and highest value needs. */
export function chartValueLabel(value: number, span: number): string {
  if (span < 1_000) return Math.round(value).toLocaleString("zh-CN");
  if (span < 10_000) return `${(value / 10_000).toFixed(3)}w`;
  if (span < 100_000) return `${(value / 10_000).toFixed(2)}w`;
  return compactCount(Math.round(value));
}

export type LikeTrend =
  | { kind: "none" }
  | { kind: "one" }
  | { kind: "change"; values: number[]; delta: number; tooltip: string };

/** "+12" for a rise, "-3" for a fall, "0" for none. */
export const signed = (value: number) => (value > 0 ? `+${value}` : String(value));

/** A note's likes across its snapshots, oldest first. */
export function likeTrend(snapshots: readonly Record<string, unknown>[] | undefined): LikeTrend {
  const rows = Array.isArray(snapshots) ? snapshots.filter((row) => row !== null && typeof row === "object") : [];
  if (rows.length === 0) return { kind: "none" };
  if (rows.length === 1) return { kind: "one" };
  const ordered = rows.every((row) => typeof row.week_key === "string") ? [...rows].sort((a, b) => byText(textOf(a.week_key), textOf(b.week_key))) : rows;
  const values = ordered.map((row) => numberOf(row.like_count));
  const first = values[0]!;
  const latest = values[values.length - 1]!;
  const delta = latest - first;
  const percent = first > 0 ? Math.round((delta / first) * 100) : 0;
  const change = percent !== 0 ? `${signed(delta)} / ${signed(percent)}%` : signed(delta);
  return { kind: "change", values, delta, tooltip: `最早 ${first} → 当前 ${latest} (${change})` };
}

const MIN_SAMPLE = 5;
const SAMPLE_NOTES = 20;
const SAMPLE_COVERS = 5;

/** What the analysis is given: the newest 20 enriched notes and the covers of the hottest five. */
export function analysisSample(enriched: readonly DetailNote[]): { notes: DetailNote[]; covers: string[] } {
  return {
    notes: newestFirst(enriched).slice(0, SAMPLE_NOTES),
    covers: byHotScore(enriched)
      .map((note) => note.cover)
      .filter((cover) => cover !== "")
      .slice(0, SAMPLE_COVERS),
  };
}

/** Whether an analysis can start at once or needs asking first: with few enriched notes (none
 * included) the user is offered to enrich them. */
export function sampleVerdict(notes: readonly DetailNote[]): "ready" | "few" {
  return notes.filter(isEnriched).length < MIN_SAMPLE ? "few" : "ready";
}
