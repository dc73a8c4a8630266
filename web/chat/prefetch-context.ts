// What a note-bound session is told up front, so that the agent does not spend its first turns
// reading it with tools: the operating profile, benchmarks, the draft with its memos and
// references, and local copies of the draft's pictures. Every load fails soft: it is left out
// and named in `failed`, and the agent is told to read it itself.
import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { buildLocalImagePath, downloadImageOnce, getWorkdirPath } from "../images";
import { errorText } from "../lib/error-text";
import { type BenchmarkBlogger, type BenchmarkNote, type GlobalMemory, memoryApi } from "../lib/memory-api";
import { isRemoteAddress } from "../lib/image-utils";
import { isPlainObject } from "../lib/plain-object";
import {
  type Draft,
  type DraftId,
  getDraft,
  listNotebookNotes,
  listNotebookReferences,
  type NotebookNote,
  type NotebookReference,
} from "../lib/xiaohongshu-api";

// A service that takes the connection and never answers must not hold up the session's start.
export const PREFETCH_LOAD_LIMIT_MS = 10_000;
const LISTED_BENCHMARKS = 8;
const LISTED_REFERENCES = 10;
const MEMO_SAMPLES = 3;

export interface DraftImagePath {
  index: number;
  url: string;
  path: string;
}

export interface PrefetchedContext {
  global: GlobalMemory | null;
  roleRecent7d: string[] | null;
  benchmarks: { bloggers: BenchmarkBlogger[]; notes: BenchmarkNote[] } | null;
  draft: Draft | null;
  notebookNotes: NotebookNote[] | null;
  notebookRefs: NotebookReference[] | null;
  draftImagesPaths: DraftImagePath[] | null;
  failed: string[];
}

export interface PrefetchInput {
  roleId: string | number;
  draftId?: DraftId;
  hasMemoryMcp: boolean;
  hasXhsMcp: boolean;
}

