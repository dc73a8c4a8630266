// What follows a finished comparison, neither of which may hold up the shown report: the report
// goes into the archive, and its advice into the "proof-points" preference of the profile.
import { memoryApi } from "../../../lib/memory-api";
import { saveBenchmarkReport } from "../../../lib/xiaohongshu-api";
import { mergeSection } from "../../../research";
import { adviceSection, type ComparisonReport, reportSummary } from "./comparison-report";

export const ADVICE_PREFERENCE = "proof-points";

/** True when the archive took the report; failures answer false. */
export async function archiveComparison(report: ComparisonReport, bloggerIds: readonly string[], nicknames: readonly string[]): Promise<boolean> {
  try {
    const answer = await saveBenchmarkReport({ bloggerIds: [...bloggerIds], bloggerNames: [...nicknames], reportData: report, summary: reportSummary(report, nicknames) });
    return answer.success;
  } catch {
    return false;
  }
}

/**
 * Writes the advice as a section beside what the preference already holds, as the other profile
 * writes do: a comparison of the same bloggers replaces its earlier section, other sections stay.
 * Nothing is written when the report has no advice. Failures answer false.
 */
export async function writeComparisonAdvice(report: ComparisonReport, nicknames: readonly string[]): Promise<boolean> {
  const section = adviceSection(report, nicknames);
  if (section === null) return true;
  try {
    // A write replaces the whole field, so what the user keeps there is read first.
    const memory = await memoryApi.getGlobalMemory();
    await memoryApi.updateGlobalPreferences(ADVICE_PREFERENCE, mergeSection(memory.preferences?.[ADVICE_PREFERENCE], section));
    return true;
  } catch {
    return false;
  }
}
