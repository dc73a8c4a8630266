// What follows a finished comparison, neither of which may hold up the shown report: the report
// goes into the archive, and its advice into the "proof-points" preference of the profile.
import { memoryApi } from "../../../lib/memory-api";
import { saveBenchmarkReport } from "../../../lib/xiaohongshu-api";
import { adviceSection, type ComparisonReport, mergeAdvice, reportSummary } from "./comparison-report";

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
 * Writes the advice beside what the preference already holds (the advice of an earlier
 * comparison gives way); nothing when the report has no advice. Failures answer false.
 */
export async function writeComparisonAdvice(report: ComparisonReport, nicknames: readonly string[]): Promise<boolean> {
  const section = adviceSection(report, nicknames);
  if (section === null) return true;
  try {
    // A write replaces the whole field, so what the user keeps there is read first.
    const memory = await memoryApi.getGlobalMemory();
    await memoryApi.updateGlobalPreferences(ADVICE_PREFERENCE, mergeAdvice(memory.preferences?.[ADVICE_PREFERENCE], section));
    return true;
  } catch {
    return false;
  }
}
