// The "competitors" preference of the operating profile: the user's benchmark bloggers written as
// markdown for every agent to read, refreshed whenever the benchmarks change.
import { readStoredObject } from "../../domain/stored-json";
import { errorText } from "../../lib/error-text";
import { type BenchmarkBlogger, memoryApi } from "../../lib/memory-api";
import { createTagLogger } from "../../lib/tag-logger";
import { fetchBloggerProfiles } from "../../lib/xiaohongshu-api";

const log = createTagLogger("syncCompetitors");

// Platform text goes into one markdown line each, so a line break in a nickname or a summary
// cannot start a heading or a list item of its own.
const oneLine = (value: unknown): string => (typeof value === "string" ? value.replace(/\s*[\r\n]+\s*/g, " ").trim() : "");

/** The positioning of a stored AI profile, which arrives as JSON text or as an object. */
const positioningOf = (profile: unknown): string => oneLine(readStoredObject<{ positioning?: unknown }>(profile)?.positioning);

export function competitorBlock(blogger: BenchmarkBlogger, profile?: unknown): string {
  const tags = Array.isArray(blogger.tags) ? blogger.tags.map(oneLine).filter(Boolean) : [];
  const lines = [`### ${oneLine(blogger.nickname) || blogger.userId}${tags.length > 0 ? `（${tags.join("/")}）` : ""}`];
  const summary = blogger.profileSummary;
  if (summary) {
    const rows: [string, unknown][] = [
      ["人设", summary.persona],
      ["选题", summary.topicDirection],
      ["套路", summary.contentPattern],
      ["基线", summary.dataBaseline],
    ];
    for (const [label, value] of rows) if (oneLine(value)) lines.push(`- ${label}：${oneLine(value)}`);
  } else {
    const positioning = positioningOf(profile);
    if (positioning) lines.push(`- ${positioning}`);
  }
  if (oneLine(blogger.reason)) lines.push(`- 加入理由：${oneLine(blogger.reason)}`);
  return lines.join("\n");
}

const COMPETITORS_HEADING = "## 对标博主";

/** The "## 对标博主" block for these benchmarks, empty without any; `profiles` maps user ids to AI profiles. */
export function competitorsText(bloggers: readonly BenchmarkBlogger[], profiles: ReadonlyMap<string, unknown>): string {
  if (bloggers.length === 0) return "";
  return `${COMPETITORS_HEADING}\n${bloggers.map((blogger) => competitorBlock(blogger, profiles.get(blogger.userId))).join("\n\n")}`;
}

// Where a line starts in `text`, and the first line at or after `from` that satisfies `test`.
function findLine(text: string, from: number, test: (line: string) => boolean): number {
  for (let at = from; at < text.length; ) {
    const end = text.indexOf("\n", at);
    const line = text.slice(at, end < 0 ? text.length : end).replace(/\r$/, "");
    if (test(line)) return at;
    if (end < 0) break;
    at = end + 1;
  }
  return -1;
}

/**
 * The preference with its "## 对标博主" block replaced by `block` (removed when `block` is empty).
 * The block runs to the next heading of its level or above; whatever the user wrote before and
 * after it stays byte for byte. Without a block in the text, a new one goes at the end.
 */
export function withCompetitorsBlock(stored: string, block: string): string {
  const start = findLine(stored, 0, (line) => line.trim() === COMPETITORS_HEADING);
  if (start < 0) {
    if (block === "") return stored;
    if (stored.trim() === "") return block;
    return `${stored}${stored.endsWith("\n\n") ? "" : stored.endsWith("\n") ? "\n" : "\n\n"}${block}`;
  }
  const headingEnd = stored.indexOf("\n", start);
  const next = headingEnd < 0 ? -1 : findLine(stored, headingEnd + 1, (line) => /^#{1,2} /.test(line));
  const before = stored.slice(0, start);
  const after = next < 0 ? "" : stored.slice(next);
  if (after === "") return block === "" ? before.replace(/\s+$/, "") : `${before}${block}`;
  return block === "" ? `${before}${after}` : `${before}${block}\n\n${after}`;
}

/** Writes the benchmarks into the profile; it never fails, a failure is only logged. */
export async function syncCompetitorsToProfile(): Promise<void> {
  try {
    // A failed read tells nothing about the benchmarks or about what the user wrote beside them;
    // writing then would wipe them.
    const [bloggers, memory] = await Promise.all([memoryApi.listBenchmarkBloggers(), memoryApi.getGlobalMemory()]);
    const profiles = new Map<string, unknown>();
    const missing = bloggers.filter((blogger) => !blogger.profileSummary).map((blogger) => blogger.userId);
    if (missing.length > 0) {
      const answer = await fetchBloggerProfiles(missing).catch(() => null);
      if (answer?.success) for (const row of answer.data) profiles.set(row.user_id, row.profile);
    }
    const stored = memory.preferences?.competitors ?? "";
    await memoryApi.updateGlobalPreferences("competitors", withCompetitorsBlock(stored, competitorsText(bloggers, profiles)));
  } catch (error) {
    log.warn("competitors not written:", errorText(error));
  }
}
