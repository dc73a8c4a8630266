// How the dashboards weigh a note and write its figures: the CES score, the fan rate and the two
// densities, the hot-note line, and the count, percent and ratio formats of the note tables.
// The blogger pages use the same functions.
import { compactCount } from "../lib/compact-count";

type Count = number | null | undefined;

const count = (value: Count) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

/** Likes and collects count once, comments and shares four times. */
export const cesScore = (likes: Count, collects: Count, comments: Count, shares: Count) =>
  count(likes) + count(collects) + 4 * count(comments) + 4 * count(shares);

/** Interactions per fan; 0 without fans. */
export function fanRate(likes: Count, collects: Count, comments: Count, fans: Count): number {
  const fanCount = count(fans);
  return fanCount > 0 ? (count(likes) + count(collects) + count(comments)) / fanCount : 0;
}

/** Comments per like; 0 without likes. */
export const commentDensity = (comments: Count, likes: Count) => (count(likes) > 0 ? count(comments) / count(likes) : 0);

/** Collects per like; 0 without likes. */
export const collectDensity = (collects: Count, likes: Count) => (count(likes) > 0 ? count(collects) / count(likes) : 0);

const HOT_CES = 2000;
export const isHot = (ces: number) => ces >= HOT_CES;

/** Where a table cell is highlighted. */
export const HIGHLIGHT = { ces: HOT_CES, fanRate: 0.05, commentDensity: 0.1, collectDensity: 0.3 } as const;

/** 12345 → "1.2w", 2500 → "2.5k", 300 → "300". */
export const formatCount = compactCount;

/** The account header's figures: the plain number below 10000, then "1.2万". */
export function formatHeaderCount(value: Count): string {
  const number = count(value);
  return number >= 10_000 ? `${(number / 10_000).toFixed(1)}万` : String(number);
}

/** A blogger brief's likes: "{x.x}k" from 1000. */
export function formatBriefLikes(value: Count): string {
  const number = count(value);
  return number >= 1_000 ? `${(number / 1_000).toFixed(1)}k` : String(number);
}

/** A ratio as a percent with one decimal. */
export const formatPercent = (ratio: number) => `${(ratio * 100).toFixed(1)}%`;

/** Hot notes of a total as a percent with one decimal; no notes is "0%". */
export const formatHotRate = (hot: number, total: number) => (total > 0 ? formatPercent(hot / total) : "0%");

/** "{n}×": whole from 10, one decimal from 1, two decimals below. */
export function formatTimes(ratio: number): string {
  if (ratio >= 10) return `${Math.round(ratio)}×`;
  if (ratio >= 1) return `${ratio.toFixed(1)}×`;
  return `${ratio.toFixed(2)}×`;
}

/** A note as the note tables read it. */
export interface ScoredNote {
  /** Unique within its table. */
  key: string;
  noteId: string;
  xsecToken: string;
  title: string;
  cover: string;
  type: "video" | "image";
  likes: number;
  collects: number;
  comments: number;
  shares: number;
  tags: string[];
  author: string;
  /** The fans the fan rate divides by: the account's, or the note's author's. */
  fans: number;
  /** The publish time as the service wrote it (a date text or epoch milliseconds), if any. */
  publishedAt?: string | number;
}

export const noteCes = (note: ScoredNote) => cesScore(note.likes, note.collects, note.comments, note.shares);

export type SortField = "ces" | "likes" | "collects" | "comments" | "shares" | "fan_rate" | "comment_density" | "collect_density" | "published_at";
export type SortOrder = "asc" | "desc";

export interface NoteSort {
  field: SortField;
  order: SortOrder;
}

export const DEFAULT_SORT: NoteSort = { field: "ces", order: "desc" };

/** Clicking the sorted column flips its order; another column starts descending. */
export const nextSort = (current: NoteSort, field: SortField): NoteSort =>
  current.field === field ? { field, order: current.order === "desc" ? "asc" : "desc" } : { field, order: "desc" };

/** Epoch milliseconds of a publish time; 0 when there is none or it does not read as a time. */
export function publishedTime(value: string | number | undefined): number {
  if (value === undefined || value === "") return 0;
  const time = typeof value === "number" ? value : new Date(value).getTime();
  return Number.isFinite(time) ? time : 0;
}

const SORT_VALUE: Record<SortField, (note: ScoredNote) => number> = {
  ces: noteCes,
  likes: (note) => note.likes,
  collects: (note) => note.collects,
  comments: (note) => note.comments,
  shares: (note) => note.shares,
  fan_rate: (note) => fanRate(note.likes, note.collects, note.comments, note.fans),
  comment_density: (note) => commentDensity(note.comments, note.likes),
  collect_density: (note) => collectDensity(note.collects, note.likes),
  published_at: (note) => publishedTime(note.publishedAt),
};

/** A sorted copy; equal values keep their order. */
export function sortNotes<T extends ScoredNote>(notes: readonly T[], sort: NoteSort): T[] {
  const value = SORT_VALUE[sort.field];
  const sign = sort.order === "desc" ? -1 : 1;
  return notes
    .map((note) => ({ note, value: value(note) }))
    .sort((a, b) => sign * (a.value - b.value))
    .map((entry) => entry.note);
}

/** The date part of a publish time (its first 10 characters), "—" without one. */
export function publishDate(value: string | number | undefined): string {
  if (typeof value === "string") return value === "" ? "—" : value.slice(0, 10);
  if (typeof value !== "number" || !Number.isFinite(value) || value <= 0) return "—";
  const date = new Date(value);
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-${String(date.getDate()).padStart(2, "0")}`;
}

/** How many of the notes are hot. */
export const hotCount = (notes: readonly ScoredNote[]) => notes.filter((note) => isHot(noteCes(note))).length;
