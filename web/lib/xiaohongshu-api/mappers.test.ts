// Service rows into page records, and draft image paths into addresses and back.
import { afterEach, describe, expect, it, vi } from "vitest";
import { draftImagePathFromUrl, getDraftImageUrl, mapDraft, mapDraftRevision, mapTrendingItem } from "./index";

let inShell = false;
vi.mock("../shell", () => ({ isDesktopShell: () => inShell }));

afterEach(() => {
  inShell = false;
});

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe("mapTrendingItem", () => {
  it.each([
    ["an ASCII and a full-width comma", "a,b，c", ["a", "b", "c"]],
    ["blank parts dropped, kept parts untrimmed", "a, ,， b ", ["a", " b "]],
    ["the JSON text of a one-element array", '["a,b"]', ["a,b"]],
    ["JSON that is not an array", '{"a":1}', []],
    ["an array as it is", ["x", "y"], ["x", "y"]],
    ["an empty text", "", []],
    ["nothing", undefined, []],
  ])("reads tags from %s", (_case, tags, expected) => {
    expect(mapTrendingItem({ note_id: "n1", tags }).tags).toEqual(expected);
  });

  it("gives a row without note_id a fresh random id and no noteId", () => {
    const first = mapTrendingItem({ title: "t" });
    const second = mapTrendingItem({ title: "t" });
    expect(first.id).toMatch(UUID_V4);
    expect(second.id).not.toBe(first.id);
    expect(first).not.toHaveProperty("noteId");
  });

  it("fills a bare row with the defaults", () => {
    const before = Date.now();
    const item = mapTrendingItem({ note_id: "n1" });
    expect(item).toMatchObject({
      id: "n1",
      noteId: "n1",
      xsecToken: "",
      title: "未知标题",
      content: "",
      cover: "",
      imageList: [],
      imagePaths: [],
      topComments: [],
      likes: 0,
      collects: 0,
      comments: 0,
      shareCount: 0,
      type: "image",
      author: "",
      authorId: "",
      videoUrl: "",
      videoDuration: 0,
    });
    expect(item.createdAt).toBeGreaterThanOrEqual(before);
    expect(item).not.toHaveProperty("publishedAt");
  });

  it("reads a full row", () => {
    const item = mapTrendingItem({
      note_id: "n1",
      xsec_token: "x",
      title: "标题",
      description: "正文",
      content: "不用",
      cover_url: "https://ci.example/a b.jpg",
      images_base64: "[]",
      image_list: "https://i/1.jpg,https://i/2.jpg",
      image_paths: '["/p/1.jpg"]',
      top_comments: JSON.stringify([{ id: "c1", content: "好", like_count: 3, author: "甲", author_id: "a1" }, {}]),
      like_count: 10,
      collect_count: 2,
      comment_count: 1,
      share_count: 4,
      note_type: "video",
      search_keyword: "通勤",
      keyword: "不用",
      category: "穿搭",
      author_name: "作者",
      author_id: "u1",
      crawled_at: "2024-05-01T00:00:00Z",
      published_at: 1714521600000,
      video_url: "https://v/1.mp4",
      video_duration: 12,
    });
    expect(item).toEqual({
      id: "n1",
      noteId: "n1",
      xsecToken: "x",
      title: "标题",
      content: "正文",
      cover: "/local-api/v1/proxy/image?url=https%3A%2F%2Fci.example%2Fa%20b.jpg",
      imageList: ["https://i/1.jpg", "https://i/2.jpg"],
      imagePaths: ["/p/1.jpg"],
      topComments: [
        { id: "c1", content: "好", likeCount: 3, author: "甲", authorId: "a1" },
        { id: "", content: "", likeCount: 0, author: "", authorId: "" },
      ],
      likes: 10,
      collects: 2,
      comments: 1,
      shareCount: 4,
      type: "video",
      tags: [],
      keyword: "通勤",
      category: "穿搭",
      author: "作者",
      authorId: "u1",
      createdAt: Date.parse("2024-05-01T00:00:00Z"),
      publishedAt: 1714521600000,
      videoUrl: "https://v/1.mp4",
      videoDuration: 12,
    });
  });

  it.each([
    ["base64 images before the list", { images_base64: '["data:1"]', image_list: "a" }, ["data:1"]],
    ["an empty base64 list falls back to the list", { images_base64: "[]", image_list: '["a"]' }, ["a"]],
    ["undecodable base64 falls back to the list", { images_base64: "oops", image_list: "a" }, ["a"]],
  ])("reads images: %s", (_case, row, expected) => {
    expect(mapTrendingItem({ note_id: "n", ...row }).imageList).toEqual(expected);
  });

  it.each([
    ["a base64 cover as it is", { cover_base64: "data:image/png;base64,AA", cover_url: "https://x/c.jpg" }, "data:image/png;base64,AA"],
    ["a stored name through the image path", { cover: "c 1.jpg" }, "/local-api/v1/images/c%201.jpg"],
  ])("reads the cover: %s", (_case, row, expected) => {
    expect(mapTrendingItem({ note_id: "n", ...row }).cover).toBe(expected);
  });

  it.each([
    ["a comment text that does not parse", "[{"],
    ["a comment text that is not an array", '{"id":"c"}'],
  ])("gives no comments for %s", (_case, top_comments) => {
    expect(mapTrendingItem({ note_id: "n", top_comments }).topComments).toEqual([]);
  });
});

