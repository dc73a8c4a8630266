// "开草稿": the draft a topic becomes, the change the user confirms first, and the steps after the
// yes: create, bind to the stored topic, and open it in the drafts plugin.
import { errorText } from "../../lib/error-text";
import { toast } from "../../lib/dialogs";
import { bindDraftToTopic, createDraft, type DraftBody } from "../../lib/xiaohongshu-api";
import { trimTitle } from "../trim-title";
import type { TopicItem } from "../topics/topic-item";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import type { CommitChange } from "./commit-change";
import type { Notify } from "./use-topic-list";

const TITLE_LIMIT = 20;

export function draftReason(topic: TopicItem): string {
  return topic.subtitle ? `${topic.title} — ${topic.subtitle}` : topic.title;
}

export function strategyLine({ content, demand }: TopicItem): string {
  const { funnel, actionSteps } = content;
  if (funnel && (funnel.hook || funnel.nurture || funnel.convert)) {
    return `Hook: ${funnel.hook ?? ""} → 培育: ${funnel.nurture ?? ""} → 转化: ${funnel.convert ?? ""}`;
  }
  if (actionSteps && actionSteps.length > 0) return actionSteps.map((step) => step.step).join(" → ");
  if (demand.painPoint) return `切入痛点：${demand.painPoint}`;
  return "";
}

const KEYWORD_PARTS: Record<string, string> = { titleIdeas: "标题选题", businessIdeas: "商业方向" };
const TRACK_PARTS: Record<string, string> = { contentDirection: "内容方向", actionPlan: "行动步骤" };

export function sourceSummary({ source }: TopicItem): string {
  switch (source.kind) {
    case "keyword-analysis":
      return `来自关键词「${source.keyword}」的分析报告 · ${KEYWORD_PARTS[source.field] ?? "JTBD 任务族"} · 第 ${source.index + 1} 项`;
    case "track-report":
      return `来自赛道报告「${source.reportTitle}」· ${TRACK_PARTS[source.field] ?? "机会点"} · 第 ${source.index + 1} 项`;
    case "manual":
      return "用户手动新建";
  }
}

export function aiNotesOf(topic: TopicItem, withSourceSummary = true): string {
  return JSON.stringify({
    demand: topic.demand,
    business: topic.business,
    evidence: topic.evidence,
    funnel: topic.content.funnel,
    actionSteps: topic.content.actionSteps,
    track_report: topic.analysisContext.trackReport,
    ...(withSourceSummary && { source_summary: sourceSummary(topic) }),
  });
}

export interface DraftPlan {
  change: CommitChange;
  body: DraftBody;
}

// The immersive launcher opens a stored topic without the source summary (the draft's topic
// source already names it).
export function planTopicDraft(topic: TopicItem, { withSourceSummary = true } = {}): DraftPlan {
  const suggestion = (topic.content.titleSuggestion ?? "").trim();
  const { trimmed: title, wasTrimmed } = trimTitle(suggestion, TITLE_LIMIT);
  const strategy = strategyLine(topic);
  const keywords = topic.content.keywords ?? [];
  const lines = [title ? `标题: ${title}` : "标题: (空, 之后再填)"];
  if (wasTrimmed) {
    lines.push(`⚠️ AI 给的标题 ${Array.from(suggestion).length} 字, 已修剪到 ${Array.from(title).length} 字 (小红书 20 字限制), 进入草稿后可手动调整`);
  }
  lines.push(`附带选题来源 · 关键词 ${keywords.length} · ${strategy || "无策略"} · AI 4 维上下文`);
  const rationale = strategy || `从「${topic.title}」选题创建草稿`;
  const stored = topic.persistId !== undefined;
  return {
    change: {
      kind: "create",
      target: { entity: "draft" },
      after: lines.join("\n"),
      rationale,
      source: {
        kind: "selection-center",
        label: stored ? `选题档案 #${topic.persistId} · ${topic.title}` : `选题中心 · ${topic.title}`,
        sourceId: topic.persistId,
      },
    },
    body: {
      title,
      content: "",
      images: [],
      tags: [],
      metadata: {
        topic: { reason: draftReason(topic), source: topic.sourceKey },
        keywords,
        rationale,
        ai_notes: aiNotesOf(topic, withSourceSummary),
        benchmarks: {},
      },
    },
  };
}

export interface TopicDraftHooks {
  askCommit(change: CommitChange): Promise<boolean>;
  notify: Notify;
  /** Told once the user said yes, as the draft starts being created. */
  onConfirmed?: () => void;
}

/** True once the draft is created and handed to the drafts plugin. */
export async function openTopicAsDraft(topic: TopicItem, { askCommit, notify, onConfirmed }: TopicDraftHooks): Promise<boolean> {
  const { change, body } = planTopicDraft(topic);
  if (!(await askCommit(change))) return false;
  onConfirmed?.();
  try {
    const answer = await createDraft(body);
    if (!answer.success) {
      notify(answer.message || "创建草稿失败", "error");
      return false;
    }
    const draftId = answer.data.id;
    if (topic.persistId !== undefined) void bindDraftToTopic(topic.persistId, Number(draftId)).catch(() => {});
    const layout = useWorkspaceLayoutStore.getState();
    layout.setPendingDraftId(String(draftId));
    layout.open("xhs-drafts");
    // Page-wide: the drafts plugin takes this panel's place at once.
    toast.success("已开为草稿 · 选题 / 关键词 / 策略 / AI 上下文 已同步");
    return true;
  } catch (error) {
    notify(`创建草稿失败：${errorText(error)}`, "error");
    return false;
  }
}
