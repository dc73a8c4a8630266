// The draft's benchmark bloggers and notes, made from its references of those kinds and the cards
// the data service enriched them with; and what a benchmark note gives the note detail.
import { proxiedImageUrl } from "../../lib/image-utils";
import type { EnrichedReferences, NotebookReference, TopComment, TrendingItem } from "../../lib/xiaohongshu-api";

export interface BloggerBenchmark {
  refId: number | string;
  userId: string;
  nickname: string;
  reason: string;
  source: string;
  avatar: string;
  fans: number;
}

export interface NoteBenchmark {
  refId: number | string;
  noteId: string;
  title: string;
  reason: string;
  source: string;
  cover: string;
  likes: number;
  authorName: string;
}

export interface DraftBenchmarks {
  bloggers: BloggerBenchmark[];
  notes: NoteBenchmark[];
}

type Card = Record<string, unknown>;

// The service's own bookkeeping, written as a rationale; never the user's reason.
const BOOKKEEPING_RATIONALES = new Set(["v1/v2 metadata 迁移", "metadata 同步"]);

export const isBookkeepingRationale = (rationale: string) => BOOKKEEPING_RATIONALES.has(rationale);

const textOf = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");
const numberOf = (value: unknown): number => {
  const number = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  return Number.isFinite(number) ? number : 0;
};

const cardOf = (enriched: EnrichedReferences, reference: NotebookReference): Card =>
  enriched[`${reference.ref_kind}:${reference.ref_id}`] ?? {};

const reasonOf = (reference: NotebookReference) => {
  const rationale = textOf(reference.rationale);
  return isBookkeepingRationale(rationale) ? "" : rationale;
};

export function benchmarkEntries(references: readonly NotebookReference[], enriched: EnrichedReferences): DraftBenchmarks {
  const bloggers: BloggerBenchmark[] = [];
  const notes: NoteBenchmark[] = [];
  for (const reference of references) {
    const card = cardOf(enriched, reference);
    if (reference.ref_kind === "blogger") {
      bloggers.push({
        refId: reference.id,
        userId: textOf(reference.ref_id),
        nickname: textOf(reference.label) || textOf(card.name),
        reason: reasonOf(reference),
        source: textOf(reference.added_by),
        avatar: proxiedImageUrl(textOf(card.avatar)),
        fans: numberOf(card.fans),
      });
    } else if (reference.ref_kind === "note") {
      notes.push({
        refId: reference.id,
        noteId: textOf(reference.ref_id),
        title: textOf(reference.label) || textOf(card.name),
        reason: reasonOf(reference),
        source: textOf(reference.added_by),
        cover: proxiedImageUrl(textOf(card.cover)),
        likes: numberOf(card.likes),
        authorName: textOf(card.authorName),
      });
    }
  }
  return { bloggers, notes };
}

/** The blogger's page in the app; the id is one path segment whatever it holds. */
export const bloggerPagePath = (userId: string) => `/dashboard/bloggers/${encodeURIComponent(userId)}`;

const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const textsOf = (value: unknown): string[] => listOf(value).filter((item): item is string => typeof item === "string" && item !== "");

function commentOf(value: unknown): TopComment {
  const row = (value !== null && typeof value === "object" ? value : {}) as Card;
  return {
    id: textOf(row.id),
    content: textOf(row.content),
    likeCount: numberOf(row.like_count ?? row.likeCount),
    author: textOf(row.author),
    authorId: textOf(row.author_id ?? row.authorId),
  };
}

function timeOf(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) && value > 0 ? value : undefined;
  if (typeof value !== "string" || value === "") return undefined;
  const time = new Date(value).getTime();
  return Number.isFinite(time) ? time : undefined;
}

/** A benchmark note as the note detail shows it, from its card; what the card lacks stays empty. */
export function noteDetailOf(entry: NoteBenchmark, enriched: EnrichedReferences): TrendingItem {
  const card = enriched[`note:${entry.noteId}`] ?? {};
  const item: TrendingItem = {
    id: entry.noteId,
    noteId: entry.noteId,
    xsecToken: textOf(card.xsecToken),
    title: entry.title,
    content: textOf(card.content),
    cover: entry.cover,
    imageList: textsOf(card.imageList),
    imagePaths: [],
    topComments: listOf(card.topComments).map(commentOf),
    likes: entry.likes,
    collects: numberOf(card.collects),
    comments: numberOf(card.comments),
    // The card carries no share count and no video.
    shareCount: 0,
    type: "image",
    tags: textsOf(card.tags),
    author: entry.authorName,
    authorId: "",
    createdAt: 0,
    videoUrl: "",
    videoDuration: 0,
  };
  const publishedAt = timeOf(card.publishedAt);
  if (publishedAt !== undefined) item.publishedAt = publishedAt;
  return item;
}
