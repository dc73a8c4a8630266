// The cloud's horizontal comparison of the bloggers: one call with the analyst's brief and the
// bloggers' data, with the user's operating profile read from memory when none is given.
import { cloudRequest, type CloudAnswer } from "../../../lib/cloud/request";
import { memoryApi } from "../../../lib/memory-api";
import { ANALYZE_TIMEOUT_MS } from "../../../research";
import { operatingProfileOf } from "../operating-profile";
import { buildComparisonUserPrompt, COMPARISON_PROFILE_FIELDS, COMPARISON_SYSTEM_PROMPT, type ComparisonBlogger, type MyProfile } from "./comparison-prompt";

export const COMPARISON_MAX_TOKENS = 50_000;
export const COMPARISON_KEYWORD_LEAD = "对标对比-";

export type ComparisonAnswer = CloudAnswer & { success?: boolean };

export const comparisonKeyword = (bloggers: readonly Pick<ComparisonBlogger, "nickname">[]) =>
  `${COMPARISON_KEYWORD_LEAD}${bloggers.map((blogger) => blogger.nickname).join("vs")}`;

/** The six fields of the operating profile the comparison reads; none when memory cannot be read. */
export async function readMyProfile(): Promise<MyProfile | undefined> {
  try {
    const profile = operatingProfileOf(await memoryApi.getGlobalMemory());
    return Object.fromEntries(COMPARISON_PROFILE_FIELDS.map((field) => [field, profile[field]]));
  } catch (error) {
    console.warn("[analyzeBenchmarkComparison] 运营画像读取失败:", error);
    return undefined;
  }
}

export async function analyzeBenchmarkComparison({
  bloggers,
  myProfile,
  signal,
}: {
  bloggers: readonly ComparisonBlogger[];
  myProfile?: MyProfile;
  signal?: AbortSignal;
}): Promise<ComparisonAnswer> {
  const profile = myProfile ?? (await readMyProfile());
  return cloudRequest<ComparisonAnswer>({
    url: "/agent/keywordAnalysis/analyze",
    method: "post",
    data: {
      keyword: comparisonKeyword(bloggers),
      suggestions: [{ text: buildComparisonUserPrompt(bloggers, profile) }],
      systemPrompt: COMPARISON_SYSTEM_PROMPT,
      maxTokens: COMPARISON_MAX_TOKENS,
    },
    timeout: ANALYZE_TIMEOUT_MS,
    signal,
  });
}
