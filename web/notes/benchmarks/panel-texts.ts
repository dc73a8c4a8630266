// Texts the benchmarks tab shows in more than one place.
export const UNAVAILABLE_TEXT = "xiaohongshu-mcp 未连接 · 对标库暂不可用";
export const ANALYSIS_SENT_TEXT = "已发给 AI 分析, 看左栏对话流";
export const SAVE_DRAFT_FIRST_TEXT = "先保存草稿再加对标";
