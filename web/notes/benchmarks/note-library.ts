// What the library pages read off a list of collected notes.
import type { TrendingItem } from "../../lib/xiaohongshu-api";

/** A note whose details were not fetched yet: it has no body text or no tags. */
export const needsDetail = (note: Pick<TrendingItem, "content" | "tags">) => note.content.trim() === "" || note.tags.length === 0;

export interface TagCount {
  tag: string;
  count: number;
}

/** The most frequent tags, most first; ties keep the order in which the tags first appear. */
export function topTags(notes: readonly Pick<TrendingItem, "tags">[], limit = 12): TagCount[] {
  const counts = new Map<string, number>();
  for (const note of notes) {
    for (const raw of note.tags) {
      const tag = raw.trim();
      if (tag !== "") counts.set(tag, (counts.get(tag) ?? 0) + 1);
    }
  }
  return [...counts].map(([tag, count]) => ({ tag, count })).sort((a, b) => b.count - a.count).slice(0, limit);
}

export interface AuthorCount {
  /** The author id, else the name. */
  key: string;
  name: string;
  count: number;
}

/** Notes per author, most first, narrowed to names holding `search` (any case) when one is given. */
export function authorNoteCounts(notes: readonly Pick<TrendingItem, "author" | "authorId">[], search = ""): AuthorCount[] {
  const authors = new Map<string, AuthorCount>();
  for (const note of notes) {
    const name = note.author.trim() || "未知";
    const key = note.authorId || name;
    const known = authors.get(key);
    if (known) known.count += 1;
    else authors.set(key, { key, name, count: 1 });
  }
  const wanted = search.trim().toLowerCase();
  return [...authors.values()].filter((author) => wanted === "" || author.name.toLowerCase().includes(wanted)).sort((a, b) => b.count - a.count);
}
