// Drop-down suggestion collection: words the platform suggests for a keyword, collected one level,
// several levels deep or letter by letter, and the collections kept so far.
import { type Envelope, codeOk, fieldsOf, listOr, segment } from "./envelope";
import { mcpRequest } from "./request";

export interface KeywordSuggestion {
  suggestion: string;
  parent_keyword: string;
  position: number;
  level: number;
  collect_mode: string;
}

export interface CollectedRoot {
  root_keyword: string;
  /** A time text that sorts by time. */
  last_collected_at: string;
  count: number;
  max_level: number;
}

export type CollectResult<T = unknown> = { success: true; data: T; message: string } | { success: false; message: string };

function collectResult<T>(envelope: Envelope<T>, failure: string): CollectResult<T> {
  if (codeOk(envelope) && envelope.data) return { success: true, data: envelope.data, message: envelope.message || "" };
  return { success: false, message: envelope.message || failure };
}

export async function collectSuggestions(keyword: string): Promise<CollectResult> {
  return collectResult(await mcpRequest<Envelope>({ url: "/v1/suggestions/collect", method: "POST", data: { keyword } }), "采集失败");
}

export async function collectSuggestionsDeep(keyword: string, maxLevel = 2, maxPerLevel = 8): Promise<CollectResult> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/suggestions/collect-deep",
    method: "POST",
    data: { keyword, max_level: maxLevel, max_per_level: maxPerLevel },
  });
  return collectResult(envelope, "多层采集失败");
}

export async function collectSuggestionsAlphabet(keyword: string): Promise<CollectResult> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/suggestions/collect-alphabet", method: "POST", data: { keyword } });
  return collectResult(envelope, "字母汤采集失败");
}

export interface FullCollectOptions {
  alphabetMode?: "off" | "full";
  maxLevel?: number;
  maxPerLevel?: number;
}

export interface FullCollectData {
  high_freq: { word: string; count: number }[];
  total: number;
  [field: string]: unknown;
}

export async function collectSuggestionsFull(keyword: string, options: FullCollectOptions = {}): Promise<CollectResult<FullCollectData>> {
  // A full collection runs for minutes and is never started twice.
  const envelope = await mcpRequest<Envelope<FullCollectData>>({
    url: "/v1/suggestions/collect-full",
    method: "POST",
    data: {
      keyword,
      alphabet_mode: options.alphabetMode ?? "off",
      max_level: options.maxLevel ?? 2,
      max_per_level: options.maxPerLevel ?? 8,
    },
    timeout: 600_000,
    retries: 0,
  });
  return collectResult(envelope, "组合采集失败");
}

async function suggestionRows<T>(url: string): Promise<{ success: boolean; data: T[] }> {
  const envelope = await mcpRequest<Envelope>({ url });
  return { success: codeOk(envelope), data: listOr<T>(envelope.data) };
}

export function getSuggestionsByRoot(root: string): Promise<{ success: boolean; data: KeywordSuggestion[] }> {
  return suggestionRows(`/v1/suggestions?root=${encodeURIComponent(root)}`);
}

export function getSuggestions(keyword: string): Promise<{ success: boolean; data: KeywordSuggestion[] }> {
  return suggestionRows(`/v1/suggestions?keyword=${encodeURIComponent(keyword)}`);
}

export function getCollectedKeywords(limit = 50, offset = 0): Promise<{ success: boolean; data: CollectedRoot[] }> {
  return suggestionRows(`/v1/suggestions?limit=${limit}&offset=${offset}`);
}

/** Drops one collected root with its rows. */
export async function deleteSuggestions(keyword: string): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/suggestions/${segment(keyword)}`, method: "DELETE" });
  return { success: codeOk(envelope), message: envelope.message || "" };
}

export function stopSuggestionCollect(): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/suggestions/stop", method: "POST" });
}

export async function getSuggestionCollectStatus(): Promise<{ collecting: boolean }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/suggestions/status" });
  return { collecting: fieldsOf(envelope).collecting === true };
}
