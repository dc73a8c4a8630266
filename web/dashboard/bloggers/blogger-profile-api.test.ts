import { describe, expect, it } from "vitest";

import { buildBloggerProfileUserPrompt, isBlankProfile, readBloggerProfileAnalysis, type AnalysisNote, type BloggerProfileInput } from "./blogger-profile-api";

const note = (fields: Partial<AnalysisNote>): AnalysisNote => ({
  title: "标题", contentType: "normal", likeCount: 0, collectCount: 0, commentCount: 0, shareCount: 0, tags: "[]", description: "", ...fields,
});

const LONG = "一二三四五六七八九十".repeat(13);

const BLOGGER: BloggerProfileInput = {
  nickname: "收纳小鹿",
  bio: "小户型收纳",
  ipLocation: "上海",
  fans: 52000,
  interactions: 300000,
  matchedKeywords: ["收纳", "租房改造"],
  notes: [
    note({ title: "5 个收纳神器", contentType: "video", likeCount: 1200, collectCount: 300, commentCount: 40, shareCount: 12, tags: '["收纳","好物"]', description: LONG }),
    note({ title: "出租屋改造", likeCount: 80, tags: "{broken", description: "十个字以内的正文" }),
    note({ title: "<b>粗</b>", tags: "[]", description: "恰好十一个字的正文内容" }),
  ],
};

const NOTE_LINES = [
  "# 笔记数据 (3 篇)",
  "",
  "1. [视频] 5 个收纳神器 | 赞1200 藏300 评40 转12 #收纳 #好物",
  `   正文摘要: ${LONG.slice(0, 120)}...`,
  "2. [图文] 出租屋改造 | 赞80 藏0 评0 转0",
  "3. [图文] <b>粗</b> | 赞0 藏0 评0 转0",
  "   正文摘要: 恰好十一个字的正文内容...",
];

describe("the blogger profile's user prompt", () => {
  it("writes the blogger and the notes line by line", () => {
    expect(buildBloggerProfileUserPrompt(BLOGGER, 0).split("\n")).toEqual([
      "# 博主基础信息",
      "昵称: 收纳小鹿",
      "简介: 小户型收纳",
      "IP属地: 上海",
      "粉丝数: 52000",
      "总互动: 300000",
      "关联关键词: 收纳、租房改造",
      "",
      ...NOTE_LINES,
    ]);
  });

  it("leads with the set fields of the operating profile and ends with the covers", () => {
    const input = { ...BLOGGER, myProfile: { subject: "家居小店", valueProp: "平价", proofPoints: "复购高", audience: " " } };
    const lines = buildBloggerProfileUserPrompt(input, 3).split("\n");
    expect(lines.slice(0, 5)).toEqual(["# 我的运营画像", "经营主体: 家居小店", "核心卖点: 平价", "经验沉淀: 复购高", ""]);
    expect(lines.slice(-3, -1)).toEqual(["", "# 封面图片 (3 张，按互动量排序的 TOP 爆款封面)"]);
    expect(lines.at(-1)).toContain("文字图/无文字图/拼图/纯文字");
  });

  it("leaves out what the blogger does not have, and an empty operating profile", () => {
    const input = { nickname: "新人", notes: [], matchedKeywords: [], fans: 0, myProfile: { subject: "" } };
    expect(buildBloggerProfileUserPrompt(input, 0).split("\n")).toEqual(["# 博主基础信息", "昵称: 新人", "", "# 笔记数据 (0 篇)", ""]);
  });
});

describe("reading a stored profile", () => {
  it.each([
    ["a text that does not parse", "{\"positioning\": "],
    ["a list", "[1,2]"],
    ["nothing", null],
    ["an empty text", ""],
  ])("counts %s as missing", (_case, stored) => {
    expect(readBloggerProfileAnalysis(stored)).toBeNull();
  });

  it("puts every field in its form, whatever the model wrote", () => {
    const profile = readBloggerProfileAnalysis(
      JSON.stringify({ positioning: "定位", contentDirections: "不是列表", titleFormulas: [{ pattern: "数字+主题", effectiveness: "HIGH", examples: ["5 个"] }, { effectiveness: "high" }, { pattern: "痛点", effectiveness: "很好" }], strengthPoints: [1, "好", " "], accountStatus: "成长期" }),
    );
    expect(profile).toMatchObject({
      positioning: "定位",
      contentDirections: ["不是列表"],
      titleFormulas: [
        { pattern: "数字+主题", examples: ["5 个"], effectiveness: "high" },
        { pattern: "痛点", examples: [], effectiveness: "low" },
      ],
      strengthPoints: ["好"],
      weakPoints: [],
      accountStatus: { stage: "", healthSignal: "", growthAdvice: "" },
      operationalTakeaways: { applicableStrategies: [], contentGaps: [], keyDifferences: "", suggestedAction: "" },
    });
  });
});

describe("a profile that says nothing", () => {
  it.each([
    ["what the cloud could not read", { _parseError: true, strategy: "原文" }, true],
    ["empty fields and formulas without a pattern", { positioning: " ", contentDirections: [], titleFormulas: [{ effectiveness: "high" }] }, true],
    ["a single main theme", { topicStrategy: { mainThemes: ["收纳"] } }, false],
    ["a suggested action alone", { operationalTakeaways: { suggestedAction: "先周更" } }, false],
  ])("%s → blank: %s", (_case, answer, blank) => {
    expect(isBlankProfile(readBloggerProfileAnalysis(answer)!)).toBe(blank);
  });
});
