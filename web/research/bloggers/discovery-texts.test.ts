import { describe, expect, it } from "vitest";

import type { BloggerPipelineProgress } from "./blogger-pipeline";
import {
  batchStartLabel,
  choicesSummary,
  clampNoteCount,
  compactCount,
  DEFAULT_CHOICES,
  type DiscoveryChoices,
  phaseLabel,
  pipelineOptionsOf,
  progressDetail,
  relativeTime,
} from "./discovery-texts";

describe("choicesSummary", () => {
  it.each<[Partial<DiscoveryChoices>, string]>([
    [{}, "搜索半年内 · 最多点赞排序 · 取前 10 条 · 博主各拉 30 篇"],
    [{ timeRange: "不限", noteType: "视频", sort: "最新", noteCount: 3, enrichLimit: 5 }, "搜索 · 视频 · 最新排序 · 取前 3 条 · 博主各拉 5 篇"],
    [{ timeRange: "一周内", noteType: "图文", enrichLimit: 50 }, "搜索一周内 · 图文 · 最多点赞排序 · 取前 10 条 · 博主各拉全部"],
  ])("%o", (changed, expected) => {
    expect(choicesSummary({ ...DEFAULT_CHOICES, ...changed })).toBe(expected);
  });
});

describe("pipelineOptionsOf", () => {
  it.each<[DiscoveryChoices["noteType"], string | undefined]>([
    ["不限", undefined],
    ["视频", "视频"],
  ])("note type %s is sent as %s", (noteType, expected) => {
    expect(pipelineOptionsOf({ ...DEFAULT_CHOICES, noteType }).noteType).toBe(expected);
  });
});

describe("clampNoteCount", () => {
  it.each<[unknown, number]>([
    ["0", 1],
    ["7", 7],
    ["21", 20],
    ["3.6", 4],
    ["", 10],
    ["abc", 10],
  ])("%o gives %d", (typed, expected) => {
    expect(clampNoteCount(typed)).toBe(expected);
  });
});

describe("progress texts", () => {
  it.each<[BloggerPipelineProgress | null, string, string]>([
    [null, "准备中", ""],
    [{ phase: "searching", keyword: "k" }, "正在搜索笔记", ""],
    [{ phase: "searching", keyword: "k", noteCount: 12 }, "正在搜索笔记", "已采 12 条笔记"],
    [{ phase: "aggregating", keyword: "k", noteCount: 12 }, "正在聚合博主", ""],
    [{ phase: "aggregating", keyword: "k", noteCount: 12, bloggerCount: 4 }, "正在聚合博主", "聚合出 4 个博主"],
    [{ phase: "enriching", keyword: "k", bloggerCount: 4, currentBlogger: 2, currentBloggerLabel: "小鹿" }, "正在采集博主笔记", "博主 2/4 · 小鹿"],
    [{ phase: "done", keyword: "k", bloggerCount: 4 }, "已完成", ""],
    [{ phase: "failed", keyword: "k", error: "boom" }, "采集失败", ""],
  ])("%o", (progress, label, detail) => {
    expect([phaseLabel(progress), progressDetail(progress)]).toEqual([label, detail]);
  });
});

describe("relativeTime", () => {
  const now = Date.UTC(2025, 5, 1, 12);
  const ago = (ms: number) => new Date(now - ms).toISOString();
  it.each<[string, string]>([
    [ago(30_000), "刚刚"],
    [ago(-5_000), "刚刚"],
    [ago(5 * 60_000), "5分钟前"],
    [ago(3 * 3_600_000), "3小时前"],
    [ago(29 * 86_400_000), "29天前"],
    [ago(65 * 86_400_000), "2个月前"],
    ["不是时间", ""],
  ])("%s → %s", (value, expected) => {
    expect(relativeTime(value, now)).toBe(expected);
  });
});

describe("compactCount", () => {
  it.each<[unknown, string]>([
    [9999, "9999"],
    [12_345, "1.2w"],
    [20_000, "2w"],
    ["1.5万", "1.5万"],
    ["88", "88"],
    [undefined, "0"],
  ])("%o → %s", (value, expected) => {
    expect(compactCount(value)).toBe(expected);
  });
});

it.each([
  [1, "一键采集 (串行,约 3-6 分钟)"],
  [3, "一键采集 (串行,约 9-18 分钟)"],
])("batchStartLabel(%d)", (count, expected) => {
  expect(batchStartLabel(count)).toBe(expected);
});