describe("mapDraft and mapDraftRevision", () => {
  it.each([
    ["an object", { topic: { reason: "r" } }, { topic: { reason: "r" } }],
    ["the JSON text of an object", '{"topic":{"reason":"r"},"keywords":["k"]}', { topic: { reason: "r" }, keywords: ["k"] }],
    ["the JSON text of an array", '["a"]', {}],
    ["a text that is not JSON", "topic", {}],
    ["an array", ["a"], {}],
    ["null", null, {}],
  ])("keep metadata given as %s", (_case, metadata, expected) => {
    expect(mapDraft({ id: 1, metadata }).metadata).toEqual(expected);
    expect(mapDraftRevision({ id: 1, metadata }).metadata).toEqual(expected);
  });

  it("fill a bare draft and a bare revision with the defaults", () => {
    expect(mapDraft({ id: 3, title: "t", content: "c", created_at: "a", updated_at: "b" })).toEqual({
      id: 3,
      title: "t",
      content: "c",
      images: [],
      tags: [],
      status: "draft",
      metadata: {},
      createdAt: "a",
      updatedAt: "b",
    });
    expect(mapDraftRevision({ id: 9, draft_id: 3, revision_number: 2, title: "t", content: "c", created_at: "a" })).toEqual({
      id: 9,
      draftId: 3,
      revisionNumber: 2,
      title: "t",
      content: "c",
      contentType: "image",
      tags: [],
      images: [],
      videoPath: "",
      metadata: {},
      changeReason: "",
      createdBy: "user",
      createdAt: "a",
    });
  });
});

describe("draft image addresses", () => {
  it.each([
    ["nothing", false, "", ""],
    ["a remote image, in a plain browser", false, "https://x.example/a.png?s=1", "/local-api/v1/proxy/image?url=https%3A%2F%2Fx.example%2Fa.png%3Fs%3D1"],
    ["a remote image, in the shell", true, "http://x.example/a.png", "http://localhost:18060/v1/proxy/image?url=http%3A%2F%2Fx.example%2Fa.png"],
    ["a Windows path", false, "C:\\Users\\me\\drafts\\a.png", "/local-api/v1/drafts/images/a.png"],
    ["a POSIX path with a space", true, "/home/me/drafts/my a.png", "http://localhost:18060/v1/drafts/images/my%20a.png"],
    ["a bare name", false, "b.png", "/local-api/v1/drafts/images/b.png"],
    ["a browser address, in a plain browser", false, "/local-api/v1/drafts/images/a.png", "/local-api/v1/drafts/images/a.png"],
    ["a shell address, in the shell", true, "http://localhost:18060/v1/proxy/image?url=x", "http://localhost:18060/v1/proxy/image?url=x"],
    ["a shell address, in a plain browser", false, "http://localhost:18060/v1/drafts/images/a.png", "/local-api/v1/drafts/images/a.png"],
    ["another local port", true, "http://localhost:18061/a.png", "http://localhost:18060/v1/proxy/image?url=http%3A%2F%2Flocalhost%3A18061%2Fa.png"],
  ])("getDraftImageUrl of %s", (_case, shell, image, expected) => {
    inShell = shell;
    expect(getDraftImageUrl(image)).toBe(expected);
  });

  it("adds no proxy layer however often an address is saved and shown again", () => {
    inShell = true;
    const once = getDraftImageUrl("https://x.example/a.png");
    expect(getDraftImageUrl(getDraftImageUrl(once))).toBe(once);
  });

  const wrappedTwice = `/local-api/v1/proxy/image?url=${encodeURIComponent(
    `http://localhost:18060/v1/proxy/image?url=${encodeURIComponent("https://x.example/a.png")}`,
  )}`;

  it.each([
    ["a stored image", "http://localhost:18060/v1/drafts/images/my%20a.png", "my a.png"],
    ["a stored image, browser form", "/local-api/v1/drafts/images/a.png", "a.png"],
    ["a proxied image", "/local-api/v1/proxy/image?url=https%3A%2F%2Fx.example%2Fa.png%3Fs%3D1", "https://x.example/a.png?s=1"],
    ["an address wrapped by earlier saves", wrappedTwice, "https://x.example/a.png"],
    ["a remote address", "https://x.example/a.png", "https://x.example/a.png"],
    ["a library image", "/local-api/v1/images/a.png", "/local-api/v1/images/a.png"],
    ["a path", "/home/me/a.png", "/home/me/a.png"],
    ["a broken escape", "/local-api/v1/drafts/images/%E0%A4%A", "/local-api/v1/drafts/images/%E0%A4%A"],
  ])("draftImagePathFromUrl of %s", (_case, address, expected) => {
    expect(draftImagePathFromUrl(address)).toBe(expected);
  });

  it.each([["https://x.example/a b.png"], ["a.png"]])("round-trips %s through its address", (image) => {
    for (const shell of [false, true]) {
      inShell = shell;
      expect(draftImagePathFromUrl(getDraftImageUrl(image))).toBe(image);
    }
  });
});
