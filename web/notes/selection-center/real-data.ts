// The figures a topic gets from collected data: how many real bloggers write about its keywords,
// and how many collected hot notes each keyword has.
import { fetchTrending, type KeywordHistoryRow } from "../../lib/xiaohongshu-api";
import type { TopicItem } from "../topics/topic-item";

/** At most this many keywords are counted per load, one row asked for each. */
export const HOT_NOTE_KEYWORD_LIMIT = 30;

const keywordsOf = (topic: TopicItem) => topic.content.keywords ?? [];

// The topic with the largest count among its keywords, or the topic itself when none is above 0.
function withLargest(topic: TopicItem, counts: ReadonlyMap<string, number>, field: "bloggerCount" | "hotNoteCount"): TopicItem {
  const largest = Math.max(0, ...keywordsOf(topic).map((keyword) => counts.get(keyword) ?? 0));
  if (!(largest > 0)) return topic;
  const { evidence } = topic;
  return { ...topic, evidence: { ...evidence, realData: { ...evidence.realData, [field]: largest } } };
}

export function withBloggerCounts(topics: readonly TopicItem[], history: readonly KeywordHistoryRow[]): TopicItem[] {
  const counts = new Map<string, number>();
  for (const row of history) {
    if (typeof row.blogger_count === "number") counts.set(row.keyword, Math.max(counts.get(row.keyword) ?? 0, row.blogger_count));
  }
  return topics.map((topic) => withLargest(topic, counts, "bloggerCount"));
}

/** The distinct keywords of the topics that name one keyword (no "+" combination), the first 30. */
export function hotNoteKeywords(topics: readonly TopicItem[]): string[] {
  const keywords = new Set<string>();
  for (const topic of topics) {
    for (const keyword of keywordsOf(topic)) if (keyword !== "" && !keyword.includes("+")) keywords.add(keyword);
  }
  return [...keywords].slice(0, HOT_NOTE_KEYWORD_LIMIT);
}

/** The collected notes of each keyword, exactly matched; a keyword whose count fails counts 0. */
export async function fetchHotNoteCounts(keywords: readonly string[]): Promise<Map<string, number>> {
  const counts = await Promise.all(
    keywords.map(async (keyword) => {
      try {
        const page = await fetchTrending(1, 1, keyword, undefined, true, false);
        return [keyword, page.pagination.total] as const;
      } catch {
        return [keyword, 0] as const;
      }
    }),
  );
  return new Map(counts);
}

export function withHotNoteCounts(topics: readonly TopicItem[], counts: ReadonlyMap<string, number>): TopicItem[] {
  return topics.map((topic) => withLargest(topic, counts, "hotNoteCount"));
}
