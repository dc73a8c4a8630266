// "从历史导入": every title idea of the stored keyword analyses and every direction and step of
// the latest track reports becomes a stored topic, except those stored before.
import {
  createSelectionTopic,
  getTrackReportById,
  listKeywordAnalyses,
  listSelectionTopics,
  listTrackReports,
  type SelectionTopic,
  type SelectionTopicSource,
  type StoredTrackReport,
} from "../../lib/xiaohongshu-api";
import { keywordAnalysisToTopics, trackReportToTopics } from "../topics/analysis-topics";
import { parsedJson, recordsOf } from "../topics/json-fields";
import { topicToCreatePayload } from "../topics/stored-topics";
import type { TopicItem } from "../topics/topic-item";

const LATEST_REPORTS = 50;

export type ImportOutcome =
  | { kind: "nothing-to-import" }
  | { kind: "stored-unreadable" }
  | { kind: "done"; created: number; failed: number };

async function latestTrackReports(): Promise<StoredTrackReport[]> {
  const listed = await listTrackReports(LATEST_REPORTS).catch(() => null);
  const full = await Promise.all(
    (listed?.reports ?? []).map((report) =>
      getTrackReportById(report.id)
        .then((answer) => (answer.success ? answer.report : undefined))
        .catch(() => undefined),
    ),
  );
  return full.filter((report): report is StoredTrackReport => report !== undefined);
}

/** Every topic the stored analyses hold, the keyword analyses' first. */
export async function historyTopics(): Promise<TopicItem[]> {
  const [analyses, reports] = await Promise.all([
    listKeywordAnalyses()
      .then((answer) => answer.data)
      .catch(() => []),
    latestTrackReports(),
  ]);
  return [...analyses.flatMap((record) => keywordAnalysisToTopics(record)), ...reports.flatMap((report) => trackReportToTopics(report))];
}

const importKey = (source: SelectionTopicSource, title: string) => JSON.stringify([source.type, String(source.id), title]);

function storedKeys(records: readonly SelectionTopic[]): Set<string> {
  const keys = new Set<string>();
  for (const record of records) {
    for (const source of recordsOf<SelectionTopicSource>(parsedJson(record.sources))) keys.add(importKey(source, record.title));
  }
  return keys;
}

/** Creates the topics one after another; one that fails is counted and the rest still go. */
export async function importFromHistory(): Promise<ImportOutcome> {
  const items = await historyTopics();
  if (items.length === 0) return { kind: "nothing-to-import" };
  const stored = await listSelectionTopics().catch(() => null);
  if (!stored?.success) return { kind: "stored-unreadable" };

  const known = storedKeys(stored.topics);
  let created = 0;
  let failed = 0;
  for (const item of items) {
    const payload = topicToCreatePayload(item);
    const keys = (payload.sources ?? []).map((source) => importKey(source, payload.title));
    if (keys.some((key) => known.has(key))) continue;
    try {
      const answer = await createSelectionTopic(payload);
      if (!answer.success) {
        failed++;
        continue;
      }
      created++;
      for (const key of keys) known.add(key);
    } catch {
      failed++;
    }
  }
  return { kind: "done", created, failed };
}

export function importToast(outcome: ImportOutcome): { message: string; tone: "info" | "error" } {
  switch (outcome.kind) {
    case "nothing-to-import":
      return { message: "没有可导入的历史分析（先去做关键词分析或赛道报告）", tone: "info" };
    case "stored-unreadable":
      return { message: "导入失败：读不到已有的选题，请稍后重试", tone: "error" };
    case "done": {
      const failed = outcome.failed > 0 ? ` · 失败 ${outcome.failed}` : "";
      return { message: `导入完成 · 沉淀 ${outcome.created} 条选题${failed}`, tone: outcome.failed > 0 ? "error" : "info" };
    }
  }
}
