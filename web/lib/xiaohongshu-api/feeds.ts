// Acting on notes of the outside platform, previewing a note before it is published, and the
// library's notes of one keyword.
import { type Envelope, listOr, successOk } from "./envelope";
import type { NoteRow } from "./trending";
import { mcpRequest } from "./request";

export function likeFeed(feedId: string, xsecToken: string, unlike = false): Promise<Envelope> {
  return mcpRequest<Envelope>({ url: "/v1/feeds/like", method: "POST", data: { feed_id: feedId, xsec_token: xsecToken, unlike } });
}

export function favoriteFeed(feedId: string, xsecToken: string, unfavorite = false): Promise<Envelope> {
  return mcpRequest<Envelope>({
    url: "/v1/feeds/favorite",
    method: "POST",
    data: { feed_id: feedId, xsec_token: xsecToken, unfavorite },
  });
}

export interface ContentPreview {
  title: string;
  content: string;
  images: string[];
  tags: string[];
  charCount: number;
  imageCount: number;
  warnings: string[];
  isValid: boolean;
}

interface PreviewAnswer {
  title: string;
  content: string;
  images?: string[];
  tags?: string[];
  char_count?: number;
  image_count?: number;
  warnings?: string[];
  is_valid?: boolean;
}

export type ContentPreviewResult = { success: true; data: ContentPreview; message: string } | { success: false; message: string };

export async function previewContent(payload: Record<string, unknown>): Promise<ContentPreviewResult> {
  const envelope = await mcpRequest<Envelope<PreviewAnswer>>({ url: "/v1/content/preview", method: "POST", data: payload });
  const data = envelope.data;
  if (!envelope.success || !data) return { success: false, message: envelope.message || "预览失败" };
  return {
    success: true,
    data: {
      title: data.title,
      content: data.content,
      images: data.images || [],
      tags: data.tags || [],
      charCount: data.char_count || 0,
      imageCount: data.image_count || 0,
      warnings: data.warnings || [],
      isValid: data.is_valid || false,
    },
    message: envelope.message || "预览成功",
  };
}

export interface FeedsByKeywordQuery {
  keyword: string;
  userIds?: string[];
  limit?: number;
}

export async function fetchFeedsByKeyword({ keyword, userIds, limit }: FeedsByKeywordQuery): Promise<{ success: boolean; data: NoteRow[] }> {
  const query = new URLSearchParams({ keyword });
  if (userIds && userIds.length > 0) query.set("userIds", userIds.join(","));
  if (limit !== undefined) query.set("limit", String(limit));
  const envelope = await mcpRequest<Envelope>({ url: `/v1/feeds/by-keyword?${query}` });
  return { success: successOk(envelope), data: listOr<NoteRow>(envelope.data) };
}
