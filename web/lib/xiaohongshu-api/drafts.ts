// Note drafts as the service keeps them: the page's draft and revision records, the draft
// endpoints, publishing, and the addresses of draft images.
import { isRemoteAddress, proxiedImageUrl } from "../image-utils";
import { localServiceUrl, servicePathOf } from "../local-service-url";
import { isPlainObject } from "../plain-object";
import { type Envelope, listOr, segment, successOk } from "./envelope";
import { mcpRequest } from "./request";

export type DraftStatus = "draft" | "published" | "scheduled" | "failed";

export interface DraftMetadata {
  topic?: { reason?: string; source?: string };
  rationale?: string;
  keywords?: string[];
  /** JSON text of the topic's AI context. */
  ai_notes?: string;
  benchmarks?: { bloggers?: string[]; notes?: (string | Record<string, unknown>)[] };
  referencedBenchmarks?: { bloggerIds?: string[]; noteIds?: string[] };
  agentThreads?: Record<string, { threads: string[]; activeThreadId?: string }>;
  draftAgents?: Record<string, string>;
  currentAgentId?: string;
  [key: string]: unknown;
}

export interface Draft {
  id: number | string;
  title: string;
  content: string;
  images: string[];
  tags: string[];
  status: DraftStatus;
  metadata: DraftMetadata;
  createdAt: string;
  updatedAt: string;
}

export interface DraftRevision {
  id: number;
  draftId: number;
  revisionNumber: number;
  title: string;
  content: string;
  contentType: string;
  tags: string[];
  images: string[];
  videoPath: string;
  metadata: DraftMetadata;
  changeReason: string;
  createdBy: "user" | "ai" | "system";
  createdAt: string;
}

/** Create sends all five keys; an update only the keys being changed. */
export interface DraftBody {
  title?: string;
  content?: string;
  images?: string[];
  tags?: string[];
  metadata?: DraftMetadata;
}

type Row = Record<string, unknown>;

// Metadata is stored whole, so it must survive every read: a service that hands it back as JSON
// text would otherwise turn it into {} and the next metadata-only save would erase the context.
function readMetadata(value: unknown): DraftMetadata {
  if (isPlainObject(value)) return value;
  if (typeof value === "string") {
    try {
      const parsed: unknown = JSON.parse(value);
      if (isPlainObject(parsed)) return parsed;
    } catch {
      // Not JSON: no metadata.
    }
  }
  return {};
}

export function mapDraft(row: Row): Draft {
  return {
    id: row.id as number | string,
    title: row.title as string,
    content: row.content as string,
    images: (row.images as string[] | undefined) ?? [],
    tags: (row.tags as string[] | undefined) ?? [],
    status: (row.status as DraftStatus | undefined) ?? "draft",
    metadata: readMetadata(row.metadata),
    createdAt: row.created_at as string,
    updatedAt: row.updated_at as string,
  };
}

export function mapDraftRevision(row: Row): DraftRevision {
  return {
    id: row.id as number,
    draftId: row.draft_id as number,
    revisionNumber: row.revision_number as number,
    title: row.title as string,
    content: row.content as string,
    contentType: (row.content_type as string | undefined) ?? "image",
    tags: (row.tags as string[] | undefined) ?? [],
    images: (row.images as string[] | undefined) ?? [],
    videoPath: (row.video_path as string | undefined) ?? "",
    metadata: readMetadata(row.metadata),
    changeReason: (row.change_reason as string | undefined) ?? "",
    createdBy: (row.created_by as DraftRevision["createdBy"] | undefined) ?? "user",
    createdAt: row.created_at as string,
  };
}

export type DraftResult<T> = { success: true; data: T; message: string } | { success: false; message: string };

function draftResult<T>(envelope: Envelope, map: (data: unknown) => T, succeeded: string, failed: string): DraftResult<T> {
  if (envelope.success === true && envelope.data) {
    return { success: true, data: map(envelope.data), message: envelope.message || succeeded };
  }
  return { success: false, message: envelope.message || failed };
}

const oneDraft = (data: unknown) => mapDraft(data as Row);
const draftList = (data: unknown) => listOr<Row>(data).map(mapDraft);
const oneRevision = (data: unknown) => mapDraftRevision(data as Row);
const revisionList = (data: unknown) => listOr<Row>(data).map(mapDraftRevision);

export type DraftId = number | string;

export async function createDraft(body: DraftBody): Promise<DraftResult<Draft>> {
  return draftResult(await mcpRequest<Envelope>({ url: "/v1/drafts", method: "POST", data: body }), oneDraft, "创建成功", "创建失败");
}

export async function listDrafts(): Promise<DraftResult<Draft[]>> {
  return draftResult(await mcpRequest<Envelope>({ url: "/v1/drafts" }), draftList, "获取成功", "获取失败");
}

