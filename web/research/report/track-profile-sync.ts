// "同步到运营画像": a saved report's recommendation goes into the operating profile (the track as
// the subject, content directions and avoidance as preferences), then the report is marked synced.
import { memoryApi } from "../../lib/memory-api";
import { markTrackReportSynced } from "../../lib/xiaohongshu-api";
import { mergeSection } from "../keywords/profile-sync";
import { filledTexts, type TrackRecommendation } from "./track-report-data";

// The sections one field gets, each under a heading of its own.
export interface ProfileWrite {
  area: "profile" | "preferences";
  field: string;
  sections: string[];
}

export function trackProfileWrites(recommendation: TrackRecommendation): ProfileWrite[] {
  const writes: ProfileWrite[] = [
    {
      area: "profile",
      field: "subject",
      sections: [
        [
          "## 赛道定位（AI 分析）",
          `- 主赛道：${recommendation.primaryTrack ?? ""}`,
          `- 定位原因：${recommendation.reason ?? ""}`,
          `- 入场策略：${recommendation.entryStrategy ?? ""}`,
        ].join("\n"),
      ],
    },
  ];
  const directions = filledTexts(recommendation.contentDirection);
  if (directions.length > 0) {
    const sections = [["## 内容方向（赛道报告推荐）", ...directions.map((direction) => `- ${direction}`)].join("\n")];
    if (recommendation.monetizePath) sections.push(`## 变现路径\n${recommendation.monetizePath}`);
    writes.push({ area: "preferences", field: "content-style", sections });
  }
  const avoidance = filledTexts(recommendation.avoidance);
  if (avoidance.length > 0) {
    writes.push({ area: "preferences", field: "proof-points", sections: [["## 赛道避坑（AI 分析）", ...avoidance.map((point) => `- ${point}`)].join("\n")] });
  }
  return writes;
}

/**
 * Writes the sections in order and marks the report synced; false when anything failed. Each
 * section replaces the one of the same heading wherever it stands, so a later sync leaves one
 * copy of each and what the user wrote in a field stays.
 */
export async function syncTrackReport(reportId: number | string, recommendation: TrackRecommendation): Promise<boolean> {
  try {
    const memory = await memoryApi.getGlobalMemory();
    for (const { area, field, sections } of trackProfileWrites(recommendation)) {
      const stored = area === "profile" ? memory.profile?.[field] : memory.preferences?.[field];
      const content = sections.reduce<string | undefined>((text, section) => mergeSection(text, section), stored) ?? "";
      if (area === "profile") await memoryApi.updateGlobalProfile(field, content);
      else await memoryApi.updateGlobalPreferences(field, content);
    }
    const marked = await markTrackReportSynced(reportId);
    if (!marked.success) throw new Error("the data service did not mark the report synced");
    return true;
  } catch (error) {
    console.error("[track] sync profile failed:", error);
    return false;
  }
}
