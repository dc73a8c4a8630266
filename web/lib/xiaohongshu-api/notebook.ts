// The memos and references hung on one draft (they go with the draft when it is deleted).
import { type Envelope, listOr, segment, successOk } from "./envelope";
import type { DraftId } from "./drafts";
import { mcpRequest } from "./request";

export type NotebookNoteType = "preference" | "decision" | "attempt" | "observation" | "todo" | "context";
export type NotebookNoteStatus = "open" | "resolved" | "discarded";

export interface NotebookNote {
  id: number | string;
  type: NotebookNoteType;
  /** Markdown. */
  body: string;
  /** Present for the key-value form, absent for the append form. */
  key?: string;
  title?: string;
  status: NotebookNoteStatus;
  /** "ai" when the service names none, "user" for memos written by hand. */
  author: string;
  created_at: string;
  updated_at: string;
}

export interface NotebookNoteBody {
  type: NotebookNoteType;
  body: string;
  key?: string;
  author?: string;
}

export type NotebookNotePatch = Partial<Pick<NotebookNote, "type" | "body" | "key" | "title" | "status">>;

export type NotebookRefKind = "blogger" | "note" | "image-task" | "media-image" | "selection-topic" | "track-report";

export interface NotebookReference {
  id: number | string;
  ref_kind: NotebookRefKind;
  ref_id: string;
  label: string;
  rationale: string;
  added_by: string;
  role?: string;
  draft_image_index: number | null;
}

export interface NotebookReferenceBody {
  ref_kind: NotebookRefKind;
  ref_id: string;
  label?: string;
  rationale?: string;
  role?: string;
  draft_image_index?: number | null;
  added_by?: string;
}

/** "{ref_kind}:{ref_id}" → the card of what the reference points at. */
export type EnrichedReferences = Record<string, Record<string, unknown>>;

type Failure = { success: false; message: string };

export async function listNotebookNotes(
  id: DraftId,
  filter: { type?: NotebookNoteType; status?: NotebookNoteStatus } = {},
): Promise<{ success: true; data: NotebookNote[]; message: string } | Failure> {
  const query = new URLSearchParams();
  if (filter.type) query.set("type", filter.type);
  if (filter.status) query.set("status", filter.status);
  const search = String(query) ? `?${query}` : "";
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/notes${search}` });
  if (envelope.success) return { success: true, data: listOr<NotebookNote>(envelope.data), message: envelope.message || "" };
  return { success: false, message: envelope.message || "获取失败" };
}

export async function writeNotebookNote(
  id: DraftId,
  body: NotebookNoteBody,
): Promise<{ success: true; data: NotebookNote; message?: string } | Failure> {
  const envelope = await mcpRequest<Envelope<NotebookNote>>({ url: `/v1/drafts/${segment(id)}/notes`, method: "POST", data: body });
  if (envelope.success && envelope.data) return { success: true, data: envelope.data, message: envelope.message };
  return { success: false, message: envelope.message || "写入失败" };
}

export async function updateNotebookNote(
  id: DraftId,
  noteId: number | string,
  patch: NotebookNotePatch,
): Promise<{ success: true; data: NotebookNote; message: string } | Failure> {
  const envelope = await mcpRequest<Envelope<NotebookNote>>({
    url: `/v1/drafts/${segment(id)}/notes/${segment(noteId)}`,
    method: "PATCH",
    data: patch,
  });
  if (envelope.success && envelope.data) return { success: true, data: envelope.data, message: envelope.message || "已更新" };
  return { success: false, message: envelope.message || "更新失败" };
}

export async function deleteNotebookNote(id: DraftId, noteId: number | string): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/notes/${segment(noteId)}`, method: "DELETE" });
  return { success: successOk(envelope), message: envelope.message || "" };
}

export type NotebookReferencesResult =
  | { success: true; data: NotebookReference[]; enriched: EnrichedReferences; message?: string }
  | { success: true; data: NotebookReference[] }
  | Failure;

export async function listNotebookReferences(
  id: DraftId,
  options: { refKind?: NotebookRefKind; enrich?: boolean } = {},
): Promise<NotebookReferencesResult> {
  const query = new URLSearchParams();
  if (options.refKind) query.set("ref_kind", options.refKind);
  if (options.enrich) query.set("enrich", "true");
  const search = String(query) ? `?${query}` : "";
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/references${search}` });
  const data = envelope.data as { references?: unknown; enriched?: EnrichedReferences } | undefined;
  if (options.enrich && Array.isArray(data?.references)) {
    return {
      success: true,
      data: data.references as NotebookReference[],
      enriched: data.enriched || {},
      message: envelope.message,
    };
  }
  if (envelope.success) return { success: true, data: listOr<NotebookReference>(envelope.data) };
  return { success: false, message: envelope.message || "获取失败" };
}

export async function addNotebookReference(
  id: DraftId,
  body: NotebookReferenceBody,
): Promise<{ success: true; data: NotebookReference } | Failure> {
  const envelope = await mcpRequest<Envelope<NotebookReference>>({
    url: `/v1/drafts/${segment(id)}/references`,
    method: "POST",
    data: body,
  });
  if (envelope.success && envelope.data) return { success: true, data: envelope.data };
  return { success: false, message: envelope.message || "写入失败" };
}

export async function removeNotebookReference(id: DraftId, refId: number | string): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/references/${segment(refId)}`, method: "DELETE" });
  return { success: successOk(envelope), message: envelope.message || "" };
}
