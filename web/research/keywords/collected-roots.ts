// The collected roots as the side list shows them, the roots a finished collection analyses
// together, and the label a merged analysis is stored under.
import type { CollectedRoot } from "../../lib/xiaohongshu-api";

export const MERGE_SEPARATOR = " + ";
export const MERGE_ROOT_COUNT = 3;

const newestFirst = (a: CollectedRoot, b: CollectedRoot) => String(b.last_collected_at).localeCompare(String(a.last_collected_at));

/** One row per root: counts summed, the deepest level and the newest time; newest root first. */
export function mergeCollectedRoots(rows: readonly CollectedRoot[]): CollectedRoot[] {
  const byRoot = new Map<string, CollectedRoot>();
  for (const row of rows) {
    const known = byRoot.get(row.root_keyword);
    if (!known) {
      byRoot.set(row.root_keyword, { ...row, count: Number(row.count) || 0, max_level: Number(row.max_level) || 0 });
      continue;
    }
    known.count += Number(row.count) || 0;
    known.max_level = Math.max(known.max_level, Number(row.max_level) || 0);
    if (String(row.last_collected_at).localeCompare(String(known.last_collected_at)) > 0) known.last_collected_at = row.last_collected_at;
  }
  return [...byRoot.values()].sort(newestFirst);
}

/** The keyword itself, then the other roots newest first, without repeats, at most three. */
export function pickMergeRoots(keyword: string, collected: readonly CollectedRoot[]): string[] {
  const roots = [keyword];
  for (const row of [...collected].sort(newestFirst)) {
    if (roots.length === MERGE_ROOT_COUNT) break;
    if (!roots.includes(row.root_keyword)) roots.push(row.root_keyword);
  }
  return roots;
}

/** The three newest distinct roots, or none when there are fewer. */
export function newestRoots(collected: readonly CollectedRoot[]): string[] {
  const roots = mergeCollectedRoots(collected).map((row) => row.root_keyword);
  return roots.length >= MERGE_ROOT_COUNT ? roots.slice(0, MERGE_ROOT_COUNT) : [];
}

export const mergedLabel = (roots: readonly string[]) => roots.join(MERGE_SEPARATOR);

/** The roots a stored label names: the parts of a merged label, else the label itself. */
export function labelRoots(label: string): string[] {
  const parts = label.split(MERGE_SEPARATOR).map((part) => part.trim());
  return parts.length > 1 && parts.every((part) => part !== "") ? parts : [label];
}

/**
 * The keywords blogger discovery takes for a shown root or label, each on its own: the roots of a
 * merged label, never the label. Seeds of the current batch come first in the order they were
 * given, the other roots after them in the label's order.
 */
export function discoveryKeywords(label: string | null, seedOrder: readonly string[] = []): string[] {
  if (!label) return [];
  const roots = labelRoots(label);
  const seeded = seedOrder.filter((seed) => roots.includes(seed));
  return [...seeded, ...roots.filter((root) => !seeded.includes(root))];
}

/** "{count} 词", and " · {level}层" when the collection went deeper than one level. */
export function rootSummary(row: Pick<CollectedRoot, "count" | "max_level">): string {
  return `${row.count} 词${row.max_level > 1 ? ` · ${row.max_level}层` : ""}`;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** 刚刚, {n}分钟前, {n}小时前, {n}天前 or {n}个月前 (30-day months); nothing for an unreadable time. */
export function relativeTime(time: string | number, now: number): string {
  const at = typeof time === "number" ? time : Date.parse(time);
  if (!Number.isFinite(at)) return "";
  const elapsed = Math.max(0, now - at);
  if (elapsed < MINUTE) return "刚刚";
  if (elapsed < HOUR) return `${Math.floor(elapsed / MINUTE)}分钟前`;
  if (elapsed < DAY) return `${Math.floor(elapsed / HOUR)}小时前`;
  if (elapsed < 30 * DAY) return `${Math.floor(elapsed / DAY)}天前`;
  return `${Math.floor(elapsed / (30 * DAY))}个月前`;
}
