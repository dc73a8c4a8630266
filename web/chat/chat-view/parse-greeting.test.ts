import { describe, expect, it } from "vitest";

import { parseGreeting, type ParsedGreeting } from "./parse-greeting";

const card = (title: string, description: string) => ({ title, description });

describe("parseGreeting", () => {
  it.each<[string, string, ParsedGreeting]>([
    [
      "an introducing first line stays in the introduction, the capability heading goes",
      "你好，我是小红书运营助手：帮你做爆款\n我能帮你做什么：\n- 选题：找到好选题\n- 文案：写标题和正文",
      { intro: "你好，我是小红书运营助手：帮你做爆款", cards: [card("选题", "找到好选题"), card("文案", "写标题和正文")] },
    ],
    [
      "bullets inside a line start lines of their own",
      "我能帮你： - 【选题】找方向 • 【文案】 写正文",
      { intro: "我能帮你：", cards: [card("选题", "找方向"), card("文案", "写正文")] },
    ],
    [
      "after a first card, dashes separate a card too",
      "欢迎使用\n诊断：看账号问题\n复盘 — 看数据\n总结 -- 周报",
      { intro: "欢迎使用", cards: [card("诊断", "看账号问题"), card("复盘", "看数据"), card("总结", "周报")] },
    ],
    ["dashes alone, with no card before, are prose", "欢迎\n复盘 — 看数据", { intro: "欢迎\n复盘 — 看数据", cards: [] }],
    [
      "a first line whose title is longer than 15 characters is prose",
      "一二三四五六七八九十一二三四五六：描述\n选题：找方向",
      { intro: "一二三四五六七八九十一二三四五六：描述", cards: [card("选题", "找方向")] },
    ],
    ["a short first line with a colon is a card", "选题：找方向", { intro: "", cards: [card("选题", "找方向")] }],
    ["a bullet that is no card is restored as \"- \"", "介绍\n• 随便聊聊", { intro: "介绍\n- 随便聊聊", cards: [] }],
    ["a hyphen inside a word is no bullet", "小红书-运营助手", { intro: "小红书-运营助手", cards: [] }],
    ["a one-character bracket title is no card", "- 【A】说明", { intro: "- 【A】说明", cards: [] }],
    ["a colon without a description is no card", "- 选题：", { intro: "- 选题：", cards: [] }],
    ["blank lines and padding are dropped", "  \n\n  你好  \n\n", { intro: "你好", cards: [] }],
    ["nothing", "", { intro: "", cards: [] }],
  ])("%s", (_name, greeting, expected) => {
    expect(parseGreeting(greeting)).toEqual(expected);
  });
});
