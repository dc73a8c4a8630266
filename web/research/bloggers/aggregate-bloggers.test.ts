import { describe, expect, it } from "vitest";

import type { SearchFeed } from "../../lib/xiaohongshu-api";
import { aggregateBloggers } from "./aggregate-bloggers";

const feed = (id: string, fields: Partial<SearchFeed> = {}): SearchFeed => ({ author_id: id, author_name: `作者${id}`, author_avatar: `${id}.jpg`, ...fields });

describe("aggregateBloggers", () => {
  const eleven = [..."abcdefghij"].map((id) => feed(id)).concat(feed("k"), feed("k"), feed("k"));

  it.each<[string, SearchFeed[], number | undefined, { userId: string; matchCount: number }[]]>([
    ["no author ids at all", [{ title: "x" }, { author_id: "" }], undefined, []],
    ["most notes first, ties in first-seen order", [feed("a"), feed("b"), feed("b"), feed("c"), feed("a"), feed("b")], undefined, [
      { userId: "b", matchCount: 3 },
      { userId: "a", matchCount: 2 },
      { userId: "c", matchCount: 1 },
    ]],
    ["eleven authors, one with three notes: that one first, ten kept", eleven, undefined, [
      { userId: "k", matchCount: 3 },
      ...[..."abcdefghi"].map((userId) => ({ userId, matchCount: 1 })),
    ]],
    ["a smaller n", [feed("a"), feed("b"), feed("b")], 1, [{ userId: "b", matchCount: 2 }]],
    ["feeds without an author are skipped among others", [feed("a"), { title: "匿名" }, feed("a")], undefined, [{ userId: "a", matchCount: 2 }]],
  ])("%s", (_name, feeds, n, expected) => {
    expect(aggregateBloggers(feeds, n).map(({ userId, matchCount }) => ({ userId, matchCount }))).toEqual(expected);
  });

  it.each<[string, SearchFeed, { nickname: string; avatar: string }]>([
    ["snake case", { author_id: "u", author_name: "甲", author_avatar: "a.jpg" }, { nickname: "甲", avatar: "a.jpg" }],
    ["camel case", { authorId: "u", authorName: "乙", authorAvatar: "b.jpg" }, { nickname: "乙", avatar: "b.jpg" }],
    ["only `author`", { author_id: "u", author: "丙" }, { nickname: "丙", avatar: "" }],
    ["nothing but the id", { author_id: "u" }, { nickname: "", avatar: "" }],
  ])("takes the author's name and avatar from the first note (%s)", (_name, first, expected) => {
    const [blogger] = aggregateBloggers([first, { author_id: "u", author_name: "后来的名字", author_avatar: "later.jpg" }]);
    expect(blogger).toEqual({ userId: "u", matchCount: 2, ...expected });
  });
});
