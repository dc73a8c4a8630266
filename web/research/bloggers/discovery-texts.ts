// The choices of blogger discovery and the texts built from them.
import type { BloggerPipelineOptions, BloggerPipelineProgress } from "./blogger-pipeline";

export const SORT_CHOICES = ["综合", "最新", "最多点赞", "最多评论", "最多收藏"] as const;
export const NOTE_TYPE_CHOICES = ["不限", "图文", "视频"] as const;
export const TIME_RANGE_CHOICES = ["不限", "一天内", "一周内", "半年内"] as const;
export const ENRICH_LIMIT_CHOICES = [5, 10, 20, 30, 50] as const;
/** 50 notes per blogger stands for all of them. */
export const ALL_NOTES_LIMIT = 50;
export const MIN_NOTE_COUNT = 1;
export const MAX_NOTE_COUNT = 20;

export interface DiscoveryChoices {
  sort: (typeof SORT_CHOICES)[number];
  noteType: (typeof NOTE_TYPE_CHOICES)[number];
  timeRange: (typeof TIME_RANGE_CHOICES)[number];
  noteCount: number;
  enrichLimit: (typeof ENRICH_LIMIT_CHOICES)[number];
}

export const DEFAULT_CHOICES: DiscoveryChoices = { sort: "最多点赞", noteType: "不限", timeRange: "半年内", noteCount: 10, enrichLimit: 30 };

export const enrichLimitLabel = (limit: number) => (limit === ALL_NOTES_LIMIT ? "全部" : String(limit));

/** A typed note count kept within 1–20; anything that is not a number gives the default. */
export function clampNoteCount(value: unknown): number {
  if (typeof value === "string" && value.trim() === "") return DEFAULT_CHOICES.noteCount;
  const number = Math.round(Number(value));
  if (!Number.isFinite(number)) return DEFAULT_CHOICES.noteCount;
  return Math.min(MAX_NOTE_COUNT, Math.max(MIN_NOTE_COUNT, number));
}

export function pipelineOptionsOf(choices: DiscoveryChoices): BloggerPipelineOptions {
  const options: BloggerPipelineOptions = {
    sort: choices.sort,
    timeRange: choices.timeRange,
    noteCount: choices.noteCount,
    enrichLimit: choices.enrichLimit,
  };
  if (choices.noteType !== "不限") options.noteType = choices.noteType;
  return options;
}

export function choicesSummary({ sort, noteType, timeRange, noteCount, enrichLimit }: DiscoveryChoices): string {
  const range = timeRange === "不限" ? "" : timeRange;
  const type = noteType === "不限" ? "" : ` · ${noteType}`;
  const perBlogger = enrichLimit === ALL_NOTES_LIMIT ? "全部" : ` ${enrichLimit} 篇`;
  return `搜索${range}${type} · ${sort}排序 · 取前 ${noteCount} 条 · 博主各拉${perBlogger}`;
}

export const startLabel = (noteCount: number) => `开始采集 (${noteCount} 笔记 → 博主)`;

const PHASE_LABELS: Record<BloggerPipelineProgress["phase"], string> = {
  searching: "正在搜索笔记",
  aggregating: "正在聚合博主",
  enriching: "正在采集博主笔记",
  done: "已完成",
  failed: "采集失败",
};

export const phaseLabel = (progress: BloggerPipelineProgress | null) => (progress ? PHASE_LABELS[progress.phase] : "准备中");

/** The detail beside the phase label, or none. */
export function progressDetail(progress: BloggerPipelineProgress | null): string {
  switch (progress?.phase) {
    case "enriching":
      return `博主 ${progress.currentBlogger ?? 0}/${progress.bloggerCount ?? 0} · ${progress.currentBloggerLabel ?? ""}`;
    case "searching":
      return progress.noteCount !== undefined ? `已采 ${progress.noteCount} 条笔记` : "";
    case "aggregating":
      return progress.bloggerCount !== undefined ? `聚合出 ${progress.bloggerCount} 个博主` : "";
    default:
      return "";
  }
}

export const benchmarkReason = (keyword: string, matchCount: number) => `对标博主发现 · 关键词"${keyword}"命中 ${matchCount} 次`;

export const deleteKeywordQuestion = (keyword: string) => `删除 "${keyword}" 的全部博主关联?`;

/** Three to six minutes a keyword, run one after another. */
export const batchStartLabel = (seedCount: number) => `一键采集 (串行,约 ${3 * seedCount}-${6 * seedCount} 分钟)`;

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** 刚刚, {n}分钟前, {n}小时前, {n}天前, {n}个月前 (months of 30 days); empty for a time it cannot read. */
export function relativeTime(value: string | number | Date, now: number): string {
  const time = new Date(value).getTime();
  if (Number.isNaN(time)) return "";
  const elapsed = Math.max(0, now - time);
  if (elapsed < MINUTE) return "刚刚";
  if (elapsed < HOUR) return `${Math.floor(elapsed / MINUTE)}分钟前`;
  if (elapsed < DAY) return `${Math.floor(elapsed / HOUR)}小时前`;
  if (elapsed < 30 * DAY) return `${Math.floor(elapsed / DAY)}天前`;
  return `${Math.floor(elapsed / (30 * DAY))}个月前`;
}

/** Counts as the platform writes them: 9999, 1.2w, 10w+ stays as given when it is text. */
export function compactCount(value: unknown): string {
  if (typeof value === "string" && value.trim() !== "" && !Number.isFinite(Number(value))) return value.trim();
  const number = Number(value);
  if (!Number.isFinite(number) || number <= 0) return "0";
  if (number < 10_000) return String(Math.round(number));
  return `${(number / 10_000).toFixed(1).replace(/\.0$/, "")}w`;
}
