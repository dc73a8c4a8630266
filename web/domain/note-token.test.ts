import { describe, expect, it } from "vitest";

import { parseNoteToken, writeNoteToken } from "./note-token";

describe("the note token", () => {
  it.each([
    { case: "with text", text: "!note:6650a1b2:夏日穿搭! 更口语一点", token: { id: "6650a1b2", title: "夏日穿搭", rest: "更口语一点" } },
    { case: "without text", text: "!note:123:标题!", token: { id: "123", title: "标题", rest: "" } },
    { case: "a title holding \":\"", text: "!note:123:攻略: 三步上手! 帮我写", token: { id: "123", title: "攻略: 三步上手", rest: "帮我写" } },
    { case: "only the one blank is taken off", text: "!note:1:t!  两个空格\n第二行", token: { id: "1", title: "t", rest: " 两个空格\n第二行" } },
    { case: "an empty title", text: "!note:1:! x", token: { id: "1", title: "", rest: "x" } },
  ])("$case", ({ text, token }) => {
    expect(parseNoteToken(text)).toEqual(token);
  });

  it.each([
    { case: "no token", text: "帮我写一篇" },
    { case: "not at the very start", text: " !note:1:t! x" },
    { case: "later in the text", text: "参考 !note:1:t!" },
    { case: "no closing \"!\"", text: "!note:1:标题 还在写" },
    { case: "no id", text: "!note::标题!" },
    { case: "no title separator", text: "!note:123!" },
    { case: "a title running over a line break", text: "!note:1:标题\n正文!" },
  ])("none: $case", ({ text }) => {
    expect(parseNoteToken(text)).toBeNull();
  });
});

describe("writing a note token", () => {
  it.each([
    { case: "with text", args: ["6650a1b2", "夏日穿搭", "更口语一点"], text: "!note:6650a1b2:夏日穿搭! 更口语一点", read: { id: "6650a1b2", title: "夏日穿搭", rest: "更口语一点" } },
    { case: "without text", args: ["123", "标题", ""], text: "!note:123:标题!", read: { id: "123", title: "标题", rest: "" } },
    { case: "a title holding \":\"", args: ["1", "攻略: 三步", "x"], text: "!note:1:攻略: 三步! x", read: { id: "1", title: "攻略: 三步", rest: "x" } },
    { case: "an id holding \":\" and blanks", args: ["a:b c\td", "t", ""], text: "!note:abcd:t!", read: { id: "abcd", title: "t", rest: "" } },
    { case: "a title holding \"!\" and line breaks", args: ["1", "太好看了!\r\n第二行", ""], text: "!note:1:太好看了第二行!", read: { id: "1", title: "太好看了第二行", rest: "" } },
    { case: "text starting with a blank and holding lines", args: ["1", "", " a\nb"], text: "!note:1:!  a\nb", read: { id: "1", title: "", rest: " a\nb" } },
  ])("$case", ({ args, text, read }) => {
    const [id = "", title = "", rest = ""] = args;
    const written = writeNoteToken(id, title, rest);
    expect(written).toBe(text);
    expect(parseNoteToken(written)).toEqual(read);
  });

  it("writes only the text when nothing of the id is left", () => {
    expect(writeNoteToken(": \n", "标题", "帮我写")).toBe("帮我写");
  });
});
