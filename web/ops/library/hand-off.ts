// What the library hands on: notes as benchmark items for a draft, and the request that asks the
// workbench's AI to analyse what was sunk.
import type { TrendingItem } from "../../lib/xiaohongshu-api";
import type { BenchmarkItem } from "../../notes";
import type { SinkOutcome } from "../../notes";
import { libraryNoteId } from "./library-actions";

/** One note as a benchmark item, with what the dialog can show of it. */
export function noteBenchmark(note: TrendingItem): BenchmarkItem {
  // Built apart: the cover and likes ride along beyond what the item type names.
  const item = {
    kind: "note" as const,
    noteId: libraryNoteId(note),
    title: note.title,
    cover: note.cover,
    likes: note.likes,
    authorUserId: note.authorId || undefined,
    authorName: note.author || undefined,
  };
  return item;
}

export const singleNoteLabel = (note: TrendingItem) => `爆款 · ${note.title || note.noteId || note.id}`;

export const batchLabel = (count: number) => `爆款批量 · ${count} 篇`;

/** The request behind the analysis marker. */
export function analysisRequest(bloggers: number, notes: number): string {
  return `帮我分析这篇笔记沉淀的 ${bloggers} 位对标博主 + ${notes} 篇对标笔记, 优先查本地已采集的笔记缓存 (毫秒级出结果, 别去实时拉小红书), 看他们标题、开头、段落结构、互动钩子上的共性套路, 给我 3 个针对这篇笔记可借鉴的具体方案, 分析完把结论沉淀到笔记备忘.`;
}

export function analysisToast(outcome: Pick<SinkOutcome, "isNewDraft" | "noteIds">): string {
  const count = outcome.noteIds.length;
  return outcome.isNewDraft ? `已新建草稿 · ${count} 篇对标已加入, AI 分析中` : `已加入现有草稿 · ${count} 篇对标, AI 分析中`;
}
