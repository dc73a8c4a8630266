// Bloggers of the outside platform: profile loads (which may drive the browser for minutes),
// weekly snapshots, note details, and the list of bloggers looked up so far.
import { type Envelope, fieldsOf, listOr, segment } from "./envelope";
import type { BloggerTag } from "./blogger-tags";
import { mcpRequest } from "./request";

export interface BloggerFeed {
  id?: string;
  noteId?: string;
  title?: string;
  cover?: string;
  type?: string;
  likes?: number | string;
  collects?: number | string;
  comments?: number | string;
  shares?: number | string;
  tags?: string[];
  publishedAt?: number | string;
  xsecToken?: string;
}

export interface BloggerProfileData {
  userId?: string;
  nickname?: string;
  redId?: string;
  avatar?: string;
  ipLocation?: string;
  description?: string;
  interactions?: { follows?: number | string; fans?: number | string; likes?: number | string };
  feeds?: BloggerFeed[];
}

export interface FetchUserProfileOptions {
  redId?: string;
  refresh?: boolean;
  cacheOnly?: boolean;
  source?: string;
  enrich?: boolean;
  enrichLimit?: number;
  fullCount?: boolean;
  targetCount?: number;
}

export type UserProfileResult =
  | { success: true; data: BloggerProfileData; enrichedCount: unknown; message: string }
  | { success: false; message: string };

export async function fetchUserProfile(userId: string | undefined, options: FetchUserProfileOptions = {}): Promise<UserProfileResult> {
  const query = new URLSearchParams();
  if (userId) query.set("userId", userId);
  if (options.redId) query.set("redId", options.redId);
  if (options.refresh) query.set("refresh", "true");
  if (options.cacheOnly) query.set("cache_only", "true");
  query.set("source", options.source ?? "dom");
  if (options.enrich) {
    query.set("enrich", "true");
    if (options.enrichLimit !== undefined) query.set("enrichLimit", String(options.enrichLimit));
  }
  if (options.fullCount) {
    query.set("fullCount", "true");
    if (options.targetCount !== undefined) query.set("targetCount", String(options.targetCount));
  }
  // Enriching and full counts drive the browser for minutes; such a load is never started twice.
  const timeout = options.enrich ? 600_000 : options.fullCount ? 300_000 : 30_000;
  const retries = options.enrich || options.fullCount ? 0 : 2;
  const envelope = await mcpRequest<Envelope<BloggerProfileData>>({ url: `/v1/user/profile?${query}`, timeout, retries });
  if (envelope.success && envelope.data) {
    return { success: true, data: envelope.data, enrichedCount: envelope.enrichedCount, message: envelope.message || "获取成功" };
  }
  return { success: false, message: envelope.message || "获取失败" };
}

export interface WeeklySnapshot {
  week_key: string;
  fans: number;
  interactions: number;
  [field: string]: unknown;
}

export interface SnapshotsResult {
  success: boolean;
  data: WeeklySnapshot[];
  total: number;
  message: string;
}

export async function fetchUserSnapshots(userId: string, limit = 52): Promise<SnapshotsResult> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/user/${segment(userId)}/snapshots?limit=${limit}` });
  if (envelope.success && Array.isArray(envelope.data)) {
    return {
      success: true,
      data: envelope.data as WeeklySnapshot[],
      total: (envelope.total as number) || envelope.data.length,
      message: envelope.message || "",
    };
  }
  return { success: false, data: [], total: 0, message: envelope.message || "获取失败" };
}

/** Note id → that note's snapshots. */
export type FeedSnapshots = Record<string, Record<string, unknown>[]>;

export async function fetchFeedSnapshotsBulk(
  userId: string,
  weeks = 12,
): Promise<{ success: boolean; data: FeedSnapshots; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/user/${segment(userId)}/feed-snapshots?weeks=${weeks}` });
  const data = envelope.data;
  if (envelope.success && data !== null && typeof data === "object" && !Array.isArray(data)) {
    return { success: true, data: data as FeedSnapshots, message: envelope.message || "" };
  }
  return { success: false, data: {}, message: envelope.message || "获取失败" };
}

export interface EnrichedNote {
  tags: string[];
  like_count: number;
  collect_count: number;
  comment_count: number;
}

export type EnrichMyNoteResult = { success: true; data: EnrichedNote; message: string } | { success: false; message: string };

export async function enrichMyNote(noteId: string, xsecToken: string): Promise<EnrichMyNoteResult> {
  const envelope = await mcpRequest<Envelope<EnrichedNote>>({
    url: "/v1/user/notes/enrich",
    method: "POST",
    data: { note_id: noteId, xsec_token: xsecToken },
  });
  if (envelope.success && envelope.data) return { success: true, data: envelope.data, message: envelope.message || "获取成功" };
  return { success: false, message: envelope.message || "获取详情失败" };
}

export interface BatchEnrichNotesResult {
  success: boolean;
  total: number;
  message: string;
}

const batchEnrichResult = (envelope: Envelope): BatchEnrichNotesResult => ({
  success: Boolean(envelope.success),
  total: (fieldsOf(envelope).total as number) || (envelope.total as number) || 0,
  message: envelope.message || "",
});

export async function batchEnrichMyNotes(): Promise<BatchEnrichNotesResult> {
  return batchEnrichResult(await mcpRequest<Envelope>({ url: "/v1/user/notes/batch-enrich", method: "POST" }));
}

export async function batchEnrichUserProfileFeeds(userId: string, noteIds?: string[], limit?: number): Promise<BatchEnrichNotesResult> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/user/profile/feeds/enrich",
    method: "POST",
    data: { userId, noteIds, limit },
  });
  return batchEnrichResult(envelope);
}

export interface QueriedUser {
  user_id: string;
  nickname: string;
  avatar: string;
  red_id: string;
  description: string;
  ip_location: string;
  fans: number;
  follows: number;
  interactions: number;
  note_count: number;
  top_feeds: { note_id: string; cover_url: string; title: string; like_count: number }[];
  is_self: boolean;
  /** A time text that sorts by time. */
  last_queried_at: string;
  queried_count: number;
  tags: BloggerTag[];
}

export async function fetchQueriedUsers(limit = 20, offset = 0): Promise<{ success: boolean; data: QueriedUser[]; total: number }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/user/queried-list?limit=${limit}&offset=${offset}` });
  return { success: envelope.success === true, data: listOr<QueriedUser>(envelope.data), total: (envelope.total as number) || 0 };
}

/** Forgets the blogger with its notes and keyword links. */
export async function deleteQueriedUser(userId: string): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/user/profile/${segment(userId)}`, method: "DELETE" });
  return { success: envelope.success === true, message: envelope.message || "已删除" };
}
