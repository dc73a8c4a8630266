import { describe, expect, it } from "vitest";

import type { SupplyStatsRow } from "../../lib/xiaohongshu-api";
import { buildTrackUserPrompt, TRACK_SYSTEM_PROMPT, type TrackPromptInput } from "./track-prompt";

const row = (fields: Partial<SupplyStatsRow>): SupplyStatsRow => ({
  keyword: "",
  note_count: 0,
  avg_likes: 0,
  avg_collects: 0,
  avg_comments: 0,
  avg_shares: 0,
  max_likes: 0,
  max_collects: 0,
  max_comments: 0,
  top_authors: "[]",
  top_tags: "[]",
  unique_author_count: 0,
  recent_7d_count: 0,
  top_account_ratio: 0,
  ...fields,
});

const FULL: TrackPromptInput = {
  keyword: "露营，徒步",
  merchantProfile: { subject: "户外装备小店", audience: "城市白领", monetization: "店铺成交" },
  demandAnalysis: {
    topKeywords: [
      { keyword: "露营装备", heatLevel: "高" },
      { keyword: "露营灯", heatLevel: "中" },
    ],
    taskClusters: [
      { name: "选装备", taskMainline: "第一次露营买什么", taskConstraint: "预算 500", buyerJourney: "consideration", blueOceanScore: 4, scores: { total: 21 } },
      { name: "找营地", taskMainline: "周末去哪", taskConstraint: "近郊" },
    ],
    audienceProfile: [{ type: "新手", percentage: 60, painPoint: "不会选", willingness: "high" }],
    businessIdeas: [{ priority: "S", direction: "装备清单", productForm: "PDF", targetAudience: "新手" }],
    trendSignals: [{ trend: "轻量化", businessMeaning: "小件热卖" }],
    risks: [{ type: "同质化", suggestion: "做个人体验" }],
  },
  supplyStats: [
    row({ keyword: "露营装备", note_count: 12, avg_likes: 340, avg_collects: 120, avg_comments: 18, avg_shares: 6, max_likes: 5200, max_collects: 2100, max_comments: 300, top_authors: '["阿山","小林"]', top_tags: "not json" }),
  ],
  topComments: [
    { keyword: "露营装备", comments: [{ content: "求链接".repeat(30), likes: 88 }, { content: "帐篷多重？", likes: 12 }] },
    { keyword: "露营灯", comments: [] },
  ],
  bloggers: [
    {
      nickname: "山野阿山",
      fans: 12000,
      interactions: 56000,
      description: "十年户外老炮".padEnd(120, "。"),
      ipLocation: "浙江",
      noteCount: 2,
      keywords: ["露营", "徒步"],
      topFeeds: [{ title: "一个人的周末露营，装备全清单来了，新手照着买不踩坑，收藏起来慢慢看", likes: 900, collects: 300, comments: 40, type: "normal" }],
    },
    { nickname: "u-2", fans: 0, interactions: 0, noteCount: 0, keywords: [], topFeeds: [] },
  ],
};

describe("the track analysis prompt", () => {
  it("writes every part line by line", () => {
    expect(buildTrackUserPrompt(FULL).split("\n")).toEqual([
      "赛道母词：露营，徒步",
      "",
      "=== 商家画像（运营者自身定位）===",
      "户外装备小店",
      "目标方向：城市白领",
      "变现锚点：店铺成交",
      "",
      "=== 需求侧数据（JTBD 分析结果）===",
      "",
      "高频词 TOP2：露营装备(高)、露营灯(中)",
      "",
      "任务族（2 个）：",
      "  1. 选装备｜第一次露营买什么｜约束=预算 500｜阶段=consideration｜蓝海=4｜总分=21",
      "  2. 找营地｜周末去哪｜约束=近郊｜阶段=未知｜蓝海=?｜总分=?",
      "",
      "人群画像（1 类）：",
      "  - 新手(60%)：痛点=不会选，付费=high，偏好=?",
      "",
      "商业方向（1 个）：",
      "  - [S] 装备清单(?)：PDF，目标=新手",
      "",
      "趋势信号（1 个）：",
      "  - 轻量化(?)：小件热卖",
      "",
      "风险预警：",
      "  - [?] 同质化：做个人体验",
      "",
      "=== 供给侧数据（小红书笔记采集统计）===",
      "",
      "关键词「露营装备」：12 篇笔记",
      "  平均：赞340 藏120 评18 转6",
      "  天花板：最高赞5200 最高藏2100 最高评300",
      "  Top作者：阿山、小林",
      "",
      "=== 用户声音（高赞评论摘要）===",
      "",
      "「露营装备」下的高赞评论：",
      `  - "${"求链接".repeat(30).slice(0, 80)}" (88赞)`,
      '  - "帐篷多重？" (12赞)',
      "",
      "=== 对标博主（2 个）===",
      "",
      "1. 山野阿山（粉丝12000，互动56000，笔记2篇，IP浙江）",
      `   简介：${"十年户外老炮".padEnd(100, "。")}`,
      "   关联关键词：露营、徒步",
      "   近期笔记流量（1 篇）：",
      "     - [normal] 一个人的周末露营，装备全清单来了，新手照着买不踩坑，收藏起来 | 赞900 藏300 评40",
      "",
      "2. u-2（粉丝0，互动0）",
    ]);
  });

  it("says so when there is no supply, and leaves out what is empty", () => {
    const prompt = buildTrackUserPrompt({ keyword: "露营", demandAnalysis: {}, supplyStats: [], topComments: [{ keyword: "露营", comments: [] }], merchantProfile: { valueProp: "只有模式" } });
    expect(prompt.split("\n")).toEqual(["赛道母词：露营", "", "=== 需求侧数据（JTBD 分析结果）===", "", "=== 供给侧数据（小红书笔记采集统计）===", "暂无供给数据"]);
  });

  it("asks for the report's JSON shape in a fenced block and nothing else", () => {
    const fenced = /```json\n([\s\S]*?)\n```/.exec(TRACK_SYSTEM_PROMPT);
    expect(Object.keys(JSON.parse(fenced![1]!))).toEqual(["opportunities", "supplyInsight", "competitorInsight", "recommendation", "actionPlan"]);
    expect(TRACK_SYSTEM_PROMPT.endsWith("只返回 JSON，不要有任何额外说明文字。")).toBe(true);
  });
});
