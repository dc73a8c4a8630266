import { describe, expect, it } from "vitest";

import { authorNoteCounts, needsDetail, topTags } from "./note-library";

describe("a note that needs its details", () => {
  it.each([
    ["body and tags", "正文", ["穿搭"], false],
    ["no body", "", ["穿搭"], true],
    ["a blank body", "  \n", ["穿搭"], true],
    ["no tags", "正文", [], true],
  ])("%s", (_case, content, tags, expected) => expect(needsDetail({ content, tags })).toBe(expected));
});

describe("the most frequent tags", () => {
  it("counts each tag, most first, ties in the order first seen, at most twelve", () => {
    const notes = [
      { tags: ["通勤", "穿搭"] },
      { tags: ["穿搭", " 早餐 ", ""] },
      { tags: ["穿搭", "通勤"] },
      { tags: Array.from({ length: 15 }, (_, i) => `t${i}`) },
    ];
    const top = topTags(notes);
    expect(top).toHaveLength(12);
    expect(top.slice(0, 4)).toEqual([
      { tag: "穿搭", count: 3 },
      { tag: "通勤", count: 2 },
      { tag: "早餐", count: 1 },
      { tag: "t0", count: 1 },
    ]);
  });
});

describe("notes per author", () => {
  const notes = [
    { author: "Lemon 柠檬", authorId: "a2" },
    { author: "小鹿穿搭", authorId: "a1" },
    { author: "小鹿穿搭（新名）", authorId: "a1" },
    { author: "小鹿穿搭", authorId: "a1" },
    { author: "", authorId: "" },
    { author: "  ", authorId: "" },
    { author: "阿木", authorId: "" },
  ];

  it.each([
    ["", [["a1", "小鹿穿搭", 3], ["未知", "未知", 2], ["a2", "Lemon 柠檬", 1], ["阿木", "阿木", 1]]],
    ["LEMON", [["a2", "Lemon 柠檬", 1]]],
    ["小鹿", [["a1", "小鹿穿搭", 3]]],
    ["未知", [["未知", "未知", 2]]],
    ["nobody", []],
  ] as const)("search %j", (search, expected) => {
    expect(authorNoteCounts(notes, search).map(({ key, name, count }) => [key, name, count])).toEqual(expected);
  });
});
