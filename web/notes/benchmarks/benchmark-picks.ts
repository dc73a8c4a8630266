// The picker of the benchmarks tab: what it offers (collected bloggers and library notes not yet
// among the benchmarks, narrowed by a search), what it says when that is nothing, and the
// reference each way of adding writes with the toast that confirms it.
import type { NotebookReferenceBody, QueriedUser, TrendingItem } from "../../lib/xiaohongshu-api";
import { firstCharacters } from "./figures";

export type BenchmarkKind = "blogger" | "note";

/** A library note the picker can offer: one with the platform's note id. */
export interface PickableNote {
  noteId: string;
  title: string;
  cover: string;
  likes: number;
  author: string;
}

export function pickableNoteOf(item: TrendingItem): PickableNote | null {
  if (!item.noteId) return null;
  return { noteId: item.noteId, title: item.title, cover: item.cover, likes: item.likes, author: item.author };
}

const matches = (search: string, ...fields: (string | undefined)[]) => {
  const wanted = search.trim().toLowerCase();
  return wanted === "" || fields.some((field) => (field ?? "").toLowerCase().includes(wanted));
};

export interface PickerList<T> {
  shown: T[];
  /** Nothing was ever collected. */
  noneCollected: boolean;
  /** Everything collected is already a benchmark. */
  allAdded: boolean;
}

function pickerList<T>(all: readonly T[], idOf: (item: T) => string, added: ReadonlySet<string>, matching: (item: T) => boolean): PickerList<T> {
  const remaining = all.filter((item) => !added.has(idOf(item)));
  return { shown: remaining.filter(matching), noneCollected: all.length === 0, allAdded: all.length > 0 && remaining.length === 0 };
}

export const pickableBloggers = (users: readonly QueriedUser[], added: ReadonlySet<string>, search: string) =>
  pickerList(users, (user) => user.user_id, added, (user) => matches(search, user.nickname, user.user_id));

export const pickableNotes = (notes: readonly PickableNote[], added: ReadonlySet<string>, search: string) =>
  pickerList(notes, (note) => note.noteId, added, (note) => matches(search, note.title));

const EMPTY_TEXTS: Readonly<Record<BenchmarkKind, { noneCollected: string; noMatch: string; allAdded: string }>> = {
  blogger: { noneCollected: "博主管理还没采集过博主, 用下面手动粘 ID 加", noMatch: "没匹配的博主", allAdded: "已采集博主全部加完了" },
  note: { noneCollected: "爆款库还没采集过笔记, 用下面手动粘 ID 加", noMatch: "没匹配的笔记", allAdded: "已采集笔记全部加完了" },
};

/** What an empty picker list says; null while it shows something. */
export function pickerEmptyText(kind: BenchmarkKind, list: PickerList<unknown>): string | null {
  if (list.shown.length > 0) return null;
  const texts = EMPTY_TEXTS[kind];
  if (list.noneCollected) return texts.noneCollected;
  return list.allAdded ? texts.allAdded : texts.noMatch;
}

export const SEARCH_PLACEHOLDERS: Readonly<Record<BenchmarkKind, string>> = {
  blogger: "搜博主管理里的昵称...",
  note: "搜爆款库里的标题...",
};

export const MANUAL_ID_PLACEHOLDERS: Readonly<Record<BenchmarkKind, string>> = {
  blogger: "博主 userId (从博主分析页 URL 复制)",
  note: "笔记 noteId (从爆款库 URL 复制)",
};

/** A reference to write and the toast once it is written. */
export interface BenchmarkAddition {
  body: NotebookReferenceBody;
  added: string;
}

const reasonOr = (reason: string, fallback: string) => reason.trim() || fallback;

export function pickedBlogger(user: Pick<QueriedUser, "user_id" | "nickname">, reason: string): BenchmarkAddition {
  const nickname = user.nickname || "";
  return {
    body: { ref_kind: "blogger", ref_id: user.user_id, label: nickname, rationale: reasonOr(reason, "从博主管理加入"), added_by: "manual" },
    added: `已加入对标 · ${nickname || firstCharacters(user.user_id, 8)}`,
  };
}

export function pickedNote(note: Pick<PickableNote, "noteId" | "title">, reason: string): BenchmarkAddition {
  const title = note.title || "";
  return {
    body: { ref_kind: "note", ref_id: note.noteId, label: title, rationale: reasonOr(reason, "从爆款库加入"), added_by: "manual" },
    added: `已加入对标 · ${firstCharacters(title || note.noteId, 12)}`,
  };
}

/** A pasted id, or the warning when there is none. */
export function manualBenchmark(kind: BenchmarkKind, id: string, reason: string): BenchmarkAddition | { warning: string } {
  const refId = id.trim();
  if (refId === "") return { warning: kind === "blogger" ? "输入博主 userId" : "输入笔记 noteId" };
  return {
    body: { ref_kind: kind, ref_id: refId, rationale: reasonOr(reason, "沉浸式手动加入"), added_by: "manual" },
    added: `已加入对标 · ${kind === "blogger" ? "博主" : "笔记"} ${firstCharacters(refId, 12)}`,
  };
}
