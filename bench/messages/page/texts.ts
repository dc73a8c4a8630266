// The benchmark's conversations: stored histories of alternating questions and Markdown answers of
// the kinds the agent writes (headings, lists, tables, code, quotes, thinking sections, now and
// then a tool call), and one long answer cut into deltas of a few characters, as a model streams
// them. Everything comes from a seeded generator, so every run draws the same texts.
import type { StoredMessage } from "../../../web/lib/agent-client/types";
import { generator } from "../../support/seeded";

type Random = ReturnType<typeof generator>;

const TOPICS = ["通勤穿搭", "小个子显高", "早八妆容", "租房改造", "一人食晚餐", "露营装备", "护肤成分", "健身餐", "旅行攻略", "读书笔记"];
const QUESTIONS = [
  "帮我看看这篇{t}笔记为什么收藏这么高",
  "给我写三个{t}方向的标题",
  "{t}这个赛道现在还能做吗？",
  "对标博主最近在{t}上发了什么",
  "把这篇{t}笔记改成更口语的版本",
  "{t}的封面怎么做更吸引人",
];
const POINTS = [
  "标题直接点出场景，读者一眼知道和自己有关",
  "封面用三宫格对比，信息密度高",
  "正文是清单式结构，方便收藏后回看",
  "每一条都给了具体的单品和价格区间",
  "评论区置顶了常见问题的统一回复",
  "发布时间卡在晚上八点的流量高峰",
  "结尾留了一个互动问题，带动评论",
];

const question = (r: Random) => r.pick(QUESTIONS).replace("{t}", r.pick(TOPICS));

const SECTIONS: Array<(r: Random, topic: string) => string> = [
  (r, topic) =>
    `## ${topic}笔记复盘\n\n整体来看，这篇笔记的**收藏率**明显高于同类内容，说明读者觉得它实用。\n\n${Array.from(
      { length: r.int(3, 6) },
      () => `- ${r.pick(POINTS)}`,
    ).join("\n")}`,
  (r) =>
    `### 关键数据对比\n\n| 指标 | 本篇 | 同类均值 |\n| --- | --- | --- |\n| 点赞 | ${r.int(500, 9000).toLocaleString("en")} | ${r.int(200, 2000)} |\n| 收藏 | ${r.int(300, 6000).toLocaleString("en")} | ${r.int(100, 1500)} |\n| 评论 | ${r.int(20, 800)} | ${r.int(10, 300)} |`,
  (r, topic) =>
    `下面是可以直接用的标题备选：\n\n\`\`\`text\n${Array.from({ length: r.int(2, 4) }, (_, i) => `${i + 1}. ${topic}｜${r.pick(["一周不重样", "新手也能学会", "亲测有效", "照着做就行"])}`).join("\n")}\n\`\`\``,
  (r, topic) =>
    `<thinking>用户在问${topic}。先看最近三十天的同类笔记，再看互动数据的分布，最后给出能执行的建议。</thinking>\n先说结论：${topic}这个方向还有空间，但要换一个切入角度，比如从「${r.pick(["预算", "身材", "场景", "季节"])}」入手。`,
  (r) =>
    `1. 先确定目标人群\n2. 再选三篇对标笔记拆结构\n3. 最后写初稿，控制在 ${r.int(300, 800)} 字以内\n\n> 小提示：发布前用 [创作中心](https://creator.xiaohongshu.com) 看一下近期热词。`,
  (r) =>
    `第 ${r.int(1, 9)} 点要特别注意：封面上的字不要超过 **12 个**，否则在信息流里看不清。正文第一句话决定了读者会不会展开，建议用一个具体的问题开头，比如「你是不是也遇到过 ${r.pick(["早上不知道穿什么", "衣柜满了却没衣服穿", "化妆总是卡粉"])}？」`,
];

function answer(r: Random): string {
  const topic = r.pick(TOPICS);
  const count = r.int(2, 3);
  const chosen = new Set<number>();
  while (chosen.size < count) chosen.add(r.int(0, SECTIONS.length - 1));
  return [...chosen].map((index) => SECTIONS[index]!(r, topic)).join("\n\n");
}

const T0 = Date.UTC(2026, 11, 1, 9, 0);

// `count` stored messages that make `count` entries: a question, an answer, a question, ...; every
// tenth answer also made a tool call, whose call and result are stored beside it.
export function historyOf(count: number, seed = 7): StoredMessage[] {
  const r = generator(seed);
  const messages: StoredMessage[] = [];
  for (let i = 0; i < count; ++i) {
    const id = `msg_${i}`;
    const timestamp = T0 + i * 60_000;
    if (i % 2 === 0) {
      messages.push({ subtype: "user", id, timestamp, content: question(r) });
      continue;
    }
    messages.push({ subtype: "assistant", id, timestamp, content: answer(r) });
    if (i % 20 === 1) {
      const toolCall = { id: `call_${i}`, name: "mcp__xiaohongshu-mcp__get_note", input: { noteId: `note_${i}` } };
      messages.push({ subtype: "tool-call", id: `${id}_call`, timestamp: timestamp + 1000, parentId: id, toolCall });
      messages.push({
        subtype: "tool-result",
        id: `${id}_result`,
        timestamp: timestamp + 2500,
        toolCallId: toolCall.id,
        toolResult: { output: { noteId: `note_${i}`, title: "通勤穿搭｜一周不重样", likes: 2341, collects: 1905 } },
      });
    }
  }
  return messages;
}

// The texts of a history as a reader sees them, one per entry, for the plain-paragraph floor.
export function textsOf(messages: readonly StoredMessage[]): string[] {
  return messages.flatMap((message) =>
    message.subtype === "user" || message.subtype === "assistant" ? [typeof message.content === "string" ? message.content : ""] : [],
  );
}

// One long answer in `count` deltas of 1 to 5 characters.
export function streamPieces(count: number, seed = 11): string[] {
  const r = generator(seed);
  const pieces: string[] = [];
  let text = "";
  while (pieces.length < count) {
    if (text.length < 5) text += answer(r) + "\n\n";
    const size = r.int(1, 5);
    pieces.push(text.slice(0, size));
    text = text.slice(size);
  }
  return pieces;
}
