// The library's rows as the page shows them: tags read safely, profile states, search, the tag
// filter and the sort orders.
import type { BloggerProfileStatus, BloggerTag, QueriedUser } from "../../../lib/xiaohongshu-api";
import { readStoredJson } from "../../../domain/stored-json";

export const MY_ACCOUNT_TAG = "我的账号";

export type ProfileState = "failed" | "ready" | "unanalyzed";

export interface ProfileStatus {
  state: ProfileState;
  analyzedAt?: string;
  error?: string;
}

export type SortKey = "fans" | "interactions" | "queried_count" | "last_queried_at" | "unanalyzed_first";

export const SORT_OPTIONS: readonly { key: SortKey; label: string }[] = [
  { key: "fans", label: "粉丝数" },
  { key: "interactions", label: "获赞数" },
  { key: "queried_count", label: "采集次数" },
  { key: "last_queried_at", label: "最近采集" },
  { key: "unanalyzed_first", label: "待生成 / 失败优先" },
];

const text = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");
const count = (value: unknown): number => {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
};

function isTag(value: unknown): value is BloggerTag {
  if (value === null || typeof value !== "object") return false;
  const { id, name } = value as { id?: unknown; name?: unknown };
  return (typeof id === "number" || typeof id === "string") && typeof name === "string" && name !== "";
}

/** A row's or the service's tags: a list or its JSON text; anything unreadable counts as none. */
export function readTags(value: unknown): BloggerTag[] {
  const list = readStoredJson(value);
  return Array.isArray(list) ? list.filter(isTag) : [];
}

/** How a blogger is named: the nickname, or the user id without one. */
export const bloggerName = (row: Pick<QueriedUser, "nickname" | "user_id">) => row.nickname || row.user_id;

export const hasMyAccountTag = (tags: readonly BloggerTag[]) => tags.some((tag) => tag.name === MY_ACCOUNT_TAG);

/** "failed" with an error on record, "ready" once analysed, otherwise (or without a row) "unanalyzed". */
export function profileStatusOf(row: BloggerProfileStatus | undefined): ProfileStatus {
  if (!row) return { state: "unanalyzed" };
  const error = text(row.last_error);
  if (error) return { state: "failed", error };
  const analyzedAt = text(row.analyzed_at);
  if (analyzedAt) return { state: "ready", analyzedAt };
  return { state: "unanalyzed" };
}

export type ProfileStatuses = ReadonlyMap<string, ProfileStatus>;

export interface RowFilter {
  search: string;
  tagIds: ReadonlySet<string>;
}

export const isFiltering = ({ search, tagIds }: RowFilter) => search.trim() !== "" || tagIds.size > 0;

function matches(row: QueriedUser, search: string, tagIds: ReadonlySet<string>): boolean {
  if (search && ![row.nickname, row.red_id, row.user_id].some((field) => text(field).toLowerCase().includes(search))) return false;
  if (tagIds.size === 0) return true;
  const carried = new Set(readTags(row.tags).map((tag) => String(tag.id)));
  return [...tagIds].every((id) => carried.has(id));
}

const descending = (pick: (row: QueriedUser) => number) => (a: QueriedUser, b: QueriedUser) => pick(b) - pick(a);

function comparator(key: SortKey, statuses: ProfileStatuses): (a: QueriedUser, b: QueriedUser) => number {
  switch (key) {
    case "fans":
      return descending((row) => count(row.fans));
    case "interactions":
      return descending((row) => count(row.interactions));
    case "queried_count":
      return descending((row) => count(row.queried_count));
    case "last_queried_at":
      return (a, b) => text(b.last_queried_at).localeCompare(text(a.last_queried_at));
    case "unanalyzed_first": {
      const pending = (row: QueriedUser) => (statuses.get(row.user_id)?.state === "ready" ? 0 : 1);
      return (a, b) => pending(b) - pending(a) || count(b.fans) - count(a.fans);
    }
  }
}

/** The rows that pass the search and carry every chosen tag, in the chosen order. */
export function visibleRows(rows: readonly QueriedUser[], filter: RowFilter, sort: SortKey, statuses: ProfileStatuses): QueriedUser[] {
  const search = filter.search.trim().toLowerCase();
  return rows.filter((row) => matches(row, search, filter.tagIds)).sort(comparator(sort, statuses));
}
