// Found notes grouped by author: the authors who wrote the most of them.
import type { SearchFeed } from "../../lib/xiaohongshu-api";

export interface AggregatedBlogger {
  userId: string;
  nickname: string;
  avatar: string;
  matchCount: number;
}

const textOf = (...values: unknown[]): string => {
  for (const value of values) if (typeof value === "string" && value !== "") return value;
  return "";
};

/** The top `n` authors by number of notes; ties keep the order in which they were first seen. */
export function aggregateBloggers(feeds: readonly SearchFeed[], n = 10): AggregatedBlogger[] {
  const byAuthor = new Map<string, AggregatedBlogger>();
  for (const feed of feeds) {
    const userId = textOf(feed.author_id, feed.authorId);
    if (!userId) continue;
    let blogger = byAuthor.get(userId);
    if (!blogger) {
      blogger = {
        userId,
        nickname: textOf(feed.author_name, feed.authorName, feed.author),
        avatar: textOf(feed.author_avatar, feed.authorAvatar),
        matchCount: 0,
      };
      byAuthor.set(userId, blogger);
    }
    blogger.matchCount += 1;
  }
  // Array sort is stable, so equal counts stay in first-seen order.
  return [...byAuthor.values()].sort((a, b) => b.matchCount - a.matchCount).slice(0, Math.max(0, n));
}
