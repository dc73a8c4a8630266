import { describe, expect, it } from "vitest";

import type { TrendingItem } from "../../lib/xiaohongshu-api";
import {
  authorGroups,
  authorKey,
  authorPageOf,
  type LibraryFilter,
  pageOf,
  searchAuthors,
  sharedTags,
  visibleNotes,
} from "./library-rows";

const NOW = Date.UTC(2026, 5, 15, 12);
const DAY = 86_400_000;

function note(id: string, fields: Partial<TrendingItem> = {}): TrendingItem {
  return {
    id, noteId: id, xsecToken: "", title: id, content: "正文", cover: "", imageList: [], imagePaths: [], topComments: [],
    likes: 0, collects: 0, comments: 0, shareCount: 0, type: "image", tags: [], author: "", authorId: "", createdAt: NOW, videoUrl: "", videoDuration: 0,
    ...fields,
  };
}

const filter = (change: Partial<LibraryFilter> = {}): LibraryFilter => ({ range: "all", type: "all", authors: new Set(), sort: "likes", ...change });
const ids = (notes: readonly TrendingItem[]) => notes.map((item) => item.id);

describe("the notes the table shows", () => {
  // Published 3 days ago in seconds and in milliseconds, 20 days ago, collected 2 days ago without a
  // publish time, collected 60 days ago without one.
  const notes = [
    note("seconds", { publishedAt: Math.floor((NOW - 3 * DAY) / 1000), createdAt: NOW - 100 * DAY }),
    note("millis", { publishedAt: NOW - 3 * DAY, createdAt: NOW - 100 * DAY }),
    note("twenty", { publishedAt: NOW - 20 * DAY }),
    note("collected", { createdAt: NOW - 2 * DAY }),
    note("old-collected", { createdAt: NOW - 60 * DAY }),
  ];

  it.each([
    ["7d", ["seconds", "millis", "collected"]],
    ["30d", ["seconds", "millis", "twenty", "collected"]],
    ["90d", ["seconds", "millis", "twenty", "collected", "old-collected"]],
    ["all", ["seconds", "millis", "twenty", "collected", "old-collected"]],
  ] as const)("range %s keeps the notes published (else collected) inside it", (range, expected) => {
    expect(ids(visibleNotes(notes, filter({ range }), NOW))).toEqual(expected);
  });

  it.each([
    ["all", ["v", "i"]],
    ["image", ["i"]],
    ["video", ["v"]],
  ] as const)("type %s", (type, expected) => {
    const mixed = [note("v", { type: "video", likes: 2 }), note("i", { likes: 1 })];
    expect(ids(visibleNotes(mixed, filter({ type }), NOW))).toEqual(expected);
  });

  it.each([
    ["an author id", ["a1"], ["by-id", "by-id-renamed"]],
    ["a name when there is no id", ["阿木"], ["by-name"]],
    ["unknown for neither", ["unknown"], ["nameless"]],
    ["several authors", ["a1", "unknown"], ["by-id", "by-id-renamed", "nameless"]],
  ])("the author filter by %s", (_case, authors, expected) => {
    const byAuthor = [
      note("by-id", { authorId: "a1", author: "小鹿", likes: 4 }),
      note("by-id-renamed", { authorId: "a1", author: "小鹿新名", likes: 3 }),
      note("by-name", { author: "阿木", likes: 2 }),
      note("nameless", { likes: 1 }),
    ];
    expect(ids(visibleNotes(byAuthor, filter({ authors: new Set(authors) }), NOW))).toEqual(expected);
  });

  it.each([
    ["likes", ["b", "a", "c"]],
    ["collects", ["c", "b", "a"]],
    ["comments", ["a", "c", "b"]],
    ["recent", ["c", "a", "b"]],
  ] as const)("sorted by %s, most first", (sort, expected) => {
    const sorted = [
      note("a", { likes: 20, collects: 1, comments: 9, publishedAt: Math.floor((NOW - DAY) / 1000) }),
      note("b", { likes: 30, collects: 5, comments: 1, publishedAt: NOW - 2 * DAY }),
      note("c", { likes: 10, collects: 8, comments: 5, createdAt: NOW - 1000 }),
    ];
    expect(ids(visibleNotes(sorted, filter({ sort }), NOW))).toEqual(expected);
  });

  it("keeps equal notes in library order", () => {
    expect(ids(visibleNotes([note("x"), note("y"), note("z")], filter(), NOW))).toEqual(["x", "y", "z"]);
  });
});

