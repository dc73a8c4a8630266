// How the memo list reads a draft's memos: grouped by type in a fixed order, which memos may change
// status and to what, the body as the agent wrote it, and the date shown.
import type { NotebookNote, NotebookNoteStatus, NotebookNoteType } from "../../lib/xiaohongshu-api";

export const MEMO_TYPE_ORDER: readonly NotebookNoteType[] = ["preference", "decision", "attempt", "todo", "observation", "context"];

export interface MemoGroup {
  type: NotebookNoteType;
  memos: NotebookNote[];
}

/** The non-empty groups, in the order above; memos of an unknown type are left out. */
export function groupMemos(memos: readonly NotebookNote[]): MemoGroup[] {
  return MEMO_TYPE_ORDER.map((type) => ({ type, memos: memos.filter((memo) => memo.type === type) })).filter(
    (group) => group.memos.length > 0,
  );
}

const STATUS_CYCLE: Record<NotebookNoteStatus, NotebookNoteStatus> = { open: "resolved", resolved: "discarded", discarded: "open" };
const CYCLING_TYPES: ReadonlySet<NotebookNoteType> = new Set(["todo", "attempt"]);

/** The status one click moves the memo to; null for memos whose status is not the user's to change. */
export function nextMemoStatus(memo: Pick<NotebookNote, "type" | "status">): NotebookNoteStatus | null {
  if (!CYCLING_TYPES.has(memo.type)) return null;
  return STATUS_CYCLE[memo.status] ?? "open";
}

// Agents sometimes send escaped line breaks as the two characters "\" and "n"; they mean breaks.
export function unescapeMemoBody(body: string): string {
  return body.replace(/\\r\\n|\\n|\\r/g, "\n").replace(/\\t/g, "\t");
}

/** The day the memo last changed, "YYYY-MM-DD" in local time; empty when it has no readable time. */
export function memoDate(memo: Pick<NotebookNote, "updated_at" | "created_at">): string {
  const time = Date.parse(memo.updated_at || memo.created_at || "");
  if (!Number.isFinite(time)) return "";
  const date = new Date(time);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}