export async function getDraft(id: DraftId): Promise<DraftResult<Draft>> {
  return draftResult(await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}` }), oneDraft, "获取成功", "获取失败");
}

export async function updateDraft(id: DraftId, body: DraftBody): Promise<DraftResult<Draft>> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}`, method: "PUT", data: body });
  return draftResult(envelope, oneDraft, "更新成功", "更新失败");
}

export function deleteDraft(id: DraftId): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}`, method: "DELETE" });
}

export async function listDraftRevisions(id: DraftId, limit = 50): Promise<DraftResult<DraftRevision[]>> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/revisions?limit=${limit}` });
  return draftResult(envelope, revisionList, "获取成功", "获取失败");
}

export async function getDraftRevision(id: DraftId, revisionNumber: number): Promise<DraftResult<DraftRevision>> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/revisions/${segment(revisionNumber)}` });
  return draftResult(envelope, oneRevision, "获取成功", "获取失败");
}

/** Checks in the draft as it is now as a new revision. */
export async function saveDraftRevision(id: DraftId, changeReason = "手动打卡"): Promise<DraftResult<DraftRevision>> {
  const envelope = await mcpRequest<Envelope>({
    url: `/v1/drafts/${segment(id)}/revisions`,
    method: "POST",
    data: { change_reason: changeReason },
  });
  return draftResult(envelope, oneRevision, "已打卡", "打卡失败");
}

export async function rollbackDraft(id: DraftId, revisionNumber: number): Promise<DraftResult<Draft>> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/rollback/${segment(revisionNumber)}`, method: "POST" });
  return draftResult(envelope, oneDraft, `已回滚到 v${revisionNumber}`, "回滚失败");
}

/** `data.path` is where the service stored the image; `getDraftImageUrl` makes it displayable. */
export async function uploadDraftImage(base64: string): Promise<DraftResult<{ path: string }>> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/drafts/upload-image", method: "POST", data: { base64 } });
  return draftResult(envelope, (data) => data as { path: string }, "上传成功", "上传失败");
}

export interface PublishOptions {
  scheduleAt?: string;
  /** "save_draft" puts the note into the platform's own draft box instead of publishing it. */
  finalAction?: string;
}

export function publishDraft(id: DraftId, options: PublishOptions = {}): Promise<Envelope> {
  const body: PublishOptions = {};
  if (options.scheduleAt !== undefined) body.scheduleAt = options.scheduleAt;
  if (options.finalAction !== undefined) body.finalAction = options.finalAction;
  // Publishing drives the browser through the whole post; it is asked once and given its time,
  // because a repeated request could publish the note again.
  return mcpRequest<Envelope>({ url: `/v1/drafts/${segment(id)}/publish`, method: "POST", data: body, timeout: 300_000, retries: 0 });
}

export interface BindPublishedNoteResult {
  success: boolean;
  publishedNoteId?: unknown;
  noteId?: string;
  noteUrl?: string;
  topicId?: unknown;
  directionId?: unknown;
  message?: string;
}

export async function bindPublishedNoteToDraft(id: DraftId, noteId: string): Promise<BindPublishedNoteResult> {
  const envelope = await mcpRequest<Envelope>({
    url: `/v1/drafts/${segment(id)}/bind-published-note`,
    method: "POST",
    data: { note_id: noteId },
  });
  const data = (envelope.data ?? {}) as Record<string, unknown>;
  return {
    success: successOk(envelope),
    publishedNoteId: data.publishedNoteId,
    noteId: data.noteId as string | undefined,
    noteUrl: data.noteUrl as string | undefined,
    topicId: data.topicId,
    directionId: data.directionId,
    message: envelope.message,
  };
}

const DRAFT_IMAGES = "/v1/drafts/images/";
const IMAGE_PROXY = "/v1/proxy/image?url=";

export function getDraftImageUrl(image: string | null | undefined): string {
  if (!image) return "";
  // Already a service address (the editors used to send these back as image paths): wrapping it
  // again would add one more proxy hop with every save.
  const servicePath = servicePathOf(image);
  if (servicePath !== undefined) return localServiceUrl(servicePath);
  if (isRemoteAddress(image)) return proxiedImageUrl(image);
  const name = image.split(/[/\\]/).pop() ?? "";
  return localServiceUrl(`${DRAFT_IMAGES}${encodeURIComponent(name)}`);
}

// How many proxy hops an address saved before may carry; each save used to add one.
const MAX_PROXY_HOPS = 8;

/**
 * The image path the service stores for a displayed address: a stored image's name, or the
 * remote address behind the image proxy. Anything else is answered as it is.
 */
export function draftImagePathFromUrl(address: string): string {
  let current = address;
  for (let hop = 0; hop < MAX_PROXY_HOPS; hop++) {
    const path = servicePathOf(current) ?? current;
    try {
      if (path.startsWith(DRAFT_IMAGES)) return decodeURIComponent(path.slice(DRAFT_IMAGES.length));
      if (!path.startsWith(IMAGE_PROXY)) return current;
      current = decodeURIComponent(path.slice(IMAGE_PROXY.length));
    } catch {
      return current;
    }
  }
  return current;
}
