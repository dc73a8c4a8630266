// What a topic row says about a topic: where it came from and its figures.
import type { TopicItem, TopicSource } from "../topics/topic-item";

const KEYWORD_FIELDS: Record<string, string> = {
  titleIdeas: "📝 标题选题",
  businessIdeas: "💼 商业方向",
  taskClusters: "🎯 JTBD",
};

const TRACK_FIELDS: Record<string, string> = {
  contentDirection: "🧭 赛道方向",
  actionPlan: "📋 行动步骤",
  opportunities: "🎲 机会点",
};

export function sourceBadge(source: TopicSource): string {
  switch (source.kind) {
    case "keyword-analysis":
      return KEYWORD_FIELDS[source.field] ?? `📄 ${source.field}`;
    case "track-report":
      return TRACK_FIELDS[source.field] ?? `📊 ${source.field}`;
    case "manual":
      return "✏️ 手动";
  }
}

export function sourceOrigin(source: TopicSource): string | undefined {
  switch (source.kind) {
    case "keyword-analysis":
      return source.keyword.includes("+") ? "组合分析" : source.keyword;
    case "track-report":
      return "赛道报告";
    case "manual":
      return undefined;
  }
}

const positive = (value: number | undefined): value is number => typeof value === "number" && value > 0;

export function topicFigures({ evidence }: Pick<TopicItem, "evidence">): string[] {
  const { scores, audiencePct, realData } = evidence;
  const figures: string[] = [];
  const hasTotal = typeof scores?.total === "number";
  if (hasTotal) figures.push(`5维 ${scores.total}/50`);
  if (typeof audiencePct === "number") figures.push(`人群 ${audiencePct}%`);
  if (!hasTotal && scores?.blueOcean !== undefined) figures.push(`蓝海 ${scores.blueOcean}`);
  if (positive(realData?.bloggerCount)) figures.push(`真博主 ${realData.bloggerCount}`);
  if (positive(realData?.hotNoteCount)) figures.push(`爆款 ${realData.hotNoteCount}`);
  return figures;
}
