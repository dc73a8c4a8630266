import { describe, expect, it } from "vitest";

import { hasOverlapData, keywordOverlap } from "./keyword-overlap";

const slot = (userId: string, nickname: string, keywords: string[]) => ({ userId, nickname, keywords: keywords.map((keyword) => ({ keyword, match_count: 1 })) });

describe("keywordOverlap", () => {
  it.each([
    [
      "a keyword of two bloggers is contested; the rest belong to their owner",
      [slot("a", "甲", ["通勤", "显瘦"]), slot("b", "乙", ["通勤", "平价"]), slot("c", "丙", ["显瘦", "通勤"])],
      {
        shared: [
          { keyword: "通勤", nicknames: ["甲", "乙", "丙"] },
          { keyword: "显瘦", nicknames: ["甲", "丙"] },
        ],
        unique: [
          { userId: "a", nickname: "甲", keywords: [] },
          { userId: "b", nickname: "乙", keywords: ["平价"] },
          { userId: "c", nickname: "丙", keywords: [] },
        ],
      },
    ],
    [
      "no keyword in common",
      [slot("a", "甲", ["早餐"]), slot("b", "乙", ["露营", "徒步"])],
      {
        shared: [],
        unique: [
          { userId: "a", nickname: "甲", keywords: ["早餐"] },
          { userId: "b", nickname: "乙", keywords: ["露营", "徒步"] },
        ],
      },
    ],
    [
      "a keyword listed twice by one blogger is still its own",
      [slot("a", "甲", ["早餐", "早餐"]), slot("b", "乙", [])],
      { shared: [], unique: [{ userId: "a", nickname: "甲", keywords: ["早餐"] }, { userId: "b", nickname: "乙", keywords: [] }] },
    ],
    [
      "two bloggers with the same nickname are still two owners",
      [slot("a", "同名", ["早餐"]), slot("b", "同名", ["早餐"])],
      { shared: [{ keyword: "早餐", nicknames: ["同名", "同名"] }], unique: [{ userId: "a", nickname: "同名", keywords: [] }, { userId: "b", nickname: "同名", keywords: [] }] },
    ],
  ])("%s", (_case, slots, expected) => {
    expect(keywordOverlap(slots)).toEqual(expected);
  });

  it.each([
    ["no keywords at all", [slot("a", "甲", []), slot("b", "乙", [])], false],
    ["only unique keywords", [slot("a", "甲", ["早餐"]), slot("b", "乙", [])], true],
  ])("%s: has data %s", (_case, slots, has) => {
    expect(hasOverlapData(keywordOverlap(slots))).toBe(has);
  });
});
