import { afterEach, describe, expect, it, vi } from "vitest";

import type { Envelope } from "../../lib/xiaohongshu-api";
import { buildNoteExpansion, expandNoteToken, readNoteImageSources, type NoteLookups } from "./note-expansion";

afterEach(() => vi.restoreAllMocks());

const NOTE = {
  title: "早八通勤穿搭",
  author_name: "穿搭小王",
  like_count: 1200,
  collect_count: 300,
  comment_count: 45,
  share_count: 7,
  tags: '["通勤","穿搭"]',
  description: "三套搭配",
};

const lookups = (note: () => Promise<Envelope>, images: () => Promise<Envelope>): NoteLookups & { noteIds: string[] } => {
  const noteIds: string[] = [];
  return {
    noteIds,
    fetchCachedNote: (id) => (noteIds.push(id), note()),
    fetchNoteImages: (id) => (noteIds.push(id), images()),
  };
};

describe("expandNoteToken", () => {
  it("writes the reachable note out, with its pictures and the user's words", async () => {
    const service = lookups(
      async () => ({ success: true, data: NOTE }),
      async () => ({ success: true, data: { images: [{ url: "http://x/1.jpg" }, { data: "data:image/png;base64,AAA" }] } }),
    );
    const text = await expandNoteToken("!note:123:标题! 更口语一点 ", service);
    expect(service.noteIds).toEqual(["123", "123"]);
    expect(text).toBe(
      "【参考爆款笔记】\n\n" +
        "**标题**: 早八通勤穿搭\n" +
        "**作者**: 穿搭小王\n" +
        "**互动数据**: 👍1200 ⭐300 💬45 🔗7\n" +
        "**标签**: 通勤, 穿搭\n" +
        "\n**正文内容**:\n三套搭配\n" +
        "\n**参考图片** (2张):\n![图片1](http://x/1.jpg)\n![图片2](data:image/png;base64,AAA)\n" +
        "\n---\n" +
        "\n【用户补充】\n更口语一点\n",
    );
  });

  it("without the user's words asks for a similar note; pictures that fail are left out", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const service = lookups(
      async () => ({ success: true, data: { content: "正文" } }),
      async () => Promise.reject(new Error("down")),
    );
    expect(await expandNoteToken("!note:9:t!", service)).toBe(
      "【参考爆款笔记】\n\n**标题**: 无标题\n**互动数据**: 👍0 ⭐0 💬0\n\n**正文内容**:\n正文\n\n---\n" +
        "\n请基于以上爆款笔记的风格、结构和视觉呈现以及图片，帮我相似的图文，因为这个已经证明他是最佳实践了。\n",
    );
    expect(console.warn).toHaveBeenCalledWith("[Chat]", "Failed to fetch images:", expect.any(Error));
  });

  it.each<[string, () => Promise<Envelope>]>([
    ["the service is out of reach", () => Promise.reject(new Error("MCP 服务不可达"))],
    ["the answer is no success", async () => ({ success: false, message: "笔记不存在" })],
    ["the answer has no data", async () => ({ success: true })],
  ])("sends the text unchanged when %s", async (_name, note) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const text = "!note:123:标题! 更口语一点";
    expect(await expandNoteToken(text, lookups(note, async () => ({ success: true })))).toBe(text);
    expect(console.error).toHaveBeenCalledWith("[Chat]", "Failed to expand note reference:", expect.any(Error));
  });

  it("leaves a text without a leading token alone", async () => {
    const service = lookups(async () => ({ success: true, data: NOTE }), async () => ({ success: true }));
    expect(await expandNoteToken("看看 !note:1:t!", service)).toBe("看看 !note:1:t!");
    expect(service.noteIds).toEqual([]);
  });
});

describe("the note expansion's optional lines", () => {
  it.each<[string, Record<string, unknown>, string]>([
    ["tags that are no JSON list give no line", { tags: "通勤,穿搭" }, "**互动数据**: 👍0 ⭐0 💬0\n\n"],
    ["an empty tag list gives no line", { tags: "[]" }, "**互动数据**: 👍0 ⭐0 💬0\n\n"],
    ["a share count of 0 is shown", { share_count: 0 }, "**互动数据**: 👍0 ⭐0 💬0 🔗0\n"],
  ])("%s", (_name, note, expected) => {
    expect(buildNoteExpansion(note, [], "")).toContain(expected);
  });
});

describe("readNoteImageSources", () => {
  it.each<[string, unknown, string[]]>([
    ["an address", [{ url: "http://x/a.jpg" }], ["http://x/a.jpg"]],
    ["inline data", [{ data: "data:image/png;base64,AAA" }], ["data:image/png;base64,AAA"]],
    ["bare base-64", [{ base64: "QUJD" }], ["data:image/jpeg;base64,QUJD"]],
    ["bare base-64 under its other name", [{ image_base64: "REVG" }], ["data:image/jpeg;base64,REVG"]],
    ["base-64 that is a data URL already", [{ base64: "data:image/webp;base64,R0" }], ["data:image/webp;base64,R0"]],
    ["the address before the data", [{ url: "http://x/a.jpg", base64: "QUJD" }], ["http://x/a.jpg"]],
    ["entries without a picture are skipped", [{}, null, "x", { url: "" }], []],
  ])("%s", (_name, images, expected) => {
    expect(readNoteImageSources({ success: true, data: { images } })).toEqual(expected);
  });

  it("reads nothing from a failed answer", () => {
    expect(readNoteImageSources({ success: false, data: { images: [{ url: "http://x/a.jpg" }] } })).toEqual([]);
  });
});