function withinTime<T>(work: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer within ${ms} ms`)), ms);
  });
  return Promise.race([work, expired]).finally(() => clearTimeout(timer));
}

// The loads in the order their failures are named (they run in parallel and fail in any order).
const LOAD_NAMES = ["global", "recent", "benchmarkBloggers", "benchmarkNotes", "draft", "notebookNotes", "notebookRefs"];

export async function prefetchContext(
  input: PrefetchInput,
  { loadLimitMs = PREFETCH_LOAD_LIMIT_MS }: { loadLimitMs?: number } = {},
): Promise<PrefetchedContext> {
  const failedLoads = new Set<string>();
  const load = async <T>(name: string, work: () => Promise<T>): Promise<T | null> => {
    try {
      return await withinTime(work(), loadLimitMs);
    } catch (error) {
      console.warn(`[prefetchContext] ${name} failed:`, errorText(error));
      failedLoads.add(name);
      return null;
    }
  };
  const none = Promise.resolve(null);

  const memory = input.hasMemoryMcp;
  const note = input.hasXhsMcp && input.draftId !== undefined && input.draftId !== "";
  const draftId = input.draftId as DraftId;
  const [global, roleRecent7d, bloggers, notes, draft, notebookNotes, notebookRefs] = await Promise.all([
    memory ? load("global", () => memoryApi.getGlobalMemory()) : none,
    memory ? load("recent", () => memoryApi.getRoleMemories(String(input.roleId), { days: 7 })) : none,
    memory ? load("benchmarkBloggers", () => memoryApi.listBenchmarkBloggers()) : none,
    memory ? load("benchmarkNotes", () => memoryApi.listBenchmarkNotes()) : none,
    note ? load("draft", async () => {
      const answer = await getDraft(draftId);
      return answer.success ? answer.data : null;
    }) : none,
    note ? load("notebookNotes", async () => {
      const answer = await listNotebookNotes(draftId);
      return answer.success ? answer.data : null;
    }) : none,
    note ? load("notebookRefs", async () => {
      const answer = await listNotebookReferences(draftId);
      return answer.success ? answer.data : null;
    }) : none,
  ]);

  const failed = LOAD_NAMES.filter((name) => failedLoads.has(name));
  let draftImagesPaths: DraftImagePath[] | null = null;
  if (input.hasXhsMcp && draft && Array.isArray(draft.images) && draft.images.length > 0) {
    try {
      const paths = await localDraftImages(draft);
      draftImagesPaths = paths.length > 0 ? paths : null;
    } catch (error) {
      console.warn("[prefetchContext] draftImagesDownload failed:", errorText(error));
      failed.push("draftImagesDownload");
    }
  }

  return {
    global,
    roleRecent7d,
    benchmarks: bloggers && notes ? { bloggers, notes } : null,
    draft,
    notebookNotes,
    notebookRefs,
    draftImagesPaths,
    failed,
  };
}

// Remote pictures are copied into the work directory (where an earlier copy sits, if the cache
// knows one); names the local service stored are already local and pass as they are.
async function localDraftImages(draft: Draft): Promise<DraftImagePath[]> {
  let workdir: Promise<string> | null = null;
  const results = await Promise.all(
    draft.images.map(async (image: unknown, position): Promise<DraftImagePath | null> => {
      const index = position + 1;
      if (typeof image !== "string" || image === "") return null;
      if (!isRemoteAddress(image)) return { index, url: image, path: image };
      const store = useImageGenerationStore.getState();
      const cached = store.immersiveImageCache.get(image)?.path;
      const path = cached ?? buildLocalImagePath(await (workdir ??= getWorkdirPath()), image, "note-reference");
      try {
        await downloadImageOnce(image, path);
      } catch (error) {
        console.warn(`[prefetchContext] draft image ${index} download failed:`, errorText(error));
        return null;
      }
      useImageGenerationStore.getState().cacheImmersiveImage({
        url: image,
        path,
        source: "note-reference",
        metadata: { draftId: draft.id, imageIndex: position },
      });
      return { index, url: image, path };
    }),
  );
  return results.filter((result): result is DraftImagePath => result !== null);
}

const isSet = (value: unknown): value is string | number => (typeof value === "string" && value.trim() !== "") || typeof value === "number";
const textOf = (value: unknown) => (isSet(value) ? String(value) : "");

function fieldLines(heading: string, fields: Record<string, unknown> | undefined): string | null {
  const lines = Object.entries(fields ?? {})
    .filter(([, value]) => isSet(value))
    .map(([field, value]) => `- **${field}**: ${String(value)}`);
  return lines.length > 0 ? [heading, ...lines].join("\n") : null;
}

function benchmarkSection(
  heading: string,
  items: Record<string, unknown>[],
  line: (item: Record<string, unknown>) => string,
  kind: "blogger" | "note",
): string {
  const more = items.length > LISTED_BENCHMARKS;
  const lines = [`### ${heading} (共 ${items.length}${more ? `, 仅列前 ${LISTED_BENCHMARKS}` : ""})`];
  for (const item of items.slice(0, LISTED_BENCHMARKS)) lines.push(line(item));
  if (more) lines.push(`  完整列表调 \`benchmark(action='list', kind='${kind}')\``);
  return lines.join("\n");
}

const withReason = (item: Record<string, unknown>) => (isSet(item.reason) ? ` — ${item.reason}` : "");

function bloggerLine(blogger: Record<string, unknown>): string {
  const userId = textOf(blogger.userId);
  const source = isSet(blogger.source) ? ` [${blogger.source}]` : "";
  return `- ${textOf(blogger.nickname) || userId} (userId=${userId})${withReason(blogger)}${source}`;
}

function noteLine(note: Record<string, unknown>): string {
  const noteId = textOf(note.noteId);
  return `- ${textOf(note.title) || noteId} (noteId=${noteId})${withReason(note)}`;
}

