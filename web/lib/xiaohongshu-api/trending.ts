// The content library of collected notes: the page's note record and the library's endpoints.
import { v4 as uuidv4 } from "uuid";
import { proxiedImageUrl } from "../image-utils";
import { type Envelope, codeOk, fieldsOf, listOr, segment } from "./envelope";
import { mcpRequest } from "./request";

export interface TopComment {
  id: string;
  content: string;
  likeCount: number;
  author: string;
  authorId: string;
}

export interface TrendingItem {
  id: string;
  noteId?: string;
  xsecToken: string;
  title: string;
  content: string;
  cover: string;
  imageList: string[];
  imagePaths: string[];
  topComments: TopComment[];
  likes: number;
  collects: number;
  comments: number;
  shareCount: number;
  type: "video" | "image";
  tags: string[];
  keyword?: string;
  category?: string;
  author: string;
  authorId: string;
  createdAt: number;
  publishedAt?: number;
  videoUrl: string;
  videoDuration: number;
}

// A note row as the service sends it; list fields come as arrays or as JSON or comma texts.
export type NoteRow = Record<string, unknown>;

const text = (value: unknown): string | undefined => (typeof value === "string" && value !== "" ? value : undefined);

function parseJson(value: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(value) };
  } catch {
    return { ok: false };
  }
}

// A list field: an array, the JSON text of one, or a text of items split at "," and "，".
function readList(value: unknown): string[] {
  if (Array.isArray(value)) return value as string[];
  if (typeof value !== "string" || value === "") return [];
  const parsed = parseJson(value);
  if (parsed.ok) return listOr<string>(parsed.value);
  return value.split(/[,，]/).filter((part) => part.trim() !== "");
}

function readJsonArray(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== "string") return [];
  const parsed = parseJson(value);
  return parsed.ok ? listOr(parsed.value) : [];
}

function epochMs(value: unknown): number | undefined {
  if (value === undefined || value === null || value === "") return undefined;
  const time = typeof value === "number" ? value : new Date(String(value)).getTime();
  return Number.isFinite(time) ? time : undefined;
}

function mapComment(row: unknown): TopComment {
  const comment = (row ?? {}) as Record<string, unknown>;
  return {
    id: (comment.id as string) || "",
    content: (comment.content as string) || "",
    likeCount: (comment.like_count as number) || 0,
    author: (comment.author as string) || "",
    authorId: (comment.author_id as string) || "",
  };
}

export function mapTrendingItem(row: NoteRow): TrendingItem {
  const noteId = text(row.note_id);
  const base64Images = readJsonArray(row.images_base64) as string[];
  const item: TrendingItem = {
    id: noteId ?? uuidv4(),
    xsecToken: text(row.xsec_token) ?? "",
    title: text(row.title) ?? "未知标题",
    content: text(row.description) ?? text(row.content) ?? "",
    cover: text(row.cover_base64) ?? proxiedImageUrl(text(row.cover_url) ?? text(row.cover)),
    imageList: base64Images.length > 0 ? base64Images : readList(row.image_list),
    imagePaths: readList(row.image_paths),
    topComments: readJsonArray(row.top_comments).map(mapComment),
    likes: (row.like_count as number) ?? 0,
    collects: (row.collect_count as number) ?? 0,
    comments: (row.comment_count as number) ?? 0,
    shareCount: (row.share_count as number) ?? 0,
    type: row.content_type === "video" || row.note_type === "video" ? "video" : "image",
    tags: readList(row.tags),
    author: text(row.author_name) ?? text(row.author) ?? "",
    authorId: text(row.author_id) ?? "",
    createdAt: epochMs(row.crawled_at) ?? Date.now(),
    videoUrl: text(row.video_url) ?? "",
    videoDuration: (row.video_duration as number) ?? 0,
  };
  if (noteId !== undefined) item.noteId = noteId;
  const keyword = text(row.search_keyword) ?? text(row.keyword);
  if (keyword !== undefined) item.keyword = keyword;
  if (row.category !== undefined && row.category !== null) item.category = String(row.category);
  const publishedAt = epochMs(row.published_at);
  if (publishedAt !== undefined) item.publishedAt = publishedAt;
  return item;
}

export interface TrendingPage {
  items: TrendingItem[];
  pagination: { page: number; pageSize: number; total: number; totalPages: number };
}

