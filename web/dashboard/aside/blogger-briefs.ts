// The short cards of looked-up bloggers beside the notes board: who they are, their figures, the
// keywords they were found for and their most liked notes. The user's own accounts are left out.
import { fetchKeywordsByBlogger, fetchQueriedUsers, type QueriedUser } from "../../lib/xiaohongshu-api";

export interface BloggerBrief {
  userId: string;
  nickname: string;
  avatar: string;
  description: string;
  ipLocation: string;
  fans: number;
  interactions: number;
  noteCount: number;
  keywords: string[];
  topFeeds: { note_id: string; cover_url: string; title: string; like_count: number }[];
}

const BRIEF_LIMIT = 10;
const KEYWORD_LIMIT = 3;
const FEED_LIMIT = 5;

export const BRIEFS_CHANGED_EVENT = "queried-users-changed";

function bloggerBrief(user: QueriedUser, keywords: readonly string[]): BloggerBrief {
  return {
    userId: user.user_id,
    nickname: user.nickname ?? "",
    avatar: user.avatar ?? "",
    description: user.description ?? "",
    ipLocation: user.ip_location ?? "",
    fans: user.fans ?? 0,
    interactions: user.interactions ?? 0,
    noteCount: user.note_count ?? 0,
    keywords: keywords.slice(0, KEYWORD_LIMIT),
    topFeeds: (user.top_feeds ?? []).slice(0, FEED_LIMIT),
  };
}

async function keywordsOf(userId: string): Promise<string[]> {
  try {
    const answer = await fetchKeywordsByBlogger(userId);
    return answer.success ? answer.keywords.map((row) => row.keyword) : [];
  } catch {
    return [];
  }
}

/** The briefs of the last looked-up bloggers that are not the user's own. */
export async function loadBloggerBriefs(): Promise<BloggerBrief[]> {
  const answer = await fetchQueriedUsers(BRIEF_LIMIT);
  if (!answer.success) return [];
  const others = answer.data.filter((user) => !user.is_self);
  return Promise.all(others.map(async (user) => bloggerBrief(user, await keywordsOf(user.user_id))));
}
