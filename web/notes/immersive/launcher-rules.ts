// What the immersive launcher shows: the stored topics ranked and paged, the drafts newest
// first, and what a draft card says about its draft.
import type { TopicItem } from "../topics/topic-item";
import type { EditorDraft } from "../editor-draft";
import { DAY } from "./age-text";

export const TOPICS_PER_PAGE = 5;
export const DRAFTS_STEP = 5;
export const KEYWORDS_SHOWN = 4;
export const TAGS_SHOWN = 3;

const PRIORITY_RANK: Readonly<Record<string, number>> = { S: 0, A: 1, B: 2 };
const rankOf = (topic: TopicItem) => PRIORITY_RANK[topic.evidence.priority ?? ""] ?? 3;
const createdAt = (topic: TopicItem) => {
  const time = Date.parse(topic.sourceCreatedAt ?? "");
  return Number.isFinite(time) ? time : 0;
};

// S, A, B, then the rest; within a priority the newer first.
export function rankTopics(topics: readonly TopicItem[]): TopicItem[] {
  return [...topics].sort((a, b) => rankOf(a) - rankOf(b) || createdAt(b) - createdAt(a));
}

export const pageCount = (total: number) => Math.max(1, Math.ceil(total / TOPICS_PER_PAGE));

// A page beyond the last (topics were deleted meanwhile) falls back to the last page.
export const clampPage = (page: number, total: number) => Math.min(Math.max(1, page), pageCount(total));

export function topicPage(ranked: readonly TopicItem[], page: number): TopicItem[] {
  const start = (clampPage(page, ranked.length) - 1) * TOPICS_PER_PAGE;
  return ranked.slice(start, start + TOPICS_PER_PAGE);
}

// The first few, and how many more there are.
export function firstOf<T>(items: readonly T[], shown: number): { shown: T[]; more: number } {
  return { shown: items.slice(0, shown), more: Math.max(0, items.length - shown) };
}

export const draftsNewestFirst = (drafts: readonly EditorDraft[]) => [...drafts].sort((a, b) => b.updatedAt - a.updatedAt);

export const isRecent = (draft: Pick<EditorDraft, "updatedAt">, now: number) => now - draft.updatedAt < DAY;

const MARKDOWN_IMAGE = /!\[[^\]]*\]\([^)]*\)/g;
const HEADING_MARK = /^[ \t]*#{1,6}[ \t]+/gm;
const BLANK_RUN = /\n[ \t]*(?:\n[ \t]*)+/g;

// The body without pictures and heading marks, runs of blank lines made one line break.
export function draftPreview(content: string): string {
  return content.replace(/\r\n?/g, "\n").replace(MARKDOWN_IMAGE, "").replace(HEADING_MARK, "").replace(BLANK_RUN, "\n").trim();
}

const SELECTION_TOPIC_SOURCE = "selection-topic:";

// The topic's reason, for drafts opened from a stored topic.
export function selectionTopicReason(draft: EditorDraft): string | null {
  const topic = draft.metadata.topic;
  if (!topic || typeof topic.source !== "string" || !topic.source.startsWith(SELECTION_TOPIC_SOURCE)) return null;
  return typeof topic.reason === "string" && topic.reason !== "" ? topic.reason : null;
}

export const charCount = (content: string) => Array.from(content).length;
