// The topic selection center's directions and topics.
import { type Envelope, codeOk, segment } from "./envelope";
import type { DraftId } from "./drafts";
import { mcpRequest } from "./request";

export interface SelectionDirection {
  id: number;
  title?: string;
  positioning?: string;
  /** Only "active" directions are offered for filtering. */
  status?: string;
  [field: string]: unknown;
}

export type SelectionTopicStatus = "in_progress" | "draft" | "published" | "ignored";

export interface SelectionTopic {
  id: number;
  title: string;
  subtitle?: string;
  /** JSON texts of free objects. */
  why?: string;
  how?: string;
  what?: string;
  know?: string;
  /** JSON texts of lists. */
  reference_notes?: string;
  sources?: string;
  history?: string;
  status: SelectionTopicStatus | string;
  direction_id?: number | null;
  draft_count?: number;
  published_count?: number;
  latest_draft_updated_at?: string | null;
  thinking_trace?: string;
  schedule?: unknown;
  operation_strategy?: unknown;
  created_at?: string;
  [field: string]: unknown;
}

/** Where a stored topic came from, one item of its `sources` list. */
export interface SelectionTopicSource {
  type: "keyword_analysis" | "track_report";
  id: string | number;
  label: string;
}

interface FunnelBody {
  hook?: string;
  nurture?: string;
  convert?: string;
}

export interface SelectionTopicBody {
  title: string;
  subtitle?: string;
  why?: { painPoint?: string; intent?: string; targetAudience?: string };
  how?: { contentType?: string; funnel?: FunnelBody; monetizeAngle?: string; actionSteps?: unknown };
  what?: { titleSuggestion?: string; productForm?: string; keywords?: string[]; targetAudience?: string };
  know?: { priority?: unknown; heatLevel?: unknown; scores?: unknown; risks?: unknown; audiencePct?: unknown };
  sources?: SelectionTopicSource[];
  status?: string;
}

export interface TopicFilter {
  /** null asks for the topics without a direction. */
  directionId?: number | null;
  status?: string | string[];
  limit?: number;
  offset?: number;
}

type Fields = Record<string, unknown>;

// `code` 0 is success; without `data` the row's fallback stands in for it.
async function selectionRequest(url: string, method = "GET", body?: unknown, fallback: Fields = {}) {
  const envelope = await mcpRequest<Envelope<Fields>>({ url, method, ...(body === undefined ? {} : { data: body }) });
  if (codeOk(envelope)) return { ok: true, data: envelope.data ?? fallback, message: envelope.message || "" };
  return { ok: false, data: fallback, message: envelope.message || "请求失败" };
}

interface Outcome {
  success: boolean;
  message: string;
}

async function withField<K extends string, T>(
  field: K,
  url: string,
  method?: string,
  body?: unknown,
  fallback?: T,
): Promise<Outcome & Record<K, T>> {
  const answer = await selectionRequest(url, method, body, fallback === undefined ? {} : { [field]: fallback });
  const value = (answer.data[field] ?? fallback) as T;
  return { success: answer.ok, [field]: value, message: answer.message } as Outcome & Record<K, T>;
}

const directionPath = (id: number | string) => `/v1/selection-directions/${segment(id)}`;
const topicPath = (id: number | string) => `/v1/selection-topics/${segment(id)}`;

export function listSelectionDirections(status = "active") {
  return withField<"directions", SelectionDirection[]>("directions", `/v1/selection-directions?status=${encodeURIComponent(status)}`, "GET", undefined, []);
}

export function createSelectionDirection(body: Fields) {
  return withField<"direction", SelectionDirection | undefined>("direction", "/v1/selection-directions", "POST", body);
}

export async function getSelectionDirection(id: number | string) {
  const answer = await selectionRequest(directionPath(id));
  return {
    success: answer.ok,
    direction: answer.data.direction as SelectionDirection | undefined,
    performance: answer.data.performance,
    message: answer.message,
  };
}

export function updateSelectionDirection(id: number | string, patch: Fields) {
  return withField<"direction", SelectionDirection | undefined>("direction", directionPath(id), "PATCH", patch);
}

export async function deleteSelectionDirection(id: number | string): Promise<Outcome> {
  const answer = await selectionRequest(directionPath(id), "DELETE");
  return { success: answer.ok, message: answer.message };
}

export function listPublishedNotesByDirection(id: number | string) {
  return withField<"notes", Fields[]>("notes", `${directionPath(id)}/published`, "GET", undefined, []);
}

function topicQuery(filter: TopicFilter): string {
  const query = new URLSearchParams();
  if (filter.directionId === null) query.set("direction_id", "null");
  else if (typeof filter.directionId === "number") query.set("direction_id", String(filter.directionId));
  if (filter.status !== undefined && filter.status !== "all") {
    query.set("status", Array.isArray(filter.status) ? filter.status.join(",") : filter.status);
  }
  if (typeof filter.limit === "number") query.set("limit", String(filter.limit));
  if (typeof filter.offset === "number") query.set("offset", String(filter.offset));
  const search = String(query);
  return search ? `?${search}` : "";
}

export function listSelectionTopics(filter: TopicFilter = {}) {
  return withField<"topics", SelectionTopic[]>("topics", `/v1/selection-topics${topicQuery(filter)}`, "GET", undefined, []);
}

export function createSelectionTopic(body: SelectionTopicBody) {
  return withField<"topic", SelectionTopic | undefined>("topic", "/v1/selection-topics", "POST", body);
}

/** The topic with its drafts and published notes, spread into the result. */
export async function getSelectionTopic(id: number | string): Promise<Outcome & Fields> {
  const answer = await selectionRequest(topicPath(id));
  return { ...answer.data, success: answer.ok, message: answer.message };
}

export function updateSelectionTopic(id: number | string, patch: Partial<SelectionTopicBody> & Fields) {
  return withField<"topic", SelectionTopic | undefined>("topic", topicPath(id), "PATCH", patch);
}

export async function deleteSelectionTopic(id: number | string): Promise<Outcome> {
  const answer = await selectionRequest(topicPath(id), "DELETE");
  return { success: answer.ok, message: answer.message };
}

export function appendTopicHistory(id: number | string, entry: Fields) {
  return withField<"topic", SelectionTopic | undefined>("topic", `${topicPath(id)}/history`, "POST", entry);
}

export function setTopicStatus(id: number | string, status: string) {
  return withField<"topic", SelectionTopic | undefined>("topic", `${topicPath(id)}/status`, "POST", { status });
}

export function setTopicDirection(id: number | string, directionId: number | null) {
  return withField<"topic", SelectionTopic | undefined>("topic", `${topicPath(id)}/direction`, "POST", { direction_id: directionId });
}

export function bindDraftToTopic(id: number | string, draftId: DraftId) {
  return withField<"drafts", Fields[]>("drafts", `${topicPath(id)}/bind-draft`, "POST", { draft_id: draftId }, []);
}

export function unbindDraftFromTopic(id: number | string, draftId: DraftId) {
  return withField<"drafts", Fields[]>("drafts", `${topicPath(id)}/unbind-draft`, "POST", { draft_id: draftId }, []);
}
