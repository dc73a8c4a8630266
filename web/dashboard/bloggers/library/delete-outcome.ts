// What the list keeps after deletes: only the bloggers the service really deleted leave it.
import type { QueriedUser } from "../../../lib/xiaohongshu-api";

export interface DeleteResult {
  userId: string;
  deleted: boolean;
}

export interface LibraryList {
  rows: QueriedUser[];
  total: number;
}

/** The rows without those deleted, and the total lowered by the deletions (never below 0). */
export function afterDeletes(list: LibraryList, results: readonly DeleteResult[]): LibraryList {
  const gone = new Set(results.filter((result) => result.deleted).map((result) => result.userId));
  if (gone.size === 0) return list;
  const rows = list.rows.filter((row) => !gone.has(row.user_id));
  return { rows, total: Math.max(0, list.total - gone.size) };
}
