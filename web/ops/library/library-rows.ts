// Which library notes the table shows and in what order, the author list beside it, and the tags
// the selected notes share. Pure functions over the notes the page holds.
import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { topTags } from "../../notes";

export type TimeRange = "7d" | "30d" | "90d" | "all";
export type TypeFilter = "all" | "image" | "video";
export type LibrarySort = "likes" | "collects" | "comments" | "recent";

export interface LibraryFilter {
  range: TimeRange;
  type: TypeFilter;
  /** Author keys; none chosen keeps every author. */
  authors: ReadonlySet<string>;
  sort: LibrarySort;
}

export const ROWS_PER_PAGE = 10;
export const AUTHORS_PER_PAGE = 5;
export const UNKNOWN_AUTHOR = "unknown";

const DAY_MS = 24 * 60 * 60 * 1000;
const RANGE_DAYS: Record<Exclude<TimeRange, "all">, number> = { "7d": 7, "30d": 30, "90d": 90 };
// The service sends times in seconds or in milliseconds; above this they are milliseconds.
const MILLISECOND_TIMES_FROM = 1e12;

type LibraryNote = Pick<TrendingItem, "id" | "type" | "author" | "authorId" | "likes" | "collects" | "comments" | "createdAt" | "publishedAt">;

/** The note's author as the filter knows it: the author id, else the name, else "unknown". */
export const authorKey = (note: Pick<TrendingItem, "author" | "authorId">): string => note.authorId || note.author || UNKNOWN_AUTHOR;

/** When the note came out (else when it was collected), in milliseconds. */
export function noteTime(note: Pick<TrendingItem, "createdAt" | "publishedAt">): number {
  const time = note.publishedAt || note.createdAt || 0;
  return time > MILLISECOND_TIMES_FROM ? time : time * 1000;
}

const SORT_VALUE: Record<LibrarySort, (note: LibraryNote) => number> = {
  likes: (note) => note.likes || 0,
  collects: (note) => note.collects || 0,
  comments: (note) => note.comments || 0,
  recent: noteTime,
};

/** The notes the filter keeps, most first by the chosen sort. */
export function visibleNotes<T extends LibraryNote>(notes: readonly T[], filter: LibraryFilter, now: number): T[] {
  const since = filter.range === "all" ? -Infinity : now - RANGE_DAYS[filter.range] * DAY_MS;
  const kept = notes.filter(
    (note) =>
      (filter.type === "all" || note.type === filter.type) &&
      (filter.authors.size === 0 || filter.authors.has(authorKey(note))) &&
      (filter.range === "all" || noteTime(note) >= since),
  );
  const value = SORT_VALUE[filter.sort];
  // Each value is read once; sorting pairs keeps a sort of thousands of notes cheap.
  return kept
    .map((note, index) => ({ note, index, value: value(note) }))
    .sort((a, b) => b.value - a.value || a.index - b.index)
    .map((entry) => entry.note);
}

export const pageCount = (rows: number, perPage: number) => Math.max(1, Math.ceil(rows / perPage));

/** Page `page` (1-based, held inside the pages there are) of `items`. */
export function pageOf<T>(items: readonly T[], page: number, perPage: number): T[] {
  const shown = Math.min(Math.max(1, page), pageCount(items.length, perPage));
  return items.slice((shown - 1) * perPage, shown * perPage);
}

export interface AuthorGroup {
  /** The author key. */
  authorId: string;
  author: string;
  count: number;
}

/** Notes per author, most first (ties in the order first seen), the name as first seen or "未知". */
export function authorGroups(notes: readonly Pick<TrendingItem, "author" | "authorId">[]): AuthorGroup[] {
  const groups = new Map<string, AuthorGroup>();
  for (const note of notes) {
    const key = authorKey(note);
    const known = groups.get(key);
    if (known) known.count += 1;
    else groups.set(key, { authorId: key, author: note.author || "未知", count: 1 });
  }
  return [...groups.values()].sort((a, b) => b.count - a.count);
}

/** The groups whose name holds `search`, in any case. */
export function searchAuthors(groups: readonly AuthorGroup[], search: string): AuthorGroup[] {
  const wanted = search.trim().toLowerCase();
  return wanted === "" ? [...groups] : groups.filter((group) => group.author.toLowerCase().includes(wanted));
}

/** The page (1-based) of the author list that holds `key`; the first when it holds none. */
export function authorPageOf(groups: readonly AuthorGroup[], key: string): number {
  const index = groups.findIndex((group) => group.authorId === key);
  return index < 0 ? 1 : Math.floor(index / AUTHORS_PER_PAGE) + 1;
}

export type TagSize = "sm" | "md" | "lg";

export interface SharedTag {
  tag: string;
  count: number;
  size: TagSize;
  opacity: number;
}

/** The twelve tags most common among the selected notes, larger and stronger the more share them. */
export function sharedTags(selected: readonly Pick<TrendingItem, "tags">[]): SharedTag[] {
  return topTags(selected, 12).map(({ tag, count }) => ({
    tag,
    count,
    size: count >= 3 ? "lg" : count >= 2 ? "md" : "sm",
    opacity: Math.min(1, 0.4 + count / selected.length),
  }));
}
