// The context the immersive pane puts in front of every message: the pictures of the draft and
// of its benchmarks, the opening instruction of a new conversation, which draft the conversation
// works on, and a note that the draft changed since the agent last looked.
import type { ContentPart, MessageContent } from "../../lib/agent-client/types";
import { breakMarkerTerminator, buildImageMessage, type ImageListItem } from "../../domain/message-markers";
import type { ImmersiveImage } from "../../domain/images/image-generation-store";

const marker = (key: string, payload: string) => `<!--${key}:${payload}-->\n\n`;

export const openingContextMarker = (draftId: string) =>
  marker(
    "OPENING-CONTEXT",
    `当前是这条沉浸式笔记会话的首轮。必须先按 system prompt 完成开局上下文读取: memory_global(profile), memory_global(preferences), get_note(id="${draftId}"), get_note_memos(note_id=${draftId}), get_note_refs(note_id=${draftId}) 和必要的 benchmark/list 缓存数据；然后再处理后续 IMGLIST 读图。不要把这段内部流程复述给用户.`,
  );

// The title is the user's own text: it must not end the marker.
export function noteContextMarker(draftId: string, draftTitle: string): string {
  const title = draftTitle ? `, 标题"${breakMarkerTerminator(draftTitle)}"` : "";
  return marker(
    "NOTE-CONTEXT",
    `当前协作的笔记 draftId=${draftId}${title}. 调 create_image_task / save_note_memo / add_note_ref / save_note 等工具时把 draft_id / note_id 设成 ${draftId}, 产物会自动归属本笔记.`,
  );
}

export const syncDraftMarker = (draftId: string) =>
  marker("SYNC-DRAFT", `📝 笔记刚有改动 (标题/正文/配图/话题), 请先调 get_note(draft_id="${draftId}") 看最新版本再回答, 不要基于旧上下文.`);

// The cached draft pictures, then the cached benchmark covers, numbered from 1.
export function contextImages(
  draftImages: readonly string[],
  benchmarkCovers: readonly string[],
  cache: ReadonlyMap<string, ImmersiveImage>,
): ImageListItem[] {
  const listed = [
    ...draftImages.map((url) => ({ url, kind: "draft" })),
    ...benchmarkCovers.map((url) => ({ url, kind: "benchmark-note" })),
  ];
  const items: ImageListItem[] = [];
  for (const { url, kind } of listed) {
    const cached = cache.get(url);
    if (!cached) continue;
    items.push({ index: items.length + 1, url: cached.url, path: cached.path, source: cached.source, metadata: { ...cached.metadata, kind } });
  }
  return items;
}

export interface PrefixInput {
  // Null while no draft is bound.
  draftId: string | null;
  draftTitle: string;
  conversationIsEmpty: boolean;
  dirtyForAI: boolean;
  images: readonly ImageListItem[];
}

export function messagePrefix({ draftId, draftTitle, conversationIsEmpty, dirtyForAI, images }: PrefixInput): string {
  let prefix = "";
  if (draftId !== null && conversationIsEmpty) prefix += openingContextMarker(draftId);
  if (draftId !== null) prefix += noteContextMarker(draftId, draftTitle);
  if (dirtyForAI) prefix += syncDraftMarker(draftId ?? "");
  if (images.length > 0) prefix += `${buildImageMessage(images, "")[0]}\n\n`;
  return prefix;
}

// A text gets the prefix in front; a part list in front of its first text part, or as a new
// text part at the front when it has none.
export function withPrefix(content: MessageContent, prefix: string): MessageContent {
  if (prefix === "") return content;
  if (typeof content === "string") return prefix + content;
  const at = content.findIndex((part) => part.type === "text");
  if (at < 0) return [{ type: "text", text: prefix }, ...content];
  return content.map((part, i): ContentPart => (i === at && part.type === "text" ? { ...part, text: prefix + part.text } : part));
}
