// What the detail view adds to a listed topic: for a stored topic its AI history, drafts and
// published notes; for a topic that carries no analysis of its own, the analysis its source names.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import {
  getSelectionTopic,
  getTrackReportById,
  listKeywordAnalyses,
  mapDraft,
  type Draft,
  type SelectionTopic,
} from "../../lib/xiaohongshu-api";
import { buildKeywordAnalysisContext, buildTrackReportContext } from "../topics/analysis-topics";
import { topicFromSelectionRecord } from "../topics/stored-topics";
import type { TopicHistoryItem, TopicItem } from "../topics/topic-item";
import type { PublishedNoteRow } from "./topic-drafts-tab";

export interface TopicDetail {
  history: TopicHistoryItem[];
  drafts: Draft[];
  publishedNotes: PublishedNoteRow[];
}

const records = (value: unknown): Record<string, unknown>[] =>
  Array.isArray(value) ? value.filter((item): item is Record<string, unknown> => item !== null && typeof item === "object") : [];

async function loadDetail(topicId: number): Promise<TopicDetail | null> {
  const answer = await getSelectionTopic(topicId);
  if (!answer.success) return null;
  const record = answer.topic as SelectionTopic | undefined;
  return {
    history: record ? (topicFromSelectionRecord(record).history ?? []) : [],
    drafts: records(answer.drafts).map(mapDraft),
    publishedNotes: records(answer.publishedNotes),
  };
}

async function sourceContext(topic: TopicItem): Promise<TopicItem["analysisContext"] | null> {
  const { source } = topic;
  if (source.kind === "track-report" && source.reportId !== "") {
    const answer = await getTrackReportById(source.reportId);
    return answer.success && answer.report ? { trackReport: buildTrackReportContext(answer.report) } : null;
  }
  if (source.kind === "keyword-analysis" && source.recordId > 0) {
    const answer = await listKeywordAnalyses();
    const record = answer.data.find((row) => String(row.id) === String(source.recordId));
    const context = record ? buildKeywordAnalysisContext(record) : undefined;
    return context ? { keywordAnalysis: context } : null;
  }
  return null;
}

export function useTopicDetail(topic: TopicItem) {
  const [detail, setDetail] = useState<TopicDetail | null>(null);
  const [context, setContext] = useState<TopicItem["analysisContext"] | null>(null);
  const { persistId } = topic;
  const ownContext = Boolean(topic.analysisContext.keywordAnalysis || topic.analysisContext.trackReport);

  useEffect(() => {
    if (persistId === undefined) return;
    let current = true;
    loadDetail(persistId)
      .then((loaded) => current && loaded && setDetail(loaded))
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [persistId]);

  // Read once per source: the topic object changes with every figure the list fills in.
  const latestTopic = useRef(topic);
  latestTopic.current = topic;
  const sourceKey = JSON.stringify(topic.source);
  useEffect(() => {
    if (ownContext) return;
    let current = true;
    sourceContext(latestTopic.current)
      .then((found) => current && found && setContext(found))
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [sourceKey, ownContext]);

  const onNoteRefreshed = useCallback((noteId: string, counts: PublishedNoteRow) => {
    const fresh = Object.fromEntries(Object.entries(counts).filter(([, value]) => typeof value === "number"));
    setDetail((shown) =>
      shown && { ...shown, publishedNotes: shown.publishedNotes.map((note) => (String(note.note_id) === noteId ? { ...note, ...fresh } : note)) },
    );
  }, []);

  const shownTopic = useMemo(() => (context && !ownContext ? { ...topic, analysisContext: context } : topic), [topic, context, ownContext]);
  return { topic: shownTopic, detail, onNoteRefreshed };
}
