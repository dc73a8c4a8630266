// What a blogger's AI profile teaches goes into the user's operating profile (content style and
// proof points, each lesson a section of its own beside what the user wrote there) and its
// directions into the blogger-keyword map.
import { memoryApi } from "../../../lib/memory-api";
import { upsertBloggerKeywordMap, type BloggerKeyword, type BloggerKeywordEntry } from "../../../lib/xiaohongshu-api";
import { mergeSection } from "../../../research";
import type { BloggerProfileAnalysis } from "../blogger-profile-api";

const bullets = (items: readonly string[]) => items.filter((item) => item !== "").map((item) => `- ${item}`);

/** The sections for the preference "content-style": directions, title formulas, visual style. */
export function contentStyleSections(profile: BloggerProfileAnalysis, nickname: string): string[] {
  const sections: string[] = [];
  const directions = bullets(profile.contentDirections);
  if (directions.length > 0) sections.push([`## 内容方向（学自 ${nickname}）`, ...directions].join("\n"));
  const formulas = profile.titleFormulas
    .filter((formula) => formula.effectiveness !== "low")
    .map((formula) => `- ${formula.pattern}（${formula.effectiveness === "high" ? "高效" : "中效"}）`);
  if (formulas.length > 0) sections.push(["## 标题公式", ...formulas].join("\n"));
  const { coverStyle, contentMix, imageStrategy } = profile.visualStyle;
  if (coverStyle !== "") {
    const lines = ["## 视觉风格", `- 封面: ${coverStyle}`];
    if (contentMix !== "") lines.push(`- 内容: ${contentMix}`);
    if (imageStrategy !== "") lines.push(`- 制作: ${imageStrategy}`);
    sections.push(lines.join("\n"));
  }
  return sections;
}

/** The sections for the preference "proof-points": strengths, weak points and the takeaways. */
export function proofPointSections(profile: BloggerProfileAnalysis, nickname: string): string[] {
  const sections: string[] = [];
  const strengths = bullets(profile.strengthPoints);
  if (strengths.length > 0) sections.push([`## ${nickname} 的优势`, ...strengths].join("\n"));
  const weak = bullets(profile.weakPoints);
  if (weak.length > 0) sections.push([`## ${nickname} 的待改进`, ...weak].join("\n"));
  const { applicableStrategies, contentGaps, keyDifferences, suggestedAction } = profile.operationalTakeaways;
  const takeaways: string[] = [];
  const strategies = bullets(applicableStrategies);
  if (strategies.length > 0) takeaways.push("可迁移策略:", ...strategies);
  const gaps = bullets(contentGaps);
  if (gaps.length > 0) takeaways.push("内容差距:", ...gaps);
  if (keyDifferences !== "") takeaways.push(`核心差异: ${keyDifferences}`);
  if (suggestedAction !== "") takeaways.push(`建议行动: ${suggestedAction}`);
  if (takeaways.length > 0) sections.push([`## 对标 ${nickname} 的运营启示`, ...takeaways].join("\n"));
  return sections;
}

export const actionPlanSection = (nickname: string, plan: string) => `## 我的行动计划（研究 ${nickname} 后）\n${plan}`;

/** The field's text with every section merged in: a section of the same heading is replaced, the rest stays. */
export const mergeSections = (existing: string | undefined, sections: readonly string[]) =>
  sections.reduce<string | undefined>((text, section) => mergeSection(text, section), existing) ?? "";

/** Preference field → the sections to merge into it. */
export type PreferenceSections = readonly (readonly [field: string, sections: readonly string[]])[];

/** Writes sections into preferences after reading them once, so what the user wrote there stays. */
export async function writePreferenceSections(writes: PreferenceSections): Promise<void> {
  const due = writes.filter(([, sections]) => sections.length > 0);
  if (due.length === 0) return;
  const memory = await memoryApi.getGlobalMemory();
  for (const [field, sections] of due) await memoryApi.updateGlobalPreferences(field, mergeSections(memory.preferences?.[field], sections));
}

/**
 * The profile's directions and main themes as keyword links of the blogger; links the blogger
 * already has keep their counts.
 */
export function directionEntries(profile: BloggerProfileAnalysis, userId: string, nickname: string, known: readonly BloggerKeyword[]): BloggerKeywordEntry[] {
  const directions = [...profile.contentDirections];
  for (const theme of profile.topicStrategy.mainThemes) if (!directions.includes(theme)) directions.push(theme);
  const linked = new Set(known.map((link) => link.keyword));
  return directions.filter((direction) => direction !== "" && !linked.has(direction)).map((keyword) => ({ userId, keyword, matchCount: 1, nickname }));
}

/** Both lessons and the directions; failures are only logged, the page never waits on them. */
export async function applyProfileLessons(profile: BloggerProfileAnalysis, blogger: { userId: string; nickname: string }, known: readonly BloggerKeyword[]): Promise<void> {
  try {
    await writePreferenceSections([
      ["content-style", contentStyleSections(profile, blogger.nickname)],
      ["proof-points", proofPointSections(profile, blogger.nickname)],
    ]);
  } catch (error) {
    console.warn("[blogger-detail] 运营画像写入失败:", error);
  }
  try {
    const entries = directionEntries(profile, blogger.userId, blogger.nickname, known);
    if (entries.length > 0) await upsertBloggerKeywordMap(entries);
  } catch (error) {
    console.warn("[blogger-detail] 关键词关联写入失败:", error);
  }
}
