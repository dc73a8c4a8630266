// A message that starts with a note token ("!note:<id>:<title>!") is sent with the collected note
// written out, so the agent has the reference without a tool call. When the note cannot be
// fetched the message goes as it was typed.
import type { Envelope } from "../../lib/xiaohongshu-api";
import { createTagLogger } from "../../lib/tag-logger";
import { parseNoteToken } from "../../domain/note-token";

const log = createTagLogger("Chat");

export interface NoteLookups {
  fetchCachedNote(noteId: string): Promise<Envelope>;
  fetchNoteImages(noteId: string): Promise<Envelope>;
}

// The cached note as the service sends it; `tags` is the JSON text of a list.
export interface CachedNote {
  title?: string;
  author_name?: string;
  like_count?: number;
  collect_count?: number;
  comment_count?: number;
  share_count?: number;
  tags?: string | string[];
  description?: string;
  content?: string;
}

const CLOSING_REQUEST = "请基于以上爆款笔记的风格、结构和视觉呈现以及图片，帮我相似的图文，因为这个已经证明他是最佳实践了。";

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;

function tagsOf(tags: CachedNote["tags"]): string[] {
  let list: unknown = tags;
  if (typeof tags === "string") {
    try {
      list = JSON.parse(tags);
    } catch {
      return [];
    }
  }
  return Array.isArray(list) ? list.filter((tag): tag is string => typeof tag === "string" && tag !== "") : [];
}

const isSet = (value: unknown) => value !== undefined && value !== null && value !== "";

export function buildNoteExpansion(note: CachedNote, images: readonly string[], rest: string): string {
  let text = "【参考爆款笔记】\n\n";
  text += `**标题**: ${note.title || "无标题"}\n`;
  if (note.author_name) text += `**作者**: ${note.author_name}\n`;
  text += `**互动数据**: 👍${note.like_count ?? 0} ⭐${note.collect_count ?? 0} 💬${note.comment_count ?? 0}`;
  if (isSet(note.share_count)) text += ` 🔗${note.share_count}`;
  text += "\n";
  const tags = tagsOf(note.tags);
  if (tags.length > 0) text += `**标签**: ${tags.join(", ")}\n`;
  text += `\n**正文内容**:\n${note.description || note.content || "暂无内容"}\n`;
  if (images.length > 0) {
    text += `\n**参考图片** (${images.length}张):\n`;
    images.forEach((source, i) => (text += `![图片${i + 1}](${source})\n`));
  }
  text += "\n---\n";
  text += rest !== "" ? `\n【用户补充】\n${rest}\n` : `\n${CLOSING_REQUEST}\n`;
  return text;
}

const BASE64_DATA_URL = "data:image/jpeg;base64,";

// The service has answered pictures as an address, as inline data, or as bare base-64 under one
// of two names.
function imageSource(image: unknown): string | null {
  if (!isRecord(image)) return null;
  for (const key of ["url", "image_url", "data"]) {
    const value = image[key];
    if (typeof value === "string" && value !== "") return value;
  }
  for (const key of ["base64", "image_base64"]) {
    const value = image[key];
    if (typeof value === "string" && value !== "") return value.startsWith("data:") ? value : BASE64_DATA_URL + value;
  }
  return null;
}

export function readNoteImageSources(answer: Envelope): string[] {
  if (!answer.success || !isRecord(answer.data) || !Array.isArray(answer.data.images)) return [];
  return answer.data.images.map(imageSource).filter((source): source is string => source !== null);
}

async function noteImages(lookups: NoteLookups, noteId: string): Promise<string[]> {
  try {
    return readNoteImageSources(await lookups.fetchNoteImages(noteId));
  } catch (error) {
    log.warn("Failed to fetch images:", error);
    return [];
  }
}

// The expanded message, or the text unchanged when it holds no token or the note is out of reach.
export async function expandNoteToken(text: string, lookups: NoteLookups): Promise<string> {
  const token = parseNoteToken(text);
  if (!token) return text;
  const rest = token.rest.trim();
  try {
    const answer = await lookups.fetchCachedNote(token.id);
    if (!answer.success || !isRecord(answer.data)) throw new Error(answer.message || "note not found");
    const images = await noteImages(lookups, token.id);
    return buildNoteExpansion(answer.data as CachedNote, images, rest);
  } catch (error) {
    log.error("Failed to expand note reference:", error);
    return text;
  }
}
