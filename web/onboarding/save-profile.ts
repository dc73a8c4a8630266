// Writes a finished profile into the memory service, where every agent reads it, and leaves the
// first search seeds for keyword research.
import { memoryApi } from "../lib/memory-api";
import { timeLimit } from "../lib/time-limit";
import { writeSearchSeeds } from "../research";
import type { ProfileExtraction } from "./extract-profile";
import { buildSubject } from "./onboarding-rules";

// A memory service that takes the connection and never answers would keep the saving view up for
// good: the web view puts no time limit on such a request.
export const SAVE_TIME_LIMIT_MS = 30_000;
export const SAVE_TIMED_OUT = "记忆服务没有响应，请确认它已启动后重试";

export interface FinishedProfile {
  categoryName: string;
  name: string;
  extraction: ProfileExtraction;
}

/**
 * The four fields are written together, and "subject" only once all of them are in: the
 * onboarding guard looks at "subject" alone, so a save that fails half way keeps the user in
 * onboarding rather than letting them in with a partial profile. Every write has settled when this
 * fails. Answers the seeds that research starts from.
 */
export async function saveOnboardingProfile({ categoryName, name, extraction }: FinishedProfile): Promise<string[]> {
  const { structuredFacts, searchSeeds, summary } = extraction;
  const limit = timeLimit(SAVE_TIME_LIMIT_MS);
  const { signal } = limit;
  try {
    const writes = await Promise.allSettled([
      memoryApi.updateGlobalProfile("audience", structuredFacts.what, { signal }),
      memoryApi.updateGlobalProfile("value-prop", structuredFacts.how, { signal }),
      memoryApi.updateGlobalProfile("monetization", structuredFacts.scale, { signal }),
      memoryApi.updateGlobalPreferences("keywords", searchSeeds.join("\n"), { signal }),
    ]);
    const failed = writes.find((write) => write.status === "rejected");
    if (failed) throw failed.reason;
    await memoryApi.updateGlobalProfile("subject", buildSubject(categoryName, name, summary), { signal });
  } catch (error) {
    throw limit.expired ? new Error(SAVE_TIMED_OUT) : error;
  } finally {
    limit.clear();
  }
  return writeSearchSeeds(searchSeeds);
}
