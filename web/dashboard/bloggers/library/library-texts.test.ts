import { describe, expect, it } from "vitest";

import { batchAnalysisText, batchAnalysisToast, detailPath, lookedUpAgo, matrixPath } from "./library-texts";

const NOW = Date.parse("2025-06-10T12:00:00Z");
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

describe("lookedUpAgo", () => {
  it.each<[string, string | number | null | undefined, string]>([
    ["just now", NOW - 59_000, "刚刚"],
    ["a little in the future", NOW + 5 * MINUTE, "刚刚"],
    ["minutes", NOW - 59 * MINUTE, "59 分钟前"],
    ["hours", NOW - HOUR, "1 小时前"],
    ["a day less a minute", NOW - DAY + MINUTE, "23 小时前"],
    ["days", NOW - 29 * DAY, "29 天前"],
    ["months of 30 days", NOW - 65 * DAY, "2 个月前"],
    ["a date text", "2025-06-09T12:00:00Z", "1 天前"],
    ["text that is no time", "昨天", ""],
    ["nothing", undefined, ""],
  ])("%s", (_name, time, expected) => {
    expect(lookedUpAgo(time, NOW)).toBe(expected);
  });
});

describe("the batch handed to the AI", () => {
  it("asks about the number of bloggers sunk into the draft", () => {
    expect(batchAnalysisText(3)).toBe(
      "帮我分析这篇笔记沉淀的 3 位对标博主, 优先查本地已采集的画像 + 笔记缓存 (毫秒级出结果, 别去实时拉小红书), 看他们人设定位、内容主题、标题/开头/钩子上的共性套路, 给我 3 个针对这篇笔记可借鉴的具体方案, 分析完把结论沉淀到笔记备忘.",
    );
  });

  it.each<[boolean, string]>([
    [true, "已新建草稿 · 2 位博主已加入, AI 分析中"],
    [false, "已加入现有草稿 · 2 位博主, AI 分析中"],
  ])("a new draft %s", (isNew, expected) => {
    expect(batchAnalysisToast(isNew, 2)).toBe(expected);
  });
});

describe("routes built from ids", () => {
  it.each<[string, string, string]>([
    ["a plain id", detailPath("5f00a1"), "/dashboard/bloggers/5f00a1"],
    ["an id that would leave its segment", detailPath("../x?y#z"), "/dashboard/bloggers/..%2Fx%3Fy%23z"],
    ["the profile asked for", detailPath("5f00a1", true), "/dashboard/bloggers/5f00a1?autoAnalyze=1"],
    ["the matrix", matrixPath(["a1", "b&2"]), "/dashboard/bloggers/matrix?userIds=a1%2Cb%262"],
  ])("%s", (_name, path, expected) => {
    expect(path).toBe(expected);
  });
});
