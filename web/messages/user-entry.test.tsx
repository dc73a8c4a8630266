import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import type { MessageContent } from "../lib/agent-client/types";
import type { UserEntryStatus } from "../domain/agent/conversation/types";
import { UserEntry } from "./user-entry";

const show = (content: MessageContent, status: UserEntryStatus = "success") =>
  render(<UserEntry entry={{ type: "user", id: "u1", content, timestamp: 1, status }} />);

const bubbles = (container: HTMLElement) => [...container.querySelectorAll(".whitespace-pre-wrap")].map((node) => node.textContent);

const HOT_NOTE = [
  "请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：",
  "",
  "📌 【标题】",
  "秋天第一杯奶茶",
  "",
  "📊 【互动数据】",
  "点赞 12345 | 收藏 678 | 评论 1000000",
  "作者：小鹿",
  "",
  "---",
  "📋 【创作要求】",
  "**第零步：深度分析原笔记（必须先完成再动手创作！）**",
].join("\n");

const PNG = { type: "image" as const, data: "iVBORw0KGgo=", mediaType: "image/png", name: "cover.png" };

afterEach(cleanup);

describe("UserEntry bubble", () => {
  it.each([
    ["typed text", "帮我写一篇", ["帮我写一篇"]],
    ["text parts joined by line breaks", [{ type: "text" as const, text: "第一行" }, { type: "text" as const, text: "第二行" }], ["第一行\n第二行"]],
    ["only markers", "<!--NOTE-CONTEXT:draft 7-->\n\n<!--FILES:uploads/a.pdf-->", ["【上下文信息】"]],
    ["markers around words", "<!--FILES:uploads/a.pdf|docs/b.md-->\n总结一下", ["总结一下"]],
    [
      "the first message's user-assets block",
      "帮我写一篇露营笔记\n\n<user_assets>\nbenchmark_bloggers (共 1 位, 列前 1):\n  - userId=b1 昵称=\"山野\"\n</user_assets>",
      ["帮我写一篇露营笔记"],
    ],
  ])("%s", (_, content, expected) => {
    const { container } = show(content);
    expect(bubbles(container)).toEqual(expected);
  });

  it("shows the files of a FILES marker as chips, the path as tooltip", () => {
    show("看看这两个\n<!--FILES:uploads/a.pdf|/home/u/docs/b.md-->");
    expect(screen.getByText("a.pdf").closest("[title]")?.getAttribute("title")).toBe("uploads/a.pdf");
    expect(screen.getByText("b.md").closest("[title]")?.getAttribute("title")).toBe("/home/u/docs/b.md");
  });

  it("shows a saved upload once, as its file card, though the FILES marker names it too", () => {
    const { container } = show([
      { type: "text", text: "hi\n<!--FILES:uploads/r_1_abc.pdf|/home/u/b.md-->" },
      { type: "file", data: "uploads/r_1_abc.pdf", mediaType: "application/pdf", filename: "r.pdf" },
    ]);
    expect(screen.getByRole("button", { name: /r\.pdf/ })).toBeTruthy();
    expect(screen.queryByText("r_1_abc.pdf")).toBeNull();
    expect(screen.getByText("b.md")).toBeTruthy();
    expect(bubbles(container)).toEqual(["hi"]);
  });

  it("shows image parts as thumbnails and file parts as cards", () => {
    show([{ type: "text", text: "这张图" }, PNG, { type: "file", data: "uploads/r.pdf", mediaType: "application/pdf", filename: "r.pdf" }]);
    expect(screen.getByRole("img", { name: "cover.png" })).toBeTruthy();
    expect(screen.getByRole("button", { name: /r\.pdf/ })).toBeTruthy();
  });
});

describe("UserEntry cards", () => {
  it("an action request shows only its card", () => {
    const { container } = show("<!--ACTION:analyze-benchmark|bloggers=3|notes=0-->\n分析一下");
    expect(screen.getByText("让 AI 分析对标共性")).toBeTruthy();
    expect(screen.getByText("3 位对标博主")).toBeTruthy();
    expect(bubbles(container)).toEqual([]);
  });

  it("an unknown action shows the text instead", () => {
    const { container } = show("<!--ACTION:do-magic|x=1-->\n分析一下");
    expect(bubbles(container)).toEqual(["分析一下"]);
  });

  it("a hot-note request shows the note's card with grouped counts", () => {
    const { container } = show(HOT_NOTE);
    for (const line of ["爆款参考", "秋天第一杯奶茶", "小鹿", "点赞 12,345", "收藏 678", "评论 1,000,000", "已附带小红书参考图片"]) {
      expect(screen.getByText(line)).toBeTruthy();
    }
    expect(bubbles(container)).toEqual([]);
  });

  it("a hot-note request with pictures shows them, and the user's addition in the bubble", () => {
    const { container } = show([{ type: "text", text: HOT_NOTE + "\n\n【用户补充说明】\n更口语一点<!--FILES:a.png-->" }, PNG]);
    expect(screen.queryByText("已附带小红书参考图片")).toBeNull();
    expect(screen.getByRole("img", { name: "cover.png" })).toBeTruthy();
    expect(bubbles(container)).toEqual(["更口语一点"]);
  });

  it.each([
    ["with words", "!note:6543:秋天奶茶! 更口语一点", ["更口语一点"]],
    ["alone", "!note:6543:秋天奶茶!", []],
  ])("a note token %s shows the reference card", (_, content, expected) => {
    const { container } = show(content);
    expect(screen.getByText("参考爆款笔记")).toBeTruthy();
    expect(screen.getByText("秋天奶茶")).toBeTruthy();
    expect(screen.getByText("笔记ID: 6543")).toBeTruthy();
    expect(bubbles(container)).toEqual(expected);
  });
});

describe("UserEntry status", () => {
  it.each<[UserEntryStatus, string]>([
    ["pending", "发送中"],
    ["success", "已发送"],
    ["error", "发送失败"],
    ["interrupted", "已中断"],
  ])("%s is marked %s while the pointer is over the entry", (status, label) => {
    const { container } = show("hi", status);
    const entry = container.querySelector("[data-entry]")!;
    expect(screen.queryByRole("img", { name: label })).toBeNull();
    fireEvent.mouseEnter(entry);
    expect(screen.getByRole("img", { name: label })).toBeTruthy();
    fireEvent.mouseLeave(entry);
    expect(screen.queryByRole("img", { name: label })).toBeNull();
  });
});
