// How the list of topics is grouped, ordered and summed up.
import type { TopicItem } from "../topics/topic-item";

export type TopicGroupStatus = "in_progress" | "draft" | "published" | "ignored";

export interface TopicGroup {
  status: TopicGroupStatus;
  title: string;
  topics: TopicItem[];
}

const GROUPS: [TopicGroupStatus, string][] = [
  ["in_progress", "进行中"],
  ["draft", "待启动"],
  ["published", "已发布"],
  ["ignored", "已忽略"],
];

const PRIORITY_RANK: Record<string, number> = { S: 0, A: 1, B: 2 };

const priorityRank = (topic: TopicItem) => PRIORITY_RANK[topic.evidence.priority ?? ""] ?? 3;

function createdTime(topic: TopicItem): number {
  const time = topic.sourceCreatedAt ? Date.parse(topic.sourceCreatedAt) : NaN;
  return Number.isFinite(time) ? time : 0;
}

/** Priority S, A, B, then the rest; within a priority the newer source first. */
export function compareTopics(a: TopicItem, b: TopicItem): number {
  return priorityRank(a) - priorityRank(b) || createdTime(b) - createdTime(a);
}

const groupOf = (topic: TopicItem): TopicGroupStatus | undefined => {
  const status = topic.status || "draft";
  return GROUPS.some(([known]) => known === status) ? (status as TopicGroupStatus) : undefined;
};

/** The groups that have topics, in their fixed order; a topic of an unknown status is not listed. */
export function groupTopics(topics: readonly TopicItem[]): TopicGroup[] {
  return GROUPS.map(([status, title]) => ({
    status,
    title,
    topics: topics.filter((topic) => groupOf(topic) === status).sort(compareTopics),
  })).filter((group) => group.topics.length > 0);
}

export function listSummary(groups: readonly TopicGroup[]): string {
  const topics = groups.flatMap((group) => group.topics);
  const analyses = new Set<string>();
  const reports = new Set<string>();
  for (const { source } of topics) {
    if (source.kind === "keyword-analysis") analyses.add(String(source.recordId));
    if (source.kind === "track-report") reports.add(String(source.reportId));
  }
  const origins = [analyses.size > 0 && `${analyses.size} 个关键词分析`, reports.size > 0 && `${reports.size} 份赛道报告`].filter(Boolean);
  const total = `共 ${topics.length} 个选题`;
  return origins.length > 0 ? `${total} · 来自 ${origins.join(" + ")}` : total;
}
