// The topics of the chosen direction with their figures, and the active directions. Only the
// newest load's answer is shown; the hot-note counts that arrive after it fill in the list shown
// at that moment.
import { useCallback, useEffect, useRef, useState } from "react";

import {
  fetchKeywordHistory,
  listSelectionDirections,
  listSelectionTopics,
  type SelectionDirection,
  type TopicFilter,
} from "../../lib/xiaohongshu-api";
import { topicFromSelectionRecord } from "../topics/stored-topics";
import type { TopicItem } from "../topics/topic-item";
import { fetchHotNoteCounts, hotNoteKeywords, withBloggerCounts, withHotNoteCounts } from "./real-data";

/** "all", the topics without a direction, or one direction's id. */
export type DirectionFilter = "all" | "unassigned" | number;

export type Notify = (message: string, tone: "info" | "error") => void;

const topicFilter = (filter: DirectionFilter): TopicFilter =>
  filter === "all" ? {} : { directionId: filter === "unassigned" ? null : filter };

export interface TopicList {
  topics: TopicItem[];
  directions: SelectionDirection[];
  /** True until the first load has answered. */
  loading: boolean;
  reload(): Promise<void>;
}

export function useTopicList(isActive: boolean, filter: DirectionFilter, notify: Notify): TopicList {
  const [topics, setTopics] = useState<TopicItem[]>([]);
  const [directions, setDirections] = useState<SelectionDirection[]>([]);
  const [loading, setLoading] = useState(true);
  const newest = useRef(0);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const fillHotNotes = useCallback(async (shown: TopicItem[]) => {
    const keywords = hotNoteKeywords(shown);
    if (keywords.length === 0) return;
    const counts = await fetchHotNoteCounts(keywords);
    if (mounted.current) setTopics((list) => withHotNoteCounts(list, counts));
  }, []);

  const reload = useCallback(async () => {
    const load = ++newest.current;
    const [topicAnswer, directionAnswer, historyAnswer] = await Promise.all([
      listSelectionTopics(topicFilter(filter)).catch(() => null),
      listSelectionDirections().catch(() => null),
      fetchKeywordHistory().catch(() => null),
    ]);
    if (!mounted.current || load !== newest.current) return;
    let failed = !topicAnswer?.success;
    let list: TopicItem[] = [];
    try {
      list = withBloggerCounts(
        (topicAnswer?.success ? topicAnswer.topics : []).map((record) => topicFromSelectionRecord(record)),
        historyAnswer?.success ? historyAnswer.history : [],
      );
    } catch {
      failed = true;
    }
    setTopics(list);
    setDirections((directionAnswer?.directions ?? []).filter((direction) => (direction.status ?? "active") === "active"));
    setLoading(false);
    if (failed) notify("加载选题失败", "error");
    void fillHotNotes(list);
  }, [filter, notify, fillHotNotes]);

  useEffect(() => {
    if (isActive) void reload();
  }, [isActive, reload]);

  return { topics, directions, loading, reload };
}
