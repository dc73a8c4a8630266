// The request to write a note in the style of one collected hot note: the note itself, then the
// fixed creation requirements, then what the user added. The user entry recognises this text by
// its opening line and the title heading and shows it as a card.
import type { HotNoteReference } from "./types";

const TOP_COMMENTS = 5;

export const CREATION_REQUIREMENTS = [
  "📋 【创作要求】",
  "",
  "**第零步：深度分析原笔记（必须先完成再动手创作！）**",
  "1. 逐张查看上面附带的每一张参考图片，一张都不能跳过；超过 6 张时每 3 张一组分批查看。",
  "2. 每张图片记录：版式布局、配色、文字样式（字体、字号、位置）、装饰元素、图片类型（封面、干货页、对比图、实拍图等）。",
  "3. 把每一页图片和笔记的内容结构对应起来，说明这一页在整篇笔记里承担的作用。",
  "4. 总结这篇笔记的爆款因素：标题钩子、视觉风格、内容结构、情绪价值等。",
  "5. 把以上分析完整展示给用户，等用户确认后再进入下一步。",
  "",
  "**第一步：生成大纲（先展示给用户确认）**",
  "按页列出大纲：第 1 页是封面，中间每一页讲一个要点，最后一页收尾（总结或互动引导）；总页数与参考笔记的图片数一致。",
  "",
  "**第二步：文案**",
  "1. 给出 3 个备选标题，每个 15～25 个字。",
  "2. 正文 300～500 字，沿用参考笔记的结构和语气。",
  "3. 附上热门标签。",
  "",
  "**第三步：逐页生成图片（必须严格按顺序执行）**",
  "1. 每次调用 `create_image_task` 都要在 `params.inputImages` 中传入参考图片的地址。",
  "2. 先生成封面：`params.aspectRatio` 设为 \"3:4\"，提示词中写明「不要任何 logo 和水印」。",
  "3. 封面完成后调用 `get_image_task` 取得封面图片的地址。",
  "4. 之后的每一页：在 `params.inputImages` 中同时传入对应的参考图片和封面图，并要求沿用封面的配色和版式。",
  "5. 每一页的提示词都要带上完整的大纲和具体的视觉细节（布局、配色、文字内容、装饰元素）。",
  "6. 所有图片的比例都是 \"3:4\"。",
].join("\n");

const count = (value: number | undefined) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function topCommentLines(note: HotNoteReference): string {
  const comments = (note.topComments ?? []).slice(0, TOP_COMMENTS);
  if (comments.length === 0) return "";
  const lines = comments.map((comment, i) => `\n${i + 1}. ${comment.content} (👍${count(comment.likeCount)})`);
  return `\n\n💬 【热门评论 Top${comments.length}】${lines.join("")}`;
}

export function buildHotNotePrompt(note: HotNoteReference, addition = ""): string {
  const tags = (note.tags ?? []).filter((tag) => tag !== "").map((tag) => `#${tag}`);
  let prompt =
    "请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：\n\n" +
    `📌 【标题】\n${note.title ?? ""}\n\n` +
    `📝 【正文】\n${note.content || "（暂无正文，请根据标题和图片风格创作）"}\n\n` +
    `🏷️ 【标签】\n${tags.length > 0 ? tags.join(" ") : "（暂无标签）"}\n\n` +
    `📊 【互动数据】\n点赞 ${count(note.likes)} | 收藏 ${count(note.collects)} | 评论 ${count(note.comments)}\n` +
    `作者：${note.author || "未知作者"}` +
    topCommentLines(note) +
    `\n\n---\n${CREATION_REQUIREMENTS}`;
  const added = addition.trim();
  if (added !== "") prompt += `\n\n【用户补充说明】\n${added}`;
  return prompt;
}
