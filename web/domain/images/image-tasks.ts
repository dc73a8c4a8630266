// The cloud backend's image tasks: creating, listing, deleting and binding them to a draft, and
// the page's own record of a task. The backend wraps its answers in `data` to varying depths, so
// the task id and the rows are looked for along that chain.
import { getUserId } from "../../lib/cloud/auth";
import { cloudRequest } from "../../lib/cloud/request";
import { isPlainObject } from "../../lib/plain-object";

const CREATE_TIMEOUT_MS = 180_000;
// How many `data` members are followed below the answer itself.
const MAX_DATA_DEPTH = 6;

export type ImageTaskStatus = "generating" | "completed" | "error";

export interface ImageTaskImage {
  id: string;
  url: string;
  type: string;
  selected: boolean;
}

export interface ImageTask {
  id: string;
  toolCallId: string;
  status: ImageTaskStatus;
  prompt: string;
  draftId: number | string | null;
  params: Record<string, unknown>;
  images: ImageTaskImage[];
  error?: string;
  createdAt: number;
  completedAt?: number;
}

// A row of the task list, as far as the page reads it.
export interface ImageTaskRow {
  taskId?: unknown;
  status?: unknown;
  prompt?: unknown;
  draftId?: unknown;
  service?: unknown;
  params?: unknown;
  resultImages?: unknown;
  errorMessage?: unknown;
  createTime?: unknown;
  completedAt?: unknown;
  [field: string]: unknown;
}

export interface CreatedImageTask {
  taskId: string;
  [field: string]: unknown;
}

export interface CreateImageTaskInput {
  service: string;
  prompt: string;
  params: Record<string, unknown>;
  draftId?: number | string;
  userId?: number;
}

export interface ListImageTasksQuery {
  pageNum: number;
  pageSize: number;
  draftId?: number | string;
}

// The signed-in user's id, sent along only when it is a real one.
function signedInUserId(): number | undefined {
  const id = getUserId();
  return typeof id === "number" && Number.isFinite(id) && id > 0 ? id : undefined;
}

// The answer itself and then each `data` member below it, at most MAX_DATA_DEPTH deep.
function* dataChain(answer: unknown): Generator<Record<string, unknown>> {
  let level: unknown = answer;
  for (let depth = 0; depth <= MAX_DATA_DEPTH && isPlainObject(level); depth++) {
    yield level;
    level = level.data;
  }
}

export function unwrapImageTaskResult(answer: unknown): CreatedImageTask | null {
  for (const level of dataChain(answer)) {
    if (typeof level.taskId === "string") return level as CreatedImageTask;
  }
  return null;
}

export function unwrapImageTaskRows(answer: unknown): ImageTaskRow[] {
  for (const level of dataChain(answer)) {
    if (Array.isArray(level.rows)) return level.rows as ImageTaskRow[];
  }
  return [];
}

function mapStatus(status: unknown): ImageTaskStatus {
  if (status === "pending" || status === "queued" || status === "processing") return "generating";
  if (status === "completed") return "completed";
  return "error";
}

// Milliseconds of a time the backend gives as text (or, now and then, as a number); undefined when
// it gives none that reads (a task without a creation time then sorts as the oldest).
function timeOf(value: unknown): number | undefined {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value !== "string" || value.trim() === "") return undefined;
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? undefined : ms;
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function mapImageTask(row: ImageTaskRow): ImageTask {
  const id = String(row.taskId);
  const images = (Array.isArray(row.resultImages) ? row.resultImages : []).filter(isPlainObject).map((image, index) => ({
    id: `img-${id}-${index}`,
    url: text(image.url),
    type: text(image.type),
    selected: index === 0,
  }));
  const draftId = typeof row.draftId === "string" || typeof row.draftId === "number" ? row.draftId : null;
  const task: ImageTask = {
    id,
    toolCallId: `backend-${id}`,
    status: mapStatus(row.status),
    prompt: text(row.prompt),
    draftId,
    params: { service: row.service, ...(isPlainObject(row.params) ? row.params : {}) },
    images,
    createdAt: timeOf(row.createTime) ?? 0,
  };
  const error = text(row.errorMessage);
  if (error !== "") task.error = error;
  const completedAt = timeOf(row.completedAt);
  if (completedAt !== undefined) task.completedAt = completedAt;
  return task;
}

// Null when the backend answered without a task id; the caller tells the user.
export async function createImageTask(input: CreateImageTaskInput): Promise<CreatedImageTask | null> {
  const userId = signedInUserId();
  const payload: CreateImageTaskInput = { ...(userId === undefined ? {} : { userId }), ...input };
  console.log("[createImageTask] payload:", payload);
  const answer = await cloudRequest({ url: "/agent/imageTask", method: "post", data: payload, timeout: CREATE_TIMEOUT_MS });
  return unwrapImageTaskResult(answer);
}

export async function listImageTasks(query: ListImageTasksQuery): Promise<ImageTaskRow[]> {
  const answer = await cloudRequest({
    url: "/agent/imageTask/list",
    method: "get",
    params: { pageNum: query.pageNum, pageSize: query.pageSize, draftId: query.draftId, userId: signedInUserId() },
  });
  return unwrapImageTaskRows(answer);
}

export async function deleteImageTask(taskId: string): Promise<void> {
  const userId = signedInUserId();
  await cloudRequest({
    url: `/agent/imageTask/${encodeURIComponent(taskId)}`,
    method: "delete",
    params: userId === undefined ? {} : { userId },
  });
}

export async function bindImageTaskToDraft(taskId: string, draftId: number | string): Promise<void> {
  const userId = signedInUserId();
  await cloudRequest({
    url: `/agent/imageTask/${encodeURIComponent(taskId)}/draft`,
    method: "patch",
    data: userId === undefined ? { draftId } : { draftId, userId },
  });
}
