// The notes of the board's tables, made from the two sources: the own account's profile feeds and
// the library analysis' top notes. Each row carries the note as the detail view and the chat take it.
import { proxiedImageUrl } from "../../lib/image-utils";
import { mapTrendingItem, type BloggerFeed, type BloggerProfileData, type EnrichedNote, type NoteRow, type TrendingItem } from "../../lib/xiaohongshu-api";
import { publishedTime, type ScoredNote } from "../../domain/scores";

export interface TableNote extends ScoredNote {
  item: TrendingItem;
}

const number = (value: unknown): number => {
  const parsed = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : 0;
  return Number.isFinite(parsed) ? parsed : 0;
};

/** The notes enriched on this page, by note id: their new tags and counts. */
export type EnrichedNotes = Readonly<Record<string, EnrichedNote>>;

export function withEnriched(item: TrendingItem, enriched: EnrichedNotes): TrendingItem {
  const update = item.noteId ? enriched[item.noteId] : undefined;
  if (!update) return item;
  return {
    ...item,
    tags: Array.isArray(update.tags) ? update.tags : item.tags,
    likes: number(update.like_count ?? item.likes),
    collects: number(update.collect_count ?? item.collects),
    comments: number(update.comment_count ?? item.comments),
  };
}

function rowOf(item: TrendingItem, key: string, fans: number, publishedAt: string | number | undefined): TableNote {
  return {
    key,
    noteId: item.noteId ?? "",
    xsecToken: item.xsecToken,
    title: item.title,
    cover: item.cover,
    type: item.type,
    likes: item.likes,
    collects: item.collects,
    comments: item.comments,
    shares: item.shareCount,
    tags: item.tags,
    author: item.author,
    fans,
    publishedAt,
    item,
  };
}

/** One feed of a profile as a library note. */
function feedItem(feed: BloggerFeed, profile: BloggerProfileData): TrendingItem {
  const noteId = feed.noteId || feed.id || "";
  const published = publishedTime(feed.publishedAt);
  const item: TrendingItem = {
    id: noteId,
    xsecToken: feed.xsecToken ?? "",
    title: feed.title?.trim() ? feed.title : "",
    content: "",
    cover: proxiedImageUrl(feed.cover),
    imageList: [],
    imagePaths: [],
    topComments: [],
    likes: number(feed.likes),
    collects: number(feed.collects),
    comments: number(feed.comments),
    shareCount: number(feed.shares),
    type: feed.type === "video" ? "video" : "image",
    tags: Array.isArray(feed.tags) ? feed.tags : [],
    author: profile.nickname ?? "",
    authorId: profile.userId ?? "",
    createdAt: published || Date.now(),
    videoUrl: "",
    videoDuration: 0,
  };
  if (noteId) item.noteId = noteId;
  if (published) item.publishedAt = published;
  return item;
}

/** The own account's notes; the fan rate divides by the account's fans. */
export function profileRows(profile: BloggerProfileData, enriched: EnrichedNotes): TableNote[] {
  const fans = number(profile.interactions?.fans);
  return (profile.feeds ?? []).map((feed, index) =>
    rowOf(withEnriched(feedItem(feed, profile), enriched), `${feed.noteId || feed.id || ""}:${index}`, fans, feed.publishedAt ?? undefined),
  );
}

/** The analysis' top notes; the fan rate divides by each note's author's fans. */
export function topNoteRows(rows: readonly NoteRow[], enriched: EnrichedNotes): TableNote[] {
  return rows.map((row, index) => {
    const item = withEnriched(mapTrendingItem(row), enriched);
    const published = row.published_at;
    const note = rowOf(item, `${item.noteId ?? ""}:${index}`, number(row.author_fans), typeof published === "string" || typeof published === "number" ? published : undefined);
    // The library's own stand-in title is not the note's: the table writes its own for none.
    return typeof row.title === "string" && row.title.trim() !== "" ? note : { ...note, title: "" };
  });
}

/** Mean likes + collects + comments over the notes that have any; 0 when none has. */
export function meanEngagement(notes: readonly ScoredNote[]): number {
  const engaged = notes.map((note) => note.likes + note.collects + note.comments).filter((sum) => sum > 0);
  return engaged.length === 0 ? 0 : engaged.reduce((total, sum) => total + sum, 0) / engaged.length;
}
