// The request to find what several collected hot notes have in common and where the user can
// stand apart, with the notes' numbers and top comments inline so the agent needs no look-up.
import { compactCount } from "../../lib/compact-count";
import type { HotNoteReference } from "./types";

const LISTED_TAGS = 5;
const TOP_COMMENTS = 10;
const COMMENT_LENGTH = 80;

const firstCharacters = (text: string, limit: number) => Array.from(text).slice(0, limit).join("");

function noteBlock(note: HotNoteReference, position: number): string {
  const tags = (note.tags ?? []).slice(0, LISTED_TAGS).map((tag) => `#${tag}`);
  let block = [
    `【${position}】${note.title ?? ""}`,
    `· 博主: ${note.author || "未知"}`,
    `· 数据: 点赞${compactCount(note.likes)} · 收藏${compactCount(note.collects)} · 评论${compactCount(note.comments)}`,
    `· 标签: ${tags.length > 0 ? tags.join(" ") : "—"}`,
    `· noteId: ${note.noteId || note.id || ""}`,
  ].join("\n");
  const comments = (note.topComments ?? []).slice(0, TOP_COMMENTS);
  if (comments.length > 0) {
    const lines = comments.map((comment, i) => `  ${i + 1}. ${firstCharacters(comment.content ?? "", COMMENT_LENGTH)} (👍${compactCount(comment.likeCount)})`);
    block += `\n· 高赞评论 Top${comments.length}:\n${lines.join("\n")}`;
  }
  return block;
}

export function buildMultiNotePrompt(notes: readonly HotNoteReference[], addition = ""): string {
  let prompt = [
    `帮我分析这 ${notes.length} 条爆款笔记的共性公式和差异化切入点:`,
    "",
    notes.map((note, i) => noteBlock(note, i + 1)).join("\n\n"),
    "",
    "请拆解:",
    "① 共性标题公式",
    "② 共性开头钩子",
    "③ 评论区共性问题/痛点 (基于上面已附的高赞评论直接归纳; 评论数据不全时再用 MCP 按 noteId 查更多)",
    "④ 我能独占的 3 个差异化切入角度",
  ].join("\n");
  const added = addition.trim();
  if (added !== "") prompt += `\n\n【用户补充说明】\n${added}`;
  return prompt;
}
