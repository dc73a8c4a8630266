// The "competitors" preference of the operating profile: the user's benchmark bloggers written as
// markdown for every agent to read, refreshed whenever the benchmarks change.
import { readStoredObject } from "../../dashboard/bloggers/stored-json";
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

/** The whole "competitors" text for these benchmarks; `profiles` maps user ids to AI profiles. */
export function competitorsText(bloggers: readonly BenchmarkBlogger[], profiles: ReadonlyMap<string, unknown>): string {
  if (bloggers.length === 0) return "";
  return `## 对标博主\n${bloggers.map((blogger) => competitorBlock(blogger, profiles.get(blogger.userId))).join("\n\n")}`;
}

/** Writes the benchmarks into the profile; it never fails, a failure is only logged. */
export async function syncCompetitorsToProfile(): Promise<void> {
  try {
    // A failed read tells nothing about the benchmarks; writing an empty text then would wipe them.
    const bloggers = await memoryApi.listBenchmarkBloggers();
    const profiles = new Map<string, unknown>();
    const missing = bloggers.filter((blogger) => !blogger.profileSummary).map((blogger) => blogger.userId);
    if (missing.length > 0) {
      const answer = await fetchBloggerProfiles(missing).catch(() => null);
      if (answer?.success) for (const row of answer.data) profiles.set(row.user_id, row.profile);
    }
    await memoryApi.updateGlobalPreferences("competitors", competitorsText(bloggers, profiles));
  } catch (error) {
    log.warn("competitors not written:", errorText(error));
  }
}