export async function fetchTrending(
  page = 1,
  pageSize = 10,
  keyword?: string,
  category?: string,
  exact?: boolean,
  includeImages = true,
  enrichedOnly?: boolean,
): Promise<TrendingPage> {
  let url = `/v1/cached/trending?page=${page}&page_size=${pageSize}`;
  if (keyword) url += `&keyword=${encodeURIComponent(keyword)}`;
  if (category) url += `&category=${encodeURIComponent(category)}`;
  if (exact) url += "&exact=true";
  if (!includeImages) url += "&include_images=false";
  if (enrichedOnly) url += "&enriched_only=true";
  const envelope = await mcpRequest<Envelope>({ url });
  const data = fieldsOf(envelope);
  const rows = Array.isArray(envelope.data) ? envelope.data : listOr<NoteRow>(data.items);
  return {
    items: rows.map(mapTrendingItem),
    pagination: {
      page: (data.page as number) || page,
      pageSize: (data.page_size as number) || pageSize,
      total: (data.total as number) || 0,
      totalPages: (data.total_pages as number) || 0,
    },
  };
}

export function deleteTrending(id: string | number): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: `/v1/cached/trending/${segment(id)}`, method: "DELETE" });
}

export function batchDeleteTrending(noteIds: string[]): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/cached/trending/batch-delete", method: "POST", data: { noteIds } });
}

export function addByUrl(url: string, category: string, maxComments: number): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/cached/trending/add-by-url", method: "POST", data: { url, category, maxComments } });
}

export interface BatchEnrichResult {
  success: boolean;
  total: number;
  taskId: string;
  message: string;
}

export async function batchEnrich(noteIds?: string[]): Promise<BatchEnrichResult> {
  // An empty list asks for the details of every note that still lacks them.
  const envelope = await mcpRequest<Envelope>({ url: "/v1/cached/trending/enrich", method: "POST", data: { note_ids: noteIds ?? [] } });
  if ((envelope.success || codeOk(envelope)) && envelope.data) {
    const data = fieldsOf(envelope);
    const total = (data.total as number) || 0;
    return {
      success: true,
      total,
      taskId: (data.task_id as string) || (data.taskId as string) || "",
      message: total > 0 ? `开始获取 ${total} 条笔记详情，请稍后刷新查看` : "所有笔记已有详情，无需获取",
    };
  }
  return { success: false, total: 0, taskId: "", message: envelope.message || "未知错误" };
}

export interface EnrichProgress {
  taskId: string;
  total: number;
  done: number;
  failed: number;
  running: boolean;
}

export async function getEnrichProgress(): Promise<EnrichProgress> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/cached/trending/enrich/progress" });
  const progress = (envelope.data ?? envelope) as Record<string, unknown>;
  return {
    taskId: (progress.taskId as string) || (progress.task_id as string) || "",
    total: (progress.total as number) || 0,
    done: (progress.done as number) || 0,
    failed: (progress.failed as number) || 0,
    running: (progress.running as boolean) || false,
  };
}

export function enrichSingle(noteId: string): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/cached/trending/enrich", method: "POST", data: { note_ids: [noteId], visible: true } });
}

export interface TrendingAnalytics {
  total_notes: number;
  total_likes: number;
  total_collects: number;
  total_comments: number;
  top_notes: NoteRow[];
  content_type_distribution: { image: number; video: number };
  top_tags: { tag: string; count: number }[];
}

export type TrendingAnalyticsResult =
  | { success: true; data: TrendingAnalytics; message: string }
  | { success: false; message: string };

export async function fetchTrendingAnalytics(): Promise<TrendingAnalyticsResult> {
  const envelope = await mcpRequest<Envelope<TrendingAnalytics>>({ url: "/v1/cached/trending/analytics" });
  if (codeOk(envelope) && envelope.data) return { success: true, data: envelope.data, message: "" };
  return { success: false, message: envelope.message || "获取失败" };
}

export interface LibraryStats {
  trending_count: number;
  my_notes_count: number;
}

export async function fetchStats(): Promise<LibraryStats | null> {
  const envelope = await mcpRequest<Envelope<LibraryStats>>({ url: "/v1/stats" });
  console.log("[fetchStats] result:", envelope);
  return envelope.success && envelope.data ? envelope.data : null;
}

export interface NoteImage {
  base64?: string;
  image_base64?: string;
  url?: string;
  image_url?: string;
}

export interface NoteImagesResult {
  success: boolean;
  images: NoteImage[];
  message: string;
}

export async function getNoteImages(noteId: string): Promise<NoteImagesResult> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/note/${segment(noteId)}/images` });
  return {
    success: envelope.success ?? false,
    images: listOr<NoteImage>(fieldsOf(envelope).images),
    message: envelope.message || "获取图片成功",
  };
}
