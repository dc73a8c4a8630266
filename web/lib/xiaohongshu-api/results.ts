// How published notes fare: fresh count snapshots, syncing a blogger's notes, the note scores and
// the per-account sync intervals.
import { type Envelope, codeOk, fieldsOf, listOr, segment, successOk } from "./envelope";
import { mcpRequest } from "./request";

export interface RefreshedNote {
  success: boolean;
  publishedNoteId?: unknown;
  snapshotId?: unknown;
  noteId?: string;
  like_count?: number;
  collect_count?: number;
  comment_count?: number;
  share_count?: number;
  view_count?: number;
  snapshotAt?: string;
  stage?: string;
  message?: string;
}

/** The service takes a fresh counts snapshot of the published note. */
export async function refreshPublishedNote(noteId: string): Promise<RefreshedNote> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/published-notes/${segment(noteId)}/refresh`, method: "POST" });
  const data = fieldsOf(envelope) as Partial<RefreshedNote>;
  return {
    success: successOk(envelope),
    publishedNoteId: data.publishedNoteId,
    snapshotId: data.snapshotId,
    noteId: data.noteId,
    like_count: data.like_count,
    collect_count: data.collect_count,
    comment_count: data.comment_count,
    share_count: data.share_count,
    view_count: data.view_count,
    snapshotAt: data.snapshotAt,
    stage: data.stage,
    message: envelope.message,
  };
}

export async function syncPublishedNotes(
  userId: string,
  limit = 50,
): Promise<{ success: boolean; synced: number; durationMs: number; message: string | undefined }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/published-notes/sync", method: "POST", data: { user_id: userId, limit } });
  const data = fieldsOf(envelope);
  return {
    success: codeOk(envelope),
    synced: (data.synced as number) || 0,
    durationMs: (data.durationMs as number) || 0,
    message: envelope.message || (data.message as string | undefined),
  };
}

/** The service classifies the blogger's notes by score again. */
export async function recomputeNoteCes(userId: string): Promise<{ success: boolean; classifiedCount: number | undefined; message: string | undefined }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/notes/ces/recompute", method: "POST", data: { user_id: userId } });
  return {
    success: codeOk(envelope),
    classifiedCount: fieldsOf(envelope).classified_count as number | undefined,
    message: envelope.message,
  };
}

export interface NoteCesRow {
  note_id: string;
  ces_tier: "S" | "A" | "B" | "C";
  archetype: string;
  ces_total: number;
  [field: string]: unknown;
}

export interface NoteCesFilter {
  userId?: string;
  archetype?: string;
  tier?: string;
  limit?: number;
}

export async function listNoteCes(filter: NoteCesFilter = {}): Promise<{ success: boolean; data: NoteCesRow[] }> {
  const query = new URLSearchParams();
  if (filter.userId) query.set("user_id", filter.userId);
  if (filter.archetype) query.set("archetype", filter.archetype);
  if (filter.tier) query.set("tier", filter.tier);
  if (filter.limit !== undefined) query.set("limit", String(filter.limit));
  const envelope = await mcpRequest<Envelope>({ url: `/v1/notes/ces?${query}` });
  return { success: codeOk(envelope), data: listOr<NoteCesRow>(envelope.data) };
}

export interface AccountSyncConfig {
  user_id: string;
  sync_interval_hours: number;
  last_sync_at: string | null;
}

export async function listMyAccountSyncConfigs(): Promise<AccountSyncConfig[]> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/my-account/sync-config" });
  return listOr<AccountSyncConfig>(fieldsOf(envelope).configs);
}

export async function updateMyAccountSyncInterval(userId: string, hours: number): Promise<{ success: boolean; message: string | undefined }> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/my-account/sync-config",
    method: "PUT",
    data: { user_id: userId, sync_interval_hours: hours },
  });
  return { success: codeOk(envelope), message: envelope.message };
}
