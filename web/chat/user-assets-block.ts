// The table of contents of the user's own material that the first message of a conversation
// carries, so that the agent can match "那份报告" or "上次那篇草稿" before it calls any tool. Every
// load fails soft: a service that is down leaves its section out, never the message unsent.
import { type BenchmarkBlogger, type BenchmarkNote, memoryApi } from "../lib/memory-api";
import { isPlainObject } from "../lib/plain-object";
import { type Draft, type StoredTrackReport, listDrafts, listTrackReports } from "../lib/xiaohongshu-api";

const TRACK_REPORTS = 5;
const LISTED = 10;

const textOf = (value: unknown): string =>
  typeof value === "string" ? value : typeof value === "number" || typeof value === "boolean" ? String(value) : "";

/** White space runs made one blank, trimmed, and cut to `limit` characters with "…" after. */
function clip(value: unknown, limit: number): string {
  const text = textOf(value).replace(/\s+/g, " ").trim();
  const characters = Array.from(text);
  return characters.length > limit ? `${characters.slice(0, limit).join("")}…` : text;
}

/** The UTC calendar date of a timestamp; a text that is no date stays as it is. */
function utcDate(value: unknown): string {
  const text = textOf(value);
  if (text === "") return "";
  const date = new Date(typeof value === "number" ? value : text);
  if (Number.isNaN(date.getTime())) return text;
  const pad = (number: number, width: number) => String(number).padStart(width, "0");
  return `${pad(date.getUTCFullYear(), 4)}-${pad(date.getUTCMonth() + 1, 2)}-${pad(date.getUTCDate(), 2)}`;
}

async function loadOr<T>(load: () => Promise<T>, empty: T): Promise<T> {
  try {
    return await load();
  } catch {
    return empty;
  }
}

// Only records: one damaged entry must not cost the whole block.
const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value.filter(isPlainObject) as T[]) : []);

interface Listing<T> {
  items: T[];
  /** How many there are, which may be more than were loaded. */
  total: number;
}

async function loadTrackReports(): Promise<Listing<StoredTrackReport>> {
  const answer = await listTrackReports(TRACK_REPORTS);
  if (!answer.success) return { items: [], total: 0 };
  const items = listOf<StoredTrackReport>(answer.reports).slice(0, TRACK_REPORTS);
  return { items, total: Math.max(answer.total ?? 0, items.length) };
}

async function loadDrafts(): Promise<Draft[]> {
  const answer = await listDrafts();
  return answer.success ? listOf<Draft>(answer.data) : [];
}

const section = (heading: string, lines: string[]): string => (lines.length === 0 ? "" : [heading, ...lines].join("\n"));

function trackReportLine(report: StoredTrackReport): string {
  return `  - id=${textOf(report.id)} 关键词="${textOf(report.keywords)}" 标题="${clip(report.title, 40)}" 创建=${utcDate(report.created_at)} 摘要="${clip(report.summary, 80)}"`;
}

function bloggerLine(blogger: BenchmarkBlogger): string {
  return `  - userId=${textOf(blogger.userId)} 昵称="${textOf(blogger.nickname)}" 理由="${clip(blogger.reason, 80)}"`;
}

function noteLine(note: BenchmarkNote): string {
  return `  - noteId=${textOf(note.noteId)} 标题="${clip(note.title, 40)}" 理由="${clip(note.reason, 80)}"`;
}

const field = (value: unknown, ...path: string[]): unknown =>
  path.reduce<unknown>((current, key) => (isPlainObject(current) ? current[key] : undefined), value);

const firstText = (...values: unknown[]): string => values.map(textOf).find((text) => text.trim() !== "") ?? "";

// The four facts of a draft's AI context. The labels name the selection topic's `why`, `how` and
// `know`; the context a topic writes into a new draft carries the same facts under `demand`,
// `funnel` and `evidence`, so either form is read, the former first.
function draftFacts(aiNotes: unknown): string[] {
  if (typeof aiNotes !== "string" || aiNotes === "") return [];
  let context: unknown;
  try {
    context = JSON.parse(aiNotes);
  } catch {
    return [];
  }
  if (!isPlainObject(context)) return [];
  const facts: [label: string, value: string][] = [
    ["why.痛点", clip(firstText(field(context, "why", "painPoint"), field(context, "demand", "painPoint")), 60)],
    ["how.钩子", clip(firstText(field(context, "how", "funnel", "hook"), field(context, "funnel", "hook")), 50)],
    ["know.优先级", clip(firstText(field(context, "know", "priority"), field(context, "evidence", "priority")), Infinity)],
    ["来源详情", clip(context.source_summary, 60)],
  ];
  return facts.filter(([, value]) => value !== "").map(([label, value]) => `${label}=${value}`);
}

function draftLines(draft: Draft): string[] {
  const metadata = isPlainObject(draft.metadata) ? draft.metadata : {};
  const source = textOf(field(metadata, "topic", "source"));
  const reason = textOf(field(metadata, "topic", "reason"));
  let line = `  - id=${textOf(draft.id)} 标题="${clip(draft.title, 30) || "(空)"}" 状态=${textOf(draft.status)} 更新=${utcDate(draft.updatedAt)}`;
  if (source !== "") line += ` 来源=${source}`;
  if (reason !== "") line += ` 选题理由="${clip(reason, 60)}"`;
  const facts = draftFacts(metadata.ai_notes);
  return facts.length > 0 ? [line, `      [4维上下文] ${facts.join(" · ")}`] : [line];
}

export async function buildUserAssetsBlock(): Promise<string> {
  const [reports, bloggers, notes, drafts, memory] = await Promise.all([
    loadOr(loadTrackReports, { items: [], total: 0 }),
    loadOr(async () => listOf<BenchmarkBlogger>(await memoryApi.listBenchmarkBloggers()), []),
    loadOr(async () => listOf<BenchmarkNote>(await memoryApi.listBenchmarkNotes()), []),
    loadOr(loadDrafts, []),
    loadOr(() => memoryApi.getGlobalMemory(), null),
  ]);
  const profile = isPlainObject(memory?.profile) ? Object.entries(memory.profile) : [];
  const listedBloggers = bloggers.slice(0, LISTED);
  const listedNotes = notes.slice(0, LISTED);
  const listedDrafts = drafts.slice(0, LISTED);
  const sections = [
    section(`track_reports (共 ${reports.total} 份, 最新 ${reports.items.length}):`, reports.items.map(trackReportLine)),
    section(`benchmark_bloggers (共 ${bloggers.length} 位, 列前 ${listedBloggers.length}):`, listedBloggers.map(bloggerLine)),
    section(`benchmark_notes (共 ${notes.length} 篇, 列前 ${listedNotes.length}):`, listedNotes.map(noteLine)),
    section(`drafts (共 ${drafts.length} 篇, 列前 ${listedDrafts.length}):`, listedDrafts.flatMap(draftLines)),
    section(
      "operational_profile:",
      profile.filter(([, value]) => textOf(value).trim() !== "").map(([key, value]) => `  ${key}: ${clip(value, 200)}`),
    ),
  ].filter((text) => text !== "");
  return sections.length === 0 ? "" : `<user_assets>\n${sections.join("\n\n")}\n</user_assets>`;
}
