import { describe, expect, it } from "vitest";

import { filterMentionAgents, insertMention, keepMentioned, mentionPlaceholder, mentionQuery, stripMentions } from "./mentions";
import type { MentionAgent } from "./types";

const writer: MentionAgent = { id: "w", name: "文案助手", icon: "✍️", description: "Writes Copy" };
const abby: MentionAgent = { id: "a", name: "Abby", icon: "🤖", description: "图片" };
const cab: MentionAgent = { id: "c", name: "Cab", icon: "🚕" };

describe("when the mention popup opens", () => {
  it.each([
    { before: "hello @ab", query: "ab" },
    { before: "@", query: "" },
    { before: "@文案", query: "文案" },
    { before: "第一行\n@x", query: "x" },
    { before: "a @b @c", query: "c" },
    { before: "x@ab", query: null },
    { before: "hello", query: null },
    { before: "hello @ab cd", query: null },
    { before: "@ab\n", query: null },
    { before: "mail me at a@b.c", query: null },
  ])("$before → $query", ({ before, query }) => {
    expect(mentionQuery(before)).toBe(query);
  });

  it("filters by name or description, ignoring case", () => {
    const agents = [writer, abby, cab];
    expect(filterMentionAgents(agents, "ab").map((agent) => agent.id)).toEqual(["a", "c"]);
    expect(filterMentionAgents(agents, "COPY").map((agent) => agent.id)).toEqual(["w"]);
    expect(filterMentionAgents(agents, "图片").map((agent) => agent.id)).toEqual(["a"]);
    expect(filterMentionAgents(agents, "").map((agent) => agent.id)).toEqual(["w", "a", "c"]);
    expect(filterMentionAgents(agents, "zz")).toEqual([]);
  });
});

describe("picking and dropping mentions", () => {
  it("replaces the \"@query\" before the caret with \"@name \" and moves the caret behind it", () => {
    expect(insertMention("hello @ab and more", 9, "Abby")).toEqual({ text: "hello @Abby  and more", caret: 12 });
    expect(insertMention("@", 1, "文案助手")).toEqual({ text: "@文案助手 ", caret: 6 });
  });

  it("drops agents whose \"@name\" left the text, keeping the same list when none did", () => {
    const both = [writer, abby];
    expect(keepMentioned(both, "@文案助手 写一篇 @Abby 配图")).toBe(both);
    expect(keepMentioned(both, "@文案助手 写一篇 @Ab 配图")).toEqual([writer]);
    expect(keepMentioned(both, "")).toEqual([]);
  });

  it("takes every \"@name\" and the white space after it out of what is asked", () => {
    expect(stripMentions("@文案助手  写一篇 @Abby\n配图 @文案助手", [writer, abby])).toBe("写一篇 配图");
    expect(stripMentions("@Abby", [abby])).toBe("");
  });

  it("names the mentioned agents in the placeholder", () => {
    expect(mentionPlaceholder([], "输入消息...")).toBe("输入消息...");
    expect(mentionPlaceholder([writer, abby], "输入消息...")).toBe("向 文案助手、Abby 发送消息...");
  });
});
