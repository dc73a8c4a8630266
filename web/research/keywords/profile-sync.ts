// "同步画像": the report's audience and its most frequent words go into the operating profile,
// each as a section of its own beside what the profile already says.
import { memoryApi } from "../../lib/memory-api";
import type { KeywordAnalysis } from "./keyword-analysis";
import { entryList, numberOf, textOf } from "./report-fields";

export const TOP_KEYWORD_LIMIT = 10;

export function audienceSection(root: string, report: KeywordAnalysis): string | null {
  const lines = entryList(report, "audienceProfile", "type").map((profile) => {
    const percentage = numberOf(profile.percentage);
    return `- ${textOf(profile.type)}(${percentage ?? ""}%)：${textOf(profile.painPoint)}`;
  });
  return lines.length > 0 ? [`## 用户画像（${root} 关键词需求分析）`, ...lines].join("\n") : null;
}

export function keywordsSection(root: string, report: KeywordAnalysis): string | null {
  const lines = entryList(report, "topKeywords", "keyword")
    .slice(0, TOP_KEYWORD_LIMIT)
    .map((entry) => `${textOf(entry.keyword)}(${textOf(entry.heatLevel)})`);
  return lines.length > 0 ? [`## 高频需求词（${root}）`, ...lines].join("\n") : null;
}

/**
 * The field's text with `section` in it: a section under the same heading is replaced (up to the
 * next "## " heading), anything else the field holds stays; a new section goes at the end.
 */
export function mergeSection(existing: string | undefined, section: string): string {
  const old = (existing ?? "").replace(/\s+$/, "");
  if (old === "") return section;
  const heading = section.split("\n", 1)[0]!;
  const lines = old.split("\n");
  const start = lines.findIndex((line) => line.trim() === heading);
  if (start < 0) return `${old}\n\n${section}`;
  let end = start + 1;
  while (end < lines.length && !lines[end]!.startsWith("## ")) end++;
  const before = lines.slice(0, start).join("\n").replace(/\s+$/, "");
  const after = lines.slice(end).join("\n").replace(/^\s+/, "");
  return [before, section, after].filter((part) => part !== "").join("\n\n");
}

/** Writes what the report has; false when the profile could not be read or a write failed. */
export async function syncReportToProfile(root: string, report: KeywordAnalysis): Promise<boolean> {
  const audience = audienceSection(root, report);
  const keywords = keywordsSection(root, report);
  if (audience === null && keywords === null) return true;
  try {
    // Read first: a write replaces the whole field, and what the user wrote there must stay.
    const memory = await memoryApi.getGlobalMemory();
    if (audience !== null) await memoryApi.updateGlobalProfile("audience", mergeSection(memory.profile?.audience, audience));
    if (keywords !== null) await memoryApi.updateGlobalPreferences("keywords", mergeSection(memory.preferences?.keywords, keywords));
    return true;
  } catch {
    return false;
  }
}
