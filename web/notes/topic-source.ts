// The key in a draft's `metadata.topic.source` names where the topic came from:
//   selection-topic:{topicId}
//   keyword-analysis:{recordId}:{field}:{index}
//   track-report:{reportId}:{field}:{index}
//   chat-session:{sessionId} (or chat-session:unknown)
import type { BlockSourceKind } from "./labels";

export type TopicSourceKind = Extract<BlockSourceKind, "manual" | "track-report" | "keyword-analysis" | "ai-chat" | "selection-center">;

export function sourceKindFromKey(key: string | null | undefined): TopicSourceKind {
  if (!key) return "manual";
  if (key.startsWith("track-report")) return "track-report";
  if (key.startsWith("keyword-analysis")) return "keyword-analysis";
  if (key.startsWith("chat-session") || key.startsWith("ai-chat")) return "ai-chat";
  if (key.startsWith("selection") || key.startsWith("topic")) return "selection-center";
  return "manual";
}

const KEYED = /^([\w-]+):([\s\S]*)$/;

/** The chip label for a key, or undefined for an empty key; the rest keeps its inner colons. */
export function sourceLabelFromKey(key: string | null | undefined): string | undefined {
  if (!key) return undefined;
  const match = KEYED.exec(key);
  if (!match) return key;
  const [, prefix, rest] = match;
  switch (prefix) {
    case "track-report":
      return `赛道报告 #${rest}`;
    case "keyword-analysis":
      return `下拉词分析 #${rest}`;
    case "chat-session":
      return `AI 协作 · 会话 #${rest}`;
    default:
      return `${prefix} #${rest}`;
  }
}
