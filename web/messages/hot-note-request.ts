// A message asking the agent to write in the style of a collected hot note: the chat view writes
// it from the note (title, counts, author, then the requirements), and the user entry shows it as a
// small card instead of the long prompt.
export interface HotNoteRequest {
  author: string;
  title: string;
  likes: number;
  collects: number;
  comments: number;
  /** What the user typed on top of the reference, still with any markers in it. */
  addition: string;
}

const TITLE_HEADING = "📌 【标题】";
const ADDITION_HEADING = "【用户补充说明】";

export function isHotNoteRequest(text: string): boolean {
  return text.includes("请参考以下爆款笔记") && text.includes(TITLE_HEADING);
}

export function parseHotNoteRequest(text: string): HotNoteRequest | null {
  if (!isHotNoteRequest(text)) return null;
  const afterHeading = text.slice(text.indexOf(TITLE_HEADING) + TITLE_HEADING.length);
  const titleLine = /^[^\n]*\n([^\n]*)/.exec(afterHeading)?.[1]?.trim();
  const counts = /点赞\s*(\d+)\s*\|\s*收藏\s*(\d+)\s*\|\s*评论\s*(\d+)/.exec(text);
  const additionStart = text.indexOf(ADDITION_HEADING + "\n");
  let addition = "";
  if (additionStart >= 0) {
    const rest = text.slice(additionStart + ADDITION_HEADING.length + 1);
    const end = rest.indexOf("---");
    addition = (end >= 0 ? rest.slice(0, end) : rest).trim();
  }
  return {
    author: /作者：([^\n]*)/.exec(text)?.[1]?.trim() ?? "",
    title: titleLine || "爆款笔记",
    likes: Number(counts?.[1] ?? 0),
    collects: Number(counts?.[2] ?? 0),
    comments: Number(counts?.[3] ?? 0),
    addition,
  };
}

const grouping = new Intl.NumberFormat("en-US");

export const formatCount = (value: number) => grouping.format(value);