function draftSection(draft: Draft): string {
  const content = typeof draft.content === "string" ? draft.content : "";
  const lines = [`### 当前笔记 (note ${draft.id})`, `- 标题: ${textOf(draft.title) || "(空)"}`];
  lines.push(content === "" ? "- 正文: (空)" : `- 正文长度: ${Array.from(content).length} 字`);
  if (Array.isArray(draft.images) && draft.images.length > 0) lines.push(`- 配图: ${draft.images.length} 张`);
  const topic: unknown = draft.metadata?.topic;
  if (isPlainObject(topic)) {
    lines.push(`- topic.title: ${textOf(topic.title) || "(无)"}`);
    if (isSet(topic.source)) lines.push(`- topic.source: ${topic.source}`);
  }
  return lines.join("\n");
}

function memoLabel(memo: NotebookNote): string {
  if (isSet(memo.key)) return String(memo.key);
  if (isSet(memo.title)) return String(memo.title);
  return Array.from(textOf(memo.body)).slice(0, 30).join("");
}

function memoSection(memos: NotebookNote[]): string {
  const byType = new Map<string, NotebookNote[]>();
  for (const memo of memos) byType.set(memo.type, [...(byType.get(memo.type) ?? []), memo]);
  const lines = [`### 当前笔记心智 (共 ${memos.length} 条)`];
  for (const [type, group] of byType) {
    lines.push(`- **${type}** × ${group.length}: ${group.slice(0, MEMO_SAMPLES).map(memoLabel).join(" / ")}`);
  }
  return lines.join("\n");
}

function referenceSection(references: NotebookReference[]): string {
  const lines = [`### 当前笔记引用 (共 ${references.length} 条)`];
  for (const ref of references.slice(0, LISTED_REFERENCES)) {
    const role = isSet(ref.role) ? ` · role=${ref.role}` : "";
    const rationale = isSet(ref.rationale) ? ` — ${ref.rationale}` : "";
    lines.push(`- [${ref.ref_kind}] ${textOf(ref.label) || textOf(ref.ref_id)}${role}${rationale}`);
  }
  return lines.join("\n");
}

const PREFETCH_HEADING = "## 已加载上下文 (开局预取, 直接使用)";
const PREFETCH_RULE =
  "以下内容已在会话开始时为你预取，请直接使用，不要再调用 `memory_global(read)`、`benchmark(list)`、`get_note`、`get_note_memos` 或 `get_note_refs` 重复读取。" +
  "只有在这些情况下才重新读取：用户要求刷新；你自己刚调用过 `save_note_memo` 或 `add_note_ref`；对话已经进行了很久，预取内容可能过时。";

// The prefetched section of the system prompt; empty when nothing was loaded and nothing failed.
export function renderPrefetchedSection(context: PrefetchedContext): string {
  const sections: (string | null)[] = [];
  if (context.global) {
    sections.push(fieldLines("### 经营主体", context.global.profile));
    sections.push(fieldLines("### 经营资产", context.global.preferences));
  }
  if (context.benchmarks) {
    sections.push(benchmarkSection("全局对标博主", context.benchmarks.bloggers, bloggerLine, "blogger"));
    sections.push(benchmarkSection("全局对标笔记", context.benchmarks.notes, noteLine, "note"));
  }
  if (context.draft) sections.push(draftSection(context.draft));
  if (context.notebookNotes && context.notebookNotes.length > 0) sections.push(memoSection(context.notebookNotes));
  if (context.notebookRefs && context.notebookRefs.length > 0) sections.push(referenceSection(context.notebookRefs));
  const present = sections.filter((section): section is string => section !== null);
  if (present.length === 0 && context.failed.length === 0) return "";
  const failedLine =
    context.failed.length > 0 ? `\n\n⚠️ 以下模块未能预取, 需要时请主动调对应工具: ${context.failed.join(", ")}` : "";
  return `\n\n${[PREFETCH_HEADING, PREFETCH_RULE, ...present].join("\n\n")}${failedLine}`;
}
