// What the notebook, the memo list and the reference list show for the service's kinds and states.
import type { NotebookNoteStatus, NotebookNoteType, NotebookRefKind } from "../lib/xiaohongshu-api";

export interface MemoTypeLabel {
  label: string;
  /** What belongs under this type, shown where a memo is written; none for the catch-all type. */
  hint?: string;
}

export const memoTypeLabels: Record<NotebookNoteType, MemoTypeLabel> = {
  preference: { label: "笔记偏好", hint: "语气 / 视角 / 风格 — 一直生效" },
  decision: { label: "关键决策", hint: "选了什么 / 否决了什么" },
  attempt: { label: "尝试过的版本", hint: "试过的开头 / 标题 / 段落" },
  observation: { label: "AI 观察", hint: "看出来的关键事实" },
  todo: { label: "待跟进", hint: "暂时放一放, 之后回来处理" },
  context: { label: "其他上下文" },
};

export const memoStatusLabels: Record<NotebookNoteStatus, string> = {
  open: "进行中",
  resolved: "已完成",
  discarded: "已否决",
};

export const referenceKindLabels: Record<NotebookRefKind, string> = {
  blogger: "参考博主",
  note: "参考笔记",
  "image-task": "AI 生图",
  "media-image": "媒体图",
  "selection-topic": "选题档案",
  "track-report": "赛道报告",
};

export type BlockSourceKind =
  | "selection-center"
  | "keyword-analysis"
  | "blogger-analysis"
  | "track-report"
  | "image-mcp"
  | "user-upload"
  | "reused"
  | "ai-chat"
  | "manual";

/** The chip a block shows when it carries no label of its own. */
export const blockSourceKindLabels: Record<BlockSourceKind, string> = {
  "selection-center": "选题中心",
  "keyword-analysis": "下拉词分析",
  "blogger-analysis": "博主分析",
  "track-report": "赛道报告",
  "image-mcp": "AI 图片生成",
  "user-upload": "用户上传",
  reused: "复用历史笔记",
  "ai-chat": "AI 协作",
  manual: "手动填写",
};
