// "沉淀选题": the stored analysis of a label turned into topic candidates, and the checked ones
// created in the topic selection center one after another.
import { createSelectionTopic, getLatestKeywordAnalysis } from "../../lib/xiaohongshu-api";
import { keywordAnalysisToTopics } from "../../notes";
import { topicToCreatePayload } from "../../notes";
import type { TopicItem } from "../../notes";
import type { SinkOutcome } from "./sink-outcome";

export type SinkCandidates = { ok: true; candidates: TopicItem[] } | { ok: false; message: string };

export async function loadSinkCandidates(label: string): Promise<SinkCandidates> {
  let record;
  try {
    const answer = await getLatestKeywordAnalysis(label);
    record = answer.success ? answer.data : undefined;
  } catch {
    record = undefined;
  }
  if (!record?.analysis) return { ok: false, message: "加载分析记录失败,请先确认报告已保存" };
  const candidates = keywordAnalysisToTopics({
    id: typeof record.id === "number" || typeof record.id === "string" ? record.id : undefined,
    parent_keyword: record.parent_keyword || label,
    analysis: record.analysis,
    created_at: typeof record.created_at === "string" ? record.created_at : undefined,
    analyzed_at: record.analyzed_at,
  });
  if (candidates.length === 0) return { ok: false, message: "这份报告未识别出可沉淀的选题" };
  return { ok: true, candidates };
}

export async function sinkTopics(topics: readonly TopicItem[]): Promise<SinkOutcome> {
  let ok = 0;
  let failed = 0;
  for (const topic of topics) {
    try {
      const answer = await createSelectionTopic(topicToCreatePayload(topic));
      if (answer.success) ok++;
      else failed++;
    } catch {
      failed++;
    }
  }
  return { ok, failed };
}