describe("pages", () => {
  const items = Array.from({ length: 23 }, (_, i) => i + 1);
  it.each([
    [1, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
    [3, [21, 22, 23]],
    [9, [21, 22, 23]],
    [0, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
  ])("page %i of 23 rows", (page, expected) => expect(pageOf(items, page, 10)).toEqual(expected));
});

describe("the author list", () => {
  const notes = [
    note("1", { author: "Lemon 柠檬", authorId: "a2" }),
    note("2", { author: "小鹿穿搭", authorId: "a1" }),
    note("3", { author: "小鹿新名", authorId: "a1" }),
    note("4", { author: "", authorId: "" }),
    note("5", { author: "阿木" }),
    note("6", { author: "小鹿穿搭", authorId: "a1" }),
  ];

  it("groups by author key, most first, the name as first seen", () => {
    expect(authorGroups(notes)).toEqual([
      { authorId: "a1", author: "小鹿穿搭", count: 3 },
      { authorId: "a2", author: "Lemon 柠檬", count: 1 },
      { authorId: "unknown", author: "未知", count: 1 },
      { authorId: "阿木", author: "阿木", count: 1 },
    ]);
    expect(authorKey({ author: "", authorId: "" })).toBe("unknown");
  });

  it.each([
    ["", ["a1", "a2", "unknown", "阿木"]],
    ["lemon", ["a2"]],
    [" 小鹿 ", ["a1"]],
    ["未知", ["unknown"]],
    ["nobody", []],
  ])("search %j", (search, expected) => {
    expect(searchAuthors(authorGroups(notes), search).map((group) => group.authorId)).toEqual(expected);
  });

  it.each([
    ["a0", 1],
    ["a4", 1],
    ["a5", 2],
    ["a11", 3],
    ["missing", 1],
  ])("the page holding %s, five authors a page", (key, expected) => {
    const groups = Array.from({ length: 12 }, (_, i) => ({ authorId: `a${i}`, author: `博主${i}`, count: 20 - i }));
    expect(authorPageOf(groups, key)).toBe(expected);
  });
});

describe("the tags the selected notes share", () => {
  it("counts the twelve most common, larger from two and three notes, stronger the more share them", () => {
    const selected = [
      { tags: ["穿搭", "通勤", "t1", "t2", "t3", "t4"] },
      { tags: ["穿搭", "通勤", "t5", "t6", "t7", "t8"] },
      { tags: ["穿搭", "t9", "t10", "t11", "t12", "t13"] },
      { tags: [] },
    ];
    const tags = sharedTags(selected);
    expect(tags).toHaveLength(12);
    expect(tags.slice(0, 3)).toEqual([
      { tag: "穿搭", count: 3, size: "lg", opacity: 1 },
      { tag: "通勤", count: 2, size: "md", opacity: 0.9 },
      { tag: "t1", count: 1, size: "sm", opacity: 0.65 },
    ]);
  });

  it.each([
    [1, 1, 1],
    [1, 10, 0.5],
    [2, 10, 0.6],
  ])("%i of %i selected: opacity %f", (sharing, selectedCount, opacity) => {
    const selected = Array.from({ length: selectedCount }, (_, i) => ({ tags: i < sharing ? ["共性"] : [] }));
    expect(sharedTags(selected)[0]!.opacity).toBeCloseTo(opacity);
  });

  it("has none for notes without tags", () => expect(sharedTags([{ tags: [] }])).toEqual([]));
});
