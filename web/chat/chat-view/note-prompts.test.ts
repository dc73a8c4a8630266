import { describe, expect, it } from "vitest";

import { parseHotNoteRequest } from "../../messages/hot-note-request";
import { compactCount } from "../../lib/compact-count";
import { buildHotNotePrompt, CREATION_REQUIREMENTS } from "./hot-note-prompt";
import { buildMultiNotePrompt } from "./multi-note-prompt";
import type { HotNoteReference } from "./types";

describe("compactCount", () => {
  it.each<[number | undefined, string]>([
    [undefined, "0"],
    [0, "0"],
    [999, "999"],
    [1_000, "1.0k"],
    [2_549, "2.5k"],
    [9_999, "10.0k"],
    [10_000, "1.0w"],
    [123_456, "12.3w"],
  ])("%s → %s", (value, expected) => {
    expect(compactCount(value)).toBe(expected);
  });
});

const NOTE: HotNoteReference = {
  noteId: "n1",
  title: "早八通勤穿搭",
  content: "三套搭配",
  author: "穿搭小王",
  tags: ["通勤", "穿搭"],
  likes: 1200,
  collects: 300,
  comments: 45,
};

describe("buildHotNotePrompt", () => {
  it("writes the note, the requirements and the user's addition", () => {
    const comments = Array.from({ length: 6 }, (_, i) => ({ content: `评论${i + 1}`, likeCount: i === 1 ? undefined : 10 * (i + 1) }));
    expect(buildHotNotePrompt({ ...NOTE, topComments: comments }, "  更口语一点 ")).toBe(
      "请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：\n\n" +
        "📌 【标题】\n早八通勤穿搭\n\n" +
        "📝 【正文】\n三套搭配\n\n" +
        "🏷️ 【标签】\n#通勤 #穿搭\n\n" +
        "📊 【互动数据】\n点赞 1200 | 收藏 300 | 评论 45\n" +
        "作者：穿搭小王\n\n" +
        "💬 【热门评论 Top5】\n1. 评论1 (👍10)\n2. 评论2 (👍0)\n3. 评论3 (👍30)\n4. 评论4 (👍40)\n5. 评论5 (👍50)" +
        `\n\n---\n${CREATION_REQUIREMENTS}` +
        "\n\n【用户补充说明】\n更口语一点",
    );
  });

  it("is read back by the user entry's card", () => {
    expect(parseHotNoteRequest(buildHotNotePrompt(NOTE, "更口语一点"))).toEqual({
      author: "穿搭小王",
      title: "早八通勤穿搭",
      likes: 1200,
      collects: 300,
      comments: 45,
      addition: "更口语一点",
    });
  });

  it("fills what the note lacks", () => {
    expect(buildHotNotePrompt({ title: "标题" })).toBe(
      "请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：\n\n" +
        "📌 【标题】\n标题\n\n" +
        "📝 【正文】\n（暂无正文，请根据标题和图片风格创作）\n\n" +
        "🏷️ 【标签】\n（暂无标签）\n\n" +
        "📊 【互动数据】\n点赞 0 | 收藏 0 | 评论 0\n" +
        "作者：未知作者" +
        `\n\n---\n${CREATION_REQUIREMENTS}`,
    );
  });

  it("the requirements hold the four steps and the fixed instructions", () => {
    const headings = CREATION_REQUIREMENTS.split("\n").filter((line) => line.startsWith("📋") || line.startsWith("**"));
    expect(headings).toEqual([
      "📋 【创作要求】",
      "**第零步：深度分析原笔记（必须先完成再动手创作！）**",
      "**第一步：生成大纲（先展示给用户确认）**",
      "**第二步：文案**",
      "**第三步：逐页生成图片（必须严格按顺序执行）**",
    ]);
    for (const literal of ["create_image_task", "params.inputImages", "params.aspectRatio", "「不要任何 logo 和水印」", "get_image_task", '"3:4"']) {
      expect(CREATION_REQUIREMENTS).toContain(literal);
    }
  });
});

describe("buildMultiNotePrompt", () => {
  const second: HotNoteReference = {
    id: "n2",
    title: "周末露营",
    likes: 25_000,
    collects: 9_999,
    tags: ["a", "b", "c", "d", "e", "f"],
    topComments: [{ content: "好".repeat(90), likeCount: 1_500 }, { content: "求链接" }],
  };

  it("lists the notes with compact counts and their top comments", () => {
    expect(buildMultiNotePrompt([NOTE, second], "")).toBe(
      [
        "帮我分析这 2 条爆款笔记的共性公式和差异化切入点:",
        "",
        "【1】早八通勤穿搭",
        "· 博主: 穿搭小王",
        "· 数据: 点赞1.2k · 收藏300 · 评论45",
        "· 标签: #通勤 #穿搭",
        "· noteId: n1",
        "",
        "【2】周末露营",
        "· 博主: 未知",
        "· 数据: 点赞2.5w · 收藏10.0k · 评论0",
        "· 标签: #a #b #c #d #e",
        "· noteId: n2",
        "· 高赞评论 Top2:",
        `  1. ${"好".repeat(80)} (👍1.5k)`,
        "  2. 求链接 (👍0)",
        "",
        "请拆解:",
        "① 共性标题公式",
        "② 共性开头钩子",
        "③ 评论区共性问题/痛点 (基于上面已附的高赞评论直接归纳; 评论数据不全时再用 MCP 按 noteId 查更多)",
        "④ 我能独占的 3 个差异化切入角度",
      ].join("\n"),
    );
  });

  it("keeps at most 10 comments and appends the user's words", () => {
    const comments = Array.from({ length: 12 }, (_, i) => ({ content: `c${i + 1}`, likeCount: 1 }));
    const prompt = buildMultiNotePrompt([{ ...NOTE, topComments: comments }], "侧重标题");
    expect(prompt).toContain("· 高赞评论 Top10:\n  1. c1 (👍1)");
    expect(prompt).toContain("  10. c10 (👍1)\n\n请拆解:");
    expect(prompt).not.toContain("c11");
    expect(prompt.endsWith("④ 我能独占的 3 个差异化切入角度\n\n【用户补充说明】\n侧重标题")).toBe(true);
  });
});
