// The form of a draft that the drafts plugin and both editors hold: text id, displayable image
// addresses and times in milliseconds.
import { type Draft, type DraftMetadata, type DraftRevision, getDraftImageUrl } from "../lib/xiaohongshu-api";
import { isPlainObject } from "../lib/plain-object";

export type EditorDraftStatus = "draft" | "published";

export interface EditorDraft {
  id: string;
  title: string;
  content: string;
  /** Addresses the page can show; the editors save them back as the draft's image paths. */
  images: string[];
  tags: string[];
  status: EditorDraftStatus;
  metadata: DraftMetadata;
  createdAt: number;
  updatedAt: number;
}

/** A revision as the history view shows it: the same record with displayable image addresses. */
export type EditorRevision = DraftRevision;

/** Milliseconds of a time text; the current time when it is missing or no date. */
export function timeOrNow(value: string | number | null | undefined): number {
  if (value === null || value === undefined || value === "") return Date.now();
  const time = typeof value === "number" ? value : Date.parse(value);
  return Number.isFinite(time) ? time : Date.now();
}

const listOf = (value: unknown): string[] => (Array.isArray(value) ? value : []);

export function toEditorDraft(draft: Draft): EditorDraft {
  return {
    id: String(draft.id),
    title: draft.title ?? "",
    content: draft.content ?? "",
    images: listOf(draft.images).map(getDraftImageUrl),
    tags: listOf(draft.tags),
    // A scheduled or failed post is still being worked on, so the editors treat it as a draft.
    status: draft.status === "published" ? "published" : "draft",
    metadata: isPlainObject(draft.metadata) ? draft.metadata : {},
    createdAt: timeOrNow(draft.createdAt),
    updatedAt: timeOrNow(draft.updatedAt),
  };
}

export function toEditorRevision(revision: DraftRevision): EditorRevision {
  return { ...revision, images: listOf(revision.images).map(getDraftImageUrl) };
}
