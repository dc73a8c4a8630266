// The rows a running search-and-collect shows above the table, fed by the collect-progress
// stream: placeholders once the search is done, then each note in its place as it is collected.
import { firstCharacters } from "../../notes";
import { proxiedImageUrl } from "../../lib/image-utils";
import type { CollectProgressEvent } from "../../lib/xiaohongshu-api";

export interface LiveNote {
  id: string;
  noteId: string;
  title: string;
  cover: string;
  likes: number;
  collects: number;
  comments: number;
  type: "image" | "video";
  author: string;
}

export type LiveRow =
  | { state: "waiting" | "loading" | "skipped" }
  | { state: "collected"; note: LiveNote };

export interface LiveRows {
  rows: LiveRow[];
  /** The batch's note count, once the search told it. */
  total?: number;
  /** The title of the note collected last. */
  latest?: string;
}

export const NO_LIVE_ROWS: LiveRows = { rows: [] };

export interface ProgressStep {
  live: LiveRows;
  /** The status line it leads to, when it changes it. */
  status?: string;
}

/**
 * Whether an event belongs to the collection of `keyword`. Other batches (a blogger's notes
 * under "profile:{id}", another search) share the stream and are left out; an event that names no
 * keyword cannot be told apart and is taken, as a service that does not tag its events would
 * otherwise never show progress.
 */
export function belongsTo(event: CollectProgressEvent, keyword: string): boolean {
  const named = typeof event.keyword === "string" ? event.keyword.trim() : "";
  return named === "" || named === keyword.trim();
}

const totalText = (total: number | undefined) => (total && total > 0 ? String(total) : "?");

function liveNote(event: CollectProgressEvent): LiveNote | null {
  const note = event.note;
  if (!note || typeof note !== "object") return null;
  const noteId = String(note.note_id ?? "");
  return {
    id: noteId,
    noteId,
    title: typeof note.title === "string" ? note.title : "",
    cover: proxiedImageUrl(note.cover_url),
    likes: Number(note.likes) || 0,
    collects: Number(note.collects) || 0,
    comments: Number(note.comments) || 0,
    type: note.content_type === "video" ? "video" : "image",
    author: typeof note.author_name === "string" ? note.author_name : "",
  };
}

// The row at a 1-based position: replaced when there, appended past the end otherwise.
function putAt(rows: readonly LiveRow[], position: number, row: LiveRow, appendPastEnd: boolean): LiveRow[] {
  const index = position - 1;
  if (index >= 0 && index < rows.length) return rows.map((known, at) => (at === index ? row : known));
  return appendPastEnd ? [...rows, row] : [...rows];
}

/** The live rows and status after one event of the collection of `keyword`. */
export function applyProgress(live: LiveRows, event: CollectProgressEvent, keyword: string): ProgressStep {
  if (!belongsTo(event, keyword)) return { live };
  const total = event.noteTotal && event.noteTotal > 0 ? event.noteTotal : live.total;
  const position = Number(event.noteIndex) || 0;
  switch (event.type) {
    case "batch_start": {
      const count = Math.max(0, Math.floor(Number(event.noteTotal) || 0));
      return {
        live: { rows: Array.from({ length: count }, () => ({ state: "waiting" as const })), total: count || undefined },
        status: `搜索完成，开始采集 ${count} 条笔记...`,
      };
    }
    case "note_collecting":
      return {
        live: { ...live, rows: putAt(live.rows, position, { state: "loading" }, false), total },
        status: `采集中 ${position}/${totalText(total)} ...`,
      };
    case "note_collected": {
      const note = liveNote(event);
      if (!note) return { live };
      return {
        live: { rows: putAt(live.rows, position, { state: "collected", note }, true), total, latest: note.title },
        status: `已采集 ${position}/${totalText(total)}: ${note.title ? firstCharacters(note.title, 20) : "..."}`,
      };
    }
    case "note_skipped":
      return { live: { ...live, rows: putAt(live.rows, position, { state: "skipped" }, false), total } };
    case "batch_done":
      return { live, status: `采集完成 · ${Number(event.totalCollected) || 0} 条` };
    default:
      return { live };
  }
}

/** The share of rows already filled, of the rows (or the count asked for), at most 100. */
export function filledPercent(live: LiveRows, requested: number): number {
  const filled = live.rows.filter((row) => row.state === "collected").length;
  const of = live.rows.length || requested;
  return of > 0 ? Math.min(100, Math.round((filled / of) * 100)) : 0;
}

/** The title of the note collected last. */
export const latestTitle = (live: LiveRows): string | null => live.latest ?? null;
