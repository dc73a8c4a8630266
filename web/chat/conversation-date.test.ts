import { describe, expect, it } from "vitest";

import type { ImageRecord } from "../lib/agent-client/types";
import { conversationDateLabel, conversationTime } from "./conversation-date";

// Local times, so that the cases hold in every time zone.
const MARCH_5 = new Date(2025, 2, 5, 10, 30).getTime();
const JULY_20 = new Date(2025, 6, 20, 8, 0).getTime();

describe("the time of a conversation", () => {
  it.each<{ case: string; image: ImageRecord; time: number | undefined }>([
    { case: "from the id's second piece, before any time field", image: { imageId: `r1_${MARCH_5}_ab12`, updatedAt: JULY_20 }, time: MARCH_5 },
    { case: "from the id even without a random tail", image: { imageId: `r1_${MARCH_5}` }, time: MARCH_5 },
    { case: "an empty second piece is no time: the fields decide", image: { imageId: "x__y", createdAt: JULY_20 }, time: JULY_20 },
    { case: "an empty second piece and no field: none", image: { imageId: "x__y" }, time: undefined },
    { case: "a second piece with letters is no time", image: { imageId: "x_12ab_y", time: JULY_20 }, time: JULY_20 },
    { case: "a second piece with a sign is no time", image: { imageId: "x_-5_y" }, time: undefined },
    { case: "an id without _", image: { imageId: "plain", timestamp: JULY_20 }, time: JULY_20 },
    {
      case: "the fields in their order: updatedAt first",
      image: { imageId: "a", time: 1, timestamp: 2, createTime: 3, createdAt: 4, updateTime: 5, updatedAt: MARCH_5 },
      time: MARCH_5,
    },
    { case: "then updateTime", image: { imageId: "a", createdAt: JULY_20, updateTime: MARCH_5 }, time: MARCH_5 },
    { case: "a date text that parses", image: { imageId: "a", createTime: "2025-07-20T08:00:00" }, time: JULY_20 },
    { case: "a text that does not parse gives way to the next field", image: { imageId: "a", updatedAt: "昨天", time: MARCH_5 }, time: MARCH_5 },
    { case: "an empty text gives way too", image: { imageId: "a", updatedAt: "", createdAt: JULY_20 }, time: JULY_20 },
    { case: "nothing at all", image: { imageId: "a" }, time: undefined },
  ])("$case", ({ image, time }) => {
    expect(conversationTime(image)).toBe(time);
  });
});

describe("the date label", () => {
  it.each<{ case: string; image: ImageRecord; label: string }>([
    { case: "month and day of the id's time", image: { imageId: `r1_${MARCH_5}_x` }, label: "3/5" },
    { case: "month and day of a field", image: { imageId: "x__y", updatedAt: JULY_20 }, label: "7/20" },
    { case: "empty without a time", image: { imageId: "x__y" }, label: "" },
    { case: "empty for a time no date can hold", image: { imageId: "a", time: 9e15 }, label: "" },
  ])("$case", ({ image, label }) => {
    expect(conversationDateLabel(image, "zh-CN")).toBe(label);
  });
});
