// The notebook view of one draft: the research it grew from (topic, keywords, benchmarks, track
// report) followed by the draft itself (title, body, tags, images), one block each.
import type { Draft } from "../lib/xiaohongshu-api";
import { isPlainObject } from "../lib/plain-object";
import { type EditorDraft, timeOrNow } from "./editor-draft";
import type { BlockSourceKind } from "./labels";
import type { ActionStep, AiNotes, TopicBusiness, TopicDemand, TopicEvidence, TopicFunnel, TrackReportContext } from "./topic-context";
import { sourceKindFromKey, sourceLabelFromKey } from "./topic-source";

export interface BlockSource {
  kind: BlockSourceKind;
  /** The chip text; without it the view shows the kind's default label. */
  sourceLabel?: string;
  sourceId?: string;
}

export interface BenchmarkBloggerItem {
  userId: string;
  nickname: string;
  avatar?: string;
  likes?: number;
  learnFrom?: string;
}

export interface ReferenceNoteItem {
  noteId: string;
  title?: string;
  cover?: string;
  likes?: number;
  authorName?: string;
}

interface Block<Kind extends string, Data> {
  id: string;
  kind: Kind;
  source: BlockSource;
  rationale?: string;
  capturedAt: number;
  capturedBy: "ai" | "user";
  data: Data;
  collapsed?: boolean;
}

export type NotebookBlock =
  | Block<
      "source-topic",
      {
        topicTitle: string;
        reason: string;
        demand?: TopicDemand;
        business?: TopicBusiness;
        evidence?: TopicEvidence;
        funnel?: TopicFunnel;
        actionSteps?: ActionStep[];
      }
    >
  | Block<"source-keywords", { terms: string[]; monthSearch?: number; relevance?: number }>
  | Block<"source-bloggers", { bloggers: BenchmarkBloggerItem[] }>
  | Block<"source-reference-notes", { notes: ReferenceNoteItem[] }>
  | Block<"source-report", TrackReportContext>
  | Block<"draft-title", { value: string }>
  | Block<"draft-body", { value: string }>
  | Block<"draft-tags", { tags: string[] }>
  | Block<"media-image", { url: string; isCover: boolean; prompt?: string }>
  | Block<"result-stats", { likes: number; favorites: number; comments: number; roiVsBaseline: number; publishedAt: string }>;

export type NotebookBlockKind = NotebookBlock["kind"];

export interface Notebook {
  id: string;
  title: string;
  status: "draft" | "published";
  draftId: Draft["id"];
  blocks: NotebookBlock[];
  createdAt: number;
  updatedAt: number;
}

const isFilled = (value: unknown): boolean =>
  value !== undefined &&
  value !== null &&
  value !== "" &&
  !(Array.isArray(value) && value.length === 0) &&
  !(isPlainObject(value) && Object.keys(value).length === 0);

const objectOrNothing = <T>(value: unknown): T | undefined => (isPlainObject(value) && isFilled(value) ? (value as T) : undefined);

/** The AI context of a draft's `ai_notes` text; anything unreadable gives no context. */
export function parseAiNotes(text: string | null | undefined): AiNotes {
  if (!text) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return {};
  }
  if (!isPlainObject(parsed)) return {};
  const candidates: AiNotes = {
    demand: objectOrNothing<TopicDemand>(parsed.demand),
    business: objectOrNothing<TopicBusiness>(parsed.business),
    evidence: objectOrNothing<TopicEvidence>(parsed.evidence),
    funnel: objectOrNothing<TopicFunnel>(parsed.funnel),
    actionSteps: Array.isArray(parsed.actionSteps) && parsed.actionSteps.length > 0 ? (parsed.actionSteps as ActionStep[]) : undefined,
    trackReport: objectOrNothing<TrackReportContext>(parsed.track_report),
  };
  return Object.fromEntries(Object.entries(candidates).filter(([, value]) => value !== undefined)) as AiNotes;
}

const textOf = (value: unknown): string => (typeof value === "string" ? value : "");
const textsOf = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : []);

// An id as text, or "" for anything that cannot be one.
const idOf = (value: unknown): string => (typeof value === "string" ? value.trim() : typeof value === "number" ? String(value) : "");

const distinct = (ids: string[]): string[] => [...new Set(ids.filter((id) => id !== ""))];

function referenceNotes(referenced: Record<string, unknown>, benchmarks: Record<string, unknown>): ReferenceNoteItem[] {
  const items = Array.isArray(benchmarks.notes) ? (benchmarks.notes as unknown[]) : [];
  const described = new Map<string, Record<string, unknown>>();
  const benchmarkIds = items.map((item) => {
    if (!isPlainObject(item)) return idOf(item);
    const id = idOf(item.noteId ?? item.note_id);
    if (id !== "" && !described.has(id)) described.set(id, item);
    return id;
  });
  return distinct([...textsOf(referenced.noteIds).map(idOf), ...benchmarkIds]).map((noteId) => {
    const note: ReferenceNoteItem = { noteId };
    const item = described.get(noteId);
    if (!item) return note;
    if (typeof item.title === "string") note.title = item.title;
    if (typeof item.cover === "string") note.cover = item.cover;
    if (typeof item.likes === "number") note.likes = item.likes;
    const authorName = item.authorName ?? item.author_name;
    if (typeof authorName === "string") note.authorName = authorName;
    return note;
  });
}

