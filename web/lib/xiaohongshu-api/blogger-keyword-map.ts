// Which bloggers write about which keywords, as the research pages found them.
import { type Envelope, codeOk, fieldsOf, listOr, segment } from "./envelope";
import type { QueriedUser } from "./bloggers";
import { mcpRequest } from "./request";

export interface BloggerKeywordEntry {
  userId: string;
  keyword: string;
  matchCount: number;
  nickname?: string;
  avatar?: string;
}

export type KeywordBlogger = Partial<QueriedUser> & { user_id: string; nickname: string; avatar: string; match_count: number };

export interface BloggerKeyword {
  keyword: string;
  match_count: number;
}

export interface KeywordHistoryRow {
  keyword: string;
  blogger_count: number;
  total_matches: number;
  last_seen_at: string;
}

export async function upsertBloggerKeywordMap(entries: BloggerKeywordEntry[]): Promise<{ success: boolean; written: number; message: string }> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/blogger-keyword-map/upsert",
    method: "POST",
    data: {
      entries: entries.map(({ userId, keyword, matchCount, nickname, avatar }) => ({ userId, keyword, matchCount, nickname, avatar })),
    },
  });
  return { success: codeOk(envelope), written: (fieldsOf(envelope).written as number) || 0, message: envelope.message || "" };
}

export async function fetchBloggersByKeyword(keyword: string): Promise<{ success: boolean; bloggers: KeywordBlogger[]; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/blogger-keyword-map/by-keyword?keyword=${encodeURIComponent(keyword)}` });
  return { success: codeOk(envelope), bloggers: listOr<KeywordBlogger>(fieldsOf(envelope).bloggers), message: envelope.message || "" };
}

export async function fetchKeywordsByBlogger(userId: string): Promise<{ success: boolean; keywords: BloggerKeyword[]; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/blogger-keyword-map/by-blogger?user_id=${encodeURIComponent(userId)}` });
  return { success: codeOk(envelope), keywords: listOr<BloggerKeyword>(fieldsOf(envelope).keywords), message: envelope.message || "" };
}

export async function fetchKeywordHistory(): Promise<{ success: boolean; history: KeywordHistoryRow[]; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/blogger-keyword-map/history" });
  return { success: codeOk(envelope), history: listOr<KeywordHistoryRow>(fieldsOf(envelope).history), message: envelope.message || "" };
}

export async function deleteKeywordFromBloggerMap(keyword: string): Promise<{ success: boolean; deleted: number }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/blogger-keyword-map/${segment(keyword)}`, method: "DELETE" });
  return { success: codeOk(envelope), deleted: (fieldsOf(envelope).deleted as number) || 0 };
}
