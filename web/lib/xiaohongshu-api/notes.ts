// Searching the outside platform's notes and collecting them into the library. Searches and
// collections are never repeated: a second run would drive the browser again from the start.
import { type Envelope, codeOk, fieldsOf, listOr } from "./envelope";
import type { NoteRow } from "./trending";
import { mcpRequest } from "./request";

export interface SearchFeedsOptions {
  sort?: string;
  timeRange?: string;
  noteType?: string;
}

/** A found note names its author in either case style. */
export interface SearchFeed {
  author_id?: string;
  authorId?: string;
  author_name?: string;
  authorName?: string;
  author?: string;
  author_avatar?: string;
  authorAvatar?: string;
  [field: string]: unknown;
}

export interface SearchFeedsResult {
  success: boolean;
  total: number;
  feeds: SearchFeed[];
  tagSearch: unknown[];
  message: string;
}

export async function searchFeeds(keyword: string, options: SearchFeedsOptions = {}): Promise<SearchFeedsResult> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/notes/search-feeds",
    method: "POST",
    data: { keyword, sort: options.sort, timeRange: options.timeRange, noteType: options.noteType },
    timeout: 30_000,
    retries: 0,
  });
  if (codeOk(envelope) && envelope.data) {
    const data = fieldsOf(envelope);
    return {
      success: true,
      total: data.total as number,
      feeds: listOr<SearchFeed>(data.feeds),
      tagSearch: listOr(data.tagSearch),
      message: envelope.message || "",
    };
  }
  return { success: false, total: 0, feeds: [], tagSearch: [], message: envelope.message || "搜索失败" };
}

export interface SearchCollectOptions {
  sort?: string;
  noteType?: string;
  timeRange?: string;
  count?: number;
  maxComments?: number;
}

export interface SearchCollectResult {
  success: boolean;
  total: number;
  notes: NoteRow[];
  message: string;
}

// Progress arrives on the collect-progress stream meanwhile.
export async function searchCollectNotes(keyword: string, options: SearchCollectOptions = {}): Promise<SearchCollectResult> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/notes/search-collect",
    method: "POST",
    data: {
      keyword,
      sort: options.sort,
      noteType: options.noteType,
      timeRange: options.timeRange,
      count: options.count,
      maxComments: options.maxComments,
    },
    timeout: 300_000,
    retries: 0,
  });
  if (codeOk(envelope) && envelope.data) {
    const data = fieldsOf(envelope);
    return { success: true, total: data.total as number, notes: listOr<NoteRow>(data.notes), message: envelope.message || "" };
  }
  return { success: false, total: 0, notes: [], message: envelope.message || "采集失败" };
}

export interface CollectByUrlResult {
  success: boolean;
  note: NoteRow | null;
  comments: unknown[];
  message: string;
}

export async function collectNoteByUrl(url: string, maxComments: number): Promise<CollectByUrlResult> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/notes/collect-by-url", method: "POST", data: { url, maxComments } });
  if (codeOk(envelope) && envelope.data) {
    const data = fieldsOf(envelope);
    return { success: true, note: data.note as NoteRow, comments: listOr(data.comments), message: envelope.message || "" };
  }
  return { success: false, note: null, comments: [], message: envelope.message || "采集失败" };
}

/** Asks the running collection to stop. */
export function stopNoteCollect(): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/notes/stop", method: "POST" });
}
