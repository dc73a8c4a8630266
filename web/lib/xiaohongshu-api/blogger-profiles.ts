// Stored AI profiles of bloggers, and the last failure of a blogger's analysis.
import { type Envelope, codeOk, listOr, segment } from "./envelope";
import { mcpRequest } from "./request";

export interface BloggerProfileRecord {
  user_id: string;
  nickname: string;
  profile_data: unknown;
  note_count_at_analysis: number;
}

// `profile` arrives as JSON text or as an object.
export interface StoredBloggerProfile {
  profile?: unknown;
  analyzed_at?: string;
  [field: string]: unknown;
}

export interface BloggerProfileStatus {
  user_id: string;
  last_error?: string | null;
  [field: string]: unknown;
}

export interface BloggerProfileResult {
  success: boolean;
  data?: StoredBloggerProfile;
}

export async function saveBloggerProfile(record: BloggerProfileRecord): Promise<{ success: boolean; message: string }> {
  const { user_id, nickname, profile_data, note_count_at_analysis } = record;
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/blogger-profile/save",
    method: "POST",
    data: { user_id, nickname, profile_data, note_count_at_analysis },
  });
  return { success: codeOk(envelope), message: envelope.message ?? "" };
}

export async function fetchBloggerProfiles(userIds: string[]): Promise<{ success: boolean; data: { user_id: string; profile: unknown }[] }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/blogger-profile/batch", method: "POST", data: { user_ids: userIds } });
  return { success: codeOk(envelope), data: listOr(envelope.data) };
}

export async function fetchBloggerProfile(userId: string): Promise<BloggerProfileResult> {
  const envelope = await mcpRequest<Envelope<StoredBloggerProfile>>({ url: `/v1/blogger-profile/${segment(userId)}` });
  const result: BloggerProfileResult = { success: codeOk(envelope) };
  if (envelope.data !== undefined && envelope.data !== null) result.data = envelope.data;
  return result;
}

export async function fetchBloggerProfileStatuses(userIds: string[]): Promise<{ success: boolean; data: BloggerProfileStatus[] }> {
  if (userIds.length === 0) return { success: true, data: [] };
  const envelope = await mcpRequest<Envelope>({ url: "/v1/blogger-profile/batch-status", method: "POST", data: { user_ids: userIds } });
  return { success: codeOk(envelope), data: listOr<BloggerProfileStatus>(envelope.data) };
}

export async function saveBloggerProfileError(record: { user_id: string; nickname: string; error: string }): Promise<{ success: boolean }> {
  const { user_id, nickname, error } = record;
  const envelope = await mcpRequest<Envelope>({ url: "/v1/blogger-profile/save-error", method: "POST", data: { user_id, nickname, error } });
  return { success: codeOk(envelope) };
}
