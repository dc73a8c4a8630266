import { describe, expect, it } from "vitest";

import { isPlainText } from "./plain-text";

describe("isPlainText", () => {
  it.each([
    ["好的，我来帮你看看这篇笔记。", true],
    ["Reply 42 is ready, see you soon.", true],
    ["价格 3.5 元 (含税)", true],
    ["**粗体**", false],
    ["一行\n两行", false],
    ["# 标题", false],
    ["- 列表", false],
    ["1. 第一", false],
    ["2) 第二", false],
    ["    缩进代码", false],
    ["看 https://example.com", false],
    ["www.example.com", false],
    ["写信 a@b.cn", false],
    ["`code`", false],
    ["a <b> c", false],
    ["&amp;", false],
    ["~~删~~", false],
    ["| a | b |", false],
    ["[链接](x)", false],
    ["下划线_强调_", false],
  ])("%j → %s", (text, plain) => {
    expect(isPlainText(text)).toBe(plain);
  });
});
