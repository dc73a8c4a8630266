import { describe, expect, it } from "vitest";

import { useTimeZone } from "../../lib/testing/time-zone";
import type { BloggerFeed } from "../../lib/xiaohongshu-api";
import { splitFeedsByDay } from "./published-feeds";

useTimeZone("Asia/Shanghai");

// 2025-06-02 09:00 in Shanghai.
const NOW = new Date("2025-06-02T01:00:00Z");

const feed = (title: string, publishedAt: BloggerFeed["publishedAt"]): BloggerFeed => ({ title, publishedAt });

describe("splitFeedsByDay", () => {
  it("sorts each note into yesterday or today by its local date and leaves the rest out", () => {
    const feeds = [
      feed("昨天的日期", "2025-06-01"),
      feed("昨天深夜，UTC 还是前天", "2025-05-31T16:30:00.000Z"),
      feed("今天凌晨，UTC 还是昨天", "2025-06-01T16:30:00.000Z"),
      feed("今天，毫秒", Date.parse("2025-06-02T00:30:00Z")),
      feed("前天", "2025-05-31"),
      feed("没有时间", undefined),
      feed("明天", "2025-06-03"),
    ];
    const split = splitFeedsByDay(feeds, NOW);
    expect(split.yesterdayKey).toBe("2025-06-01");
    expect(split.yesterday.map(({ title }) => title)).toEqual(["昨天的日期", "昨天深夜，UTC 还是前天"]);
    expect(split.today.map(({ title }) => title)).toEqual(["今天凌晨，UTC 还是昨天", "今天，毫秒"]);
  });

  it("has nothing for a profile without notes", () => {
    expect(splitFeedsByDay(undefined, NOW)).toEqual({ yesterdayKey: "2025-06-01", yesterday: [], today: [] });
  });
});
