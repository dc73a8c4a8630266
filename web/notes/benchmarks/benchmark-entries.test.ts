import { describe, expect, it } from "vitest";

import type { NotebookReference } from "../../lib/xiaohongshu-api";
import { benchmarkEntries, bloggerPagePath, noteDetailOf } from "./benchmark-entries";

// Outside the shell, images are reached through the development server's prefix.
const proxied = (url: string) => `/local-api/v1/proxy/image?url=${encodeURIComponent(url)}`;

const reference = (fields: Partial<NotebookReference>): NotebookReference => ({
  id: 1,
  ref_kind: "blogger",
  ref_id: "u1",
  label: "",
  rationale: "",
  added_by: "manual",
  draft_image_index: null,
  ...fields,
});

describe("benchmark entries from references and their cards", () => {
  const enriched = {
    "blogger:u1": { name: "卡片昵称", avatar: "https://sns-avatar.example/u1.jpg", fans: 52000 },
    "note:n1": { name: "卡片标题", cover: "https://sns-img.example/n1.jpg", likes: 1520, authorName: "小鹿穿搭" },
  };

  it.each([
    ["the label before the card's name", reference({ label: "我起的名" }), { nickname: "我起的名", reason: "" }],
    ["the card's name without a label", reference({ rationale: "标题套路" }), { nickname: "卡片昵称", reason: "标题套路" }],
    ["the service's bookkeeping rationale hidden", reference({ rationale: "v1/v2 metadata 迁移" }), { nickname: "卡片昵称", reason: "" }],
    ["the other bookkeeping rationale hidden", reference({ rationale: "metadata 同步" }), { nickname: "卡片昵称", reason: "" }],
    ["no card and no label", reference({ ref_id: "u9" }), { userId: "u9", nickname: "", avatar: "", fans: 0 }],
  ])("a blogger: %s", (_case, ref, expected) => {
    expect(benchmarkEntries([ref], enriched).bloggers[0]).toMatchObject(expected);
  });

  it("reads a blogger and a note off their cards and leaves the other kinds out", () => {
    const entries = benchmarkEntries(
      [
        reference({ id: 1, added_by: "blogger-analysis" }),
        reference({ id: 2, ref_kind: "note", ref_id: "n1", rationale: "封面", added_by: "ai:claude" }),
        reference({ id: 3, ref_kind: "media-image", ref_id: "x.png" }),
        reference({ id: 4, ref_kind: "selection-topic", ref_id: "3" }),
      ],
      enriched,
    );
    expect(entries).toEqual({
      bloggers: [{ refId: 1, userId: "u1", nickname: "卡片昵称", reason: "", source: "blogger-analysis", avatar: proxied("https://sns-avatar.example/u1.jpg"), fans: 52000 }],
      notes: [
        { refId: 2, noteId: "n1", title: "卡片标题", reason: "封面", source: "ai:claude", cover: proxied("https://sns-img.example/n1.jpg"), likes: 1520, authorName: "小鹿穿搭" },
      ],
    });
  });
});

describe("addresses built from data", () => {
  it.each([
    ["5f00a1", "/dashboard/bloggers/5f00a1"],
    ["../../settings", "/dashboard/bloggers/..%2F..%2Fsettings"],
    ["a?b#c", "/dashboard/bloggers/a%3Fb%23c"],
  ])("the page of blogger %j is %s", (userId, path) => expect(bloggerPagePath(userId)).toBe(path));
});

describe("a benchmark note in the note detail", () => {
  const entry = { refId: 2, noteId: "n1", title: "夏日通勤", reason: "", source: "manual", cover: "/c.png", likes: 1520, authorName: "小鹿穿搭" };

  it("takes what the card has", () => {
    const card = {
      name: "夏日通勤",
      imageList: ["https://sns-img.example/a.jpg", "", 3],
      collects: 830,
      comments: 96,
      xsecToken: "tok1",
      content: "一周不重样",
      tags: ["穿搭", ""],
      publishedAt: "2025-05-28T12:00:00.000Z",
      topComments: [{ id: "c1", content: "好看", like_count: 12, author: "路人", author_id: "u2" }, null],
    };
    expect(noteDetailOf(entry, { "note:n1": card })).toEqual({
      id: "n1",
      noteId: "n1",
      xsecToken: "tok1",
      title: "夏日通勤",
      content: "一周不重样",
      cover: "/c.png",
      imageList: ["https://sns-img.example/a.jpg"],
      imagePaths: [],
      topComments: [
        { id: "c1", content: "好看", likeCount: 12, author: "路人", authorId: "u2" },
        { id: "", content: "", likeCount: 0, author: "", authorId: "" },
      ],
      likes: 1520,
      collects: 830,
      comments: 96,
      shareCount: 0,
      type: "image",
      tags: ["穿搭"],
      author: "小鹿穿搭",
      authorId: "",
      createdAt: 0,
      publishedAt: Date.parse("2025-05-28T12:00:00.000Z"),
      videoUrl: "",
      videoDuration: 0,
    });
  });

  it("leaves empty what a missing card does not give", () => {
    expect(noteDetailOf(entry, {})).toMatchObject({ content: "", imageList: [], tags: [], topComments: [], collects: 0, xsecToken: "" });
    expect(noteDetailOf(entry, {})).not.toHaveProperty("publishedAt");
  });
});
