// Putting benchmark bloggers and notes into a draft: the memory service keeps them as the user's
// benchmarks, the draft lists their ids in its metadata and cites each one as a reference. A
// single benchmark or reference that cannot be written is logged and the rest goes on; only a
// target draft that cannot be created, loaded or saved stops the whole.
import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { memoryApi } from "../../lib/memory-api";
import { createTagLogger } from "../../lib/tag-logger";
import { addNotebookReference, createDraft, type DraftId, type DraftMetadata, getDraft, updateDraft } from "../../lib/xiaohongshu-api";

const log = createTagLogger("AddBenchmarkToDraftDialog");

export type BenchmarkItem =
  | { kind: "blogger"; userId: string; nickname: string }
  | { kind: "note"; noteId: string; title: string; authorUserId?: string; authorName?: string };

export type BenchmarkSource = "blogger-analysis" | "manual";

export interface SinkPlan {
  source: BenchmarkSource;
  bloggers: { userId: string; nickname: string }[];
  notes: { noteId: string; title: string }[];
}

export type SinkTarget = { kind: "new" } | { kind: "draft"; draftId: DraftId };

export interface SinkOutcome {
  targetDraftId: DraftId;
  isNewDraft: boolean;
  bloggerIds: string[];
  noteIds: string[];
}

function uniqueBy<T>(items: T[], keyOf: (item: T) => string): T[] {
  const seen = new Set<string>();
  return items.filter((item) => {
    const key = keyOf(item);
    if (key === "" || seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

/** The bloggers (those named and the authors of the notes, each once) and the notes, each once. */
export function planSink(items: readonly BenchmarkItem[]): SinkPlan {
  const bloggers: SinkPlan["bloggers"] = [];
  const notes: SinkPlan["notes"] = [];
  for (const item of items) {
    if (item.kind === "blogger") bloggers.push({ userId: item.userId, nickname: item.nickname });
    else notes.push({ noteId: item.noteId, title: item.title });
  }
  for (const item of items) {
    if (item.kind === "note" && item.authorUserId) bloggers.push({ userId: item.authorUserId, nickname: item.authorName ?? "" });
  }
  return {
    source: items[0]?.kind === "blogger" ? "blogger-analysis" : "manual",
    bloggers: uniqueBy(bloggers, (blogger) => String(blogger.userId ?? "")),
    notes: uniqueBy(notes, (note) => String(note.noteId ?? "")),
  };
}

/** The ids already listed first, then the new ones, each once. */
export function mergeIds(listed: unknown, added: readonly string[]): string[] {
  const before = Array.isArray(listed) ? listed.filter((id): id is string => typeof id === "string") : [];
  return uniqueBy([...before, ...added], (id) => id);
}

/** "已沉淀: 1 位对标博主 · 2 篇参考笔记", leaving out what is none. */
export function sinkSummary(bloggers: number, notes: number): string {
  const parts = [bloggers > 0 ? `${bloggers} 位对标博主` : "", notes > 0 ? `${notes} 篇参考笔记` : ""].filter(Boolean);
  return `已沉淀: ${parts.join(" · ")}`;
}

async function keepAsBenchmarks(plan: SinkPlan, reason: string): Promise<void> {
  const { source } = plan;
  await Promise.all([
    ...plan.bloggers.map(({ userId, nickname }) =>
      memoryApi.addBenchmarkBlogger({ userId, nickname, reason, source }).catch((error: unknown) => log.error(`addBenchmarkBlogger ${userId} failed:`, error)),
    ),
    ...plan.notes.map(({ noteId, title }) =>
      memoryApi.addBenchmarkNote({ noteId, title, reason, source }).catch((error: unknown) => log.error(`addBenchmarkNote ${noteId} failed:`, error)),
    ),
  ]);
}

// The draft the benchmarks go into, or null once the reason it cannot be is shown.
async function targetDraft(target: SinkTarget, bloggerIds: string[], noteIds: string[]): Promise<DraftId | null> {
  if (target.kind === "new") {
    const created = await createDraft({ title: "", content: "", images: [], tags: [], metadata: { referencedBenchmarks: { bloggerIds, noteIds } } });
    if (created.success) return created.data.id;
    toast.error(`新建草稿失败: ${created.message}`);
    return null;
  }
  const loaded = await getDraft(target.draftId);
  if (!loaded.success) {
    toast.error("加载目标草稿失败,请重试");
    return null;
  }
  const metadata: DraftMetadata = loaded.data.metadata;
  const listed = metadata.referencedBenchmarks ?? {};
  const merged: DraftMetadata = {
    ...metadata,
    referencedBenchmarks: { ...listed, bloggerIds: mergeIds(listed.bloggerIds, bloggerIds), noteIds: mergeIds(listed.noteIds, noteIds) },
  };
  const saved = await updateDraft(target.draftId, { metadata: merged });
  if (saved.success) return target.draftId;
  toast.error(`更新草稿失败: ${saved.message}`);
  return null;
}

async function cite(draftId: DraftId, kind: "blogger" | "note", refId: string, rationale: string): Promise<void> {
  const failed = (reason: unknown) => log.error(`addNotebookReference ${kind} ${refId} failed:`, reason);
  try {
    const result = await addNotebookReference(draftId, { ref_kind: kind, ref_id: refId, rationale, added_by: "user" });
    if (!result.success) failed(result.message);
  } catch (error) {
    failed(error);
  }
}

/** Runs the whole sink; null when it stopped, after its toast said why. */
export async function sinkBenchmarks(items: readonly BenchmarkItem[], sourceLabel: string, target: SinkTarget): Promise<SinkOutcome | null> {
  const plan = planSink(items);
  const bloggerIds = plan.bloggers.map((blogger) => blogger.userId);
  const noteIds = plan.notes.map((note) => note.noteId);
  try {
    await keepAsBenchmarks(plan, sourceLabel);
    const draftId = await targetDraft(target, bloggerIds, noteIds);
    if (draftId === null) return null;
    await Promise.all([
      ...bloggerIds.map((id) => cite(draftId, "blogger", id, sourceLabel)),
      ...noteIds.map((id) => cite(draftId, "note", id, sourceLabel)),
    ]);
    return { targetDraftId: draftId, isNewDraft: target.kind === "new", bloggerIds, noteIds };
  } catch (error) {
    toast.error(`沉淀失败: ${errorText(error)}`);
    return null;
  }
}
