import { describe, expect, it } from "vitest";

import { formatCount, parseHotNoteRequest } from "./hot-note-request";

// As the chat view writes it for one reference note.
const request = (lines: string[]) =>
  ["请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：", "", ...lines, "", "---", "📋 【创作要求】", "**第零步：深度分析原笔记（必须先完成再动手创作！）**"].join("\n");

const FULL = request(["📌 【标题】", "秋天第一杯奶茶", "", "📝 【正文】", "正文", "", "📊 【互动数据】", "点赞 12345 | 收藏 678 | 评论 1000000", "作者：小鹿"]);

describe("parseHotNoteRequest", () => {
  it("reads the title, the counts and the author", () => {
    expect(parseHotNoteRequest(FULL)).toEqual({ author: "小鹿", title: "秋天第一杯奶茶", likes: 12345, collects: 678, comments: 1000000, addition: "" });
  });

  it.each([
    ["no counts and no author", request(["📌 【标题】", "标题"]), { author: "", likes: 0, collects: 0, comments: 0 }],
    ["an empty title line", request(["📌 【标题】", "", "📝 【正文】"]), { title: "爆款笔记" }],
    ["the user's addition at the end", FULL + "\n\n【用户补充说明】\n更口语一点", { addition: "更口语一点" }],
    ["an addition that runs into a separator", request(["📌 【标题】", "t", "【用户补充说明】", "先看图 ", "---", "x"]), { addition: "先看图" }],
  ])("%s", (_, text, expected) => {
    expect(parseHotNoteRequest(text)).toMatchObject(expected);
  });

  it.each([
    ["请参考以下爆款笔记 but no title heading"],
    ["📌 【标题】\n只有标题"],
  ])("is no request: %j", (text) => {
    expect(parseHotNoteRequest(text)).toBeNull();
  });
});

describe("formatCount", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [12345, "12,345"],
    [1000000, "1,000,000"],
  ])("%d → %s", (value, text) => {
    expect(formatCount(value)).toBe(text);
  });
});