export function buildNotebookBlocks(draft: Draft, capturedAt: number): NotebookBlock[] {
  const id = String(draft.id);
  const metadata = isPlainObject(draft.metadata) ? draft.metadata : {};
  const topic = isPlainObject(metadata.topic) ? metadata.topic : {};
  const referenced = isPlainObject(metadata.referencedBenchmarks) ? metadata.referencedBenchmarks : {};
  const benchmarks = isPlainObject(metadata.benchmarks) ? metadata.benchmarks : {};
  const aiNotesText = textOf(metadata.ai_notes);
  const aiNotes = parseAiNotes(aiNotesText);
  const rationale = textOf(metadata.rationale);
  const blocks: NotebookBlock[] = [];
  const stamp = { capturedAt };

  const reason = textOf(topic.reason);
  if (reason !== "") {
    const key = textOf(topic.source);
    const source: BlockSource = { kind: sourceKindFromKey(key) };
    const label = sourceLabelFromKey(key);
    if (label !== undefined) source.sourceLabel = label;
    const { trackReport: _report, ...context } = aiNotes;
    blocks.push({
      id: `${id}-topic`,
      kind: "source-topic",
      source,
      ...(rationale !== "" && { rationale }),
      ...stamp,
      capturedBy: aiNotesText !== "" ? "ai" : "user",
      data: { topicTitle: reason.split(" — ")[0] || reason, reason, ...context },
    });
  }

  const terms = textsOf(metadata.keywords);
  if (terms.length > 0) {
    blocks.push({
      id: `${id}-keywords`,
      kind: "source-keywords",
      source: { kind: "keyword-analysis", sourceLabel: "下拉词分析" },
      ...stamp,
      capturedBy: "ai",
      data: { terms },
    });
  }

  const bloggerIds = distinct([...textsOf(referenced.bloggerIds), ...textsOf(benchmarks.bloggers)].map(idOf));
  if (bloggerIds.length > 0) {
    blocks.push({
      id: `${id}-bloggers`,
      kind: "source-bloggers",
      source: { kind: "blogger-analysis", sourceLabel: "博主分析" },
      ...stamp,
      capturedBy: "ai",
      data: { bloggers: bloggerIds.map((userId) => ({ userId, nickname: userId })) },
    });
  }

  const notes = referenceNotes(referenced, benchmarks);
  if (notes.length > 0) {
    blocks.push({
      id: `${id}-ref-notes`,
      kind: "source-reference-notes",
      source: { kind: "reused", sourceLabel: "爆款库参考" },
      ...stamp,
      capturedBy: "user",
      data: { notes },
    });
  }

  const report = aiNotes.trackReport;
  if (report) {
    const reportTitle = textOf(report.reportTitle);
    const reportReason = textOf(report.recommendation?.reason);
    blocks.push({
      id: `${id}-report`,
      kind: "source-report",
      source: { kind: "track-report", sourceLabel: reportTitle !== "" ? `赛道报告 · ${reportTitle}` : "赛道报告" },
      ...(reportReason !== "" && { rationale: reportReason }),
      ...stamp,
      capturedBy: "ai",
      data: report,
    });
  }

  const manual: BlockSource = { kind: "manual", sourceLabel: "手动输入" };
  blocks.push(
    { id: `${id}-title`, kind: "draft-title", source: manual, ...stamp, capturedBy: "user", data: { value: textOf(draft.title) } },
    { id: `${id}-body`, kind: "draft-body", source: manual, ...stamp, capturedBy: "user", data: { value: textOf(draft.content) } },
    { id: `${id}-tags`, kind: "draft-tags", source: manual, ...stamp, capturedBy: "user", data: { tags: textsOf(draft.tags) } },
  );

  textsOf(draft.images).forEach((url, index) => {
    blocks.push({
      id: `${id}-img-${index}`,
      kind: "media-image",
      source: { kind: "user-upload", sourceLabel: "用户上传" },
      ...stamp,
      capturedBy: "user",
      data: { url, isCover: index === 0 },
    });
  });
  return blocks;
}

export function draftToNotebook(draft: Draft): Notebook {
  const updatedAt = timeOrNow(draft.updatedAt);
  const created = Date.parse(draft.createdAt ?? "");
  const createdAt = Number.isFinite(created) ? created : updatedAt;
  return {
    id: `nb-${draft.id}`,
    title: textOf(draft.title),
    status: draft.status === "published" ? "published" : "draft",
    draftId: draft.id,
    blocks: buildNotebookBlocks(draft, createdAt),
    createdAt,
    updatedAt,
  };
}

// A time the editor holds back into the service's form; a time that is no valid date becomes now,
// so that a damaged form still gives a notebook instead of a thrown RangeError.
function isoOf(milliseconds: number): string {
  const date = new Date(milliseconds);
  return Number.isNaN(date.getTime()) ? new Date().toISOString() : date.toISOString();
}

export function editorDraftToNotebook(draft: EditorDraft): Notebook {
  return draftToNotebook({
    id: draft.id,
    title: draft.title,
    content: draft.content,
    images: draft.images,
    tags: draft.tags,
    status: draft.status === "published" ? "published" : "draft",
    metadata: draft.metadata,
    createdAt: isoOf(draft.createdAt),
    updatedAt: isoOf(draft.updatedAt),
  });
}
