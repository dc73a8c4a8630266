// The account's own notes of yesterday and of today, by the local date each was published on.
import type { BloggerFeed } from "../../lib/xiaohongshu-api";
import { dayBefore, localDateKey, publishedDateKey } from "./today-dates";

export interface FeedsByDay {
  yesterdayKey: string;
  yesterday: BloggerFeed[];
  today: BloggerFeed[];
}

export function splitFeedsByDay(feeds: readonly BloggerFeed[] | undefined, now: Date): FeedsByDay {
  const todayKey = localDateKey(now);
  const yesterdayKey = localDateKey(dayBefore(now));
  const split: FeedsByDay = { yesterdayKey, yesterday: [], today: [] };
  for (const feed of feeds ?? []) {
    const day = publishedDateKey(feed.publishedAt);
    if (day === yesterdayKey) split.yesterday.push(feed);
    else if (day === todayKey) split.today.push(feed);
  }
  return split;
}

/** A count as the service gave it, or 0 when it gave none. */
export function countOf(value: number | string | undefined): number | string {
  return value === undefined || value === null || value === "" ? 0 : value;
}
