import { describe, expect, it } from "vitest";

import { computeBenchmarkMetrics } from "./benchmark-metrics";
import { comparisonKeyword } from "./comparison-analysis";
import { buildComparisonUserPrompt, COMPARISON_SYSTEM_PROMPT, comparisonBlogger } from "./comparison-prompt";
import type { MatrixSlot } from "./matrix-slot";

const feeds = [
  { id: "n1", title: "通勤穿搭一周不重样", type: "normal", likes: 800, collects: 300, comments: 40, shares: 10, tags: ["穿搭", "通勤"] },
  { id: "n2", title: "小个子显高", type: "video", likes: 1200, collects: 20, comments: 5, shares: 1, tags: [] },
  { id: "n3", title: "平价好物", type: "normal", likes: 100, collects: 10, comments: 2, shares: 0, tags: "[不是JSON" as unknown as string[] },
];

const slot = (fields: Partial<MatrixSlot>): MatrixSlot => ({
  userId: "u1",
  nickname: "小鹿",
  avatar: "",
  ipLocation: "",
  fans: 20_000,
  follows: 10,
  interactions: 90_000,
  feeds: [],
  keywords: [],
  positioning: "",
  snapshots: [],
  metrics: computeBenchmarkMetrics(fields.feeds ?? [], fields.fans ?? 20_000),
  ...fields,
});

const full = slot({ ipLocation: "上海", feeds, positioning: "职场通勤穿搭", keywords: [{ keyword: "通勤", match_count: 3 }, { keyword: "显瘦", match_count: 1 }] });
const bare = slot({ userId: "u2", nickname: "阿山", fans: 0 });

const BLOGGER_LINES = [
  "# 对标博主数据（2 个）",
  "",
  "## 博主1: 小鹿",
  "IP属地: 上海",
  "粉丝: 20000 | 互动率: 4.15% | 收藏/赞比: 0.16",
  "爆文率: 66.7% | 图文:视频 = 2:1",
  "篇均: 赞700 藏110 评16 转4",
  "总笔记: 3 篇",
  "AI定位: 职场通勤穿搭",
  "关联关键词: 通勤(×3)、显瘦(×1)",
  "TOP3笔记:",
  "  - [图文] 通勤穿搭一周不重样 | 赞800 藏300 评40 转10 #穿搭 #通勤",
  "  - [视频] 小个子显高 | 赞1200 藏20 评5 转1",
  "  - [图文] 平价好物 | 赞100 藏10 评2 转0",
  "",
  "## 博主2: 阿山",
  "粉丝: 0 | 互动率: 0% | 收藏/赞比: 0",
  "爆文率: 0% | 图文:视频 = 0:0",
  "篇均: 赞0 藏0 评0 转0",
  "总笔记: 0 篇",
  "TOP0笔记:",
  "",
];

describe("the comparison user prompt", () => {
  it.each([
    ["without a profile", undefined, BLOGGER_LINES],
    ["with an empty profile", { subject: " ", keywords: "" }, BLOGGER_LINES],
    [
      "with the set fields of the profile first",
      { subject: "通勤女装店", audience: "25-35 岁白领", contentStyle: "真人上身", keywords: "通勤穿搭" },
      ["# 我的运营画像", "经营主体: 通勤女装店", "目标受众: 25-35 岁白领", "内容风格: 真人上身", "核心关键词: 通勤穿搭", "", ...BLOGGER_LINES],
    ],
    [
      "with every field in its order",
      { keywords: "6", contentStyle: "5", monetization: "4", valueProp: "3", audience: "2", subject: "1" },
      ["# 我的运营画像", "经营主体: 1", "目标受众: 2", "核心卖点: 3", "变现路径: 4", "内容风格: 5", "核心关键词: 6", "", ...BLOGGER_LINES],
    ],
  ])("%s", (_case, profile, lines) => {
    expect(buildComparisonUserPrompt([comparisonBlogger(full), comparisonBlogger(bare)], profile).split("\n")).toEqual(lines);
  });
});

describe("comparisonBlogger", () => {
  it("sends the five best notes by likes + 2 × collects with their tags as JSON text", () => {
    const many = Array.from({ length: 7 }, (_, index) => ({ id: `m${index}`, title: `第${index}篇`, likes: index * 100, collects: 0, tags: [`标签${index}`] }));
    const blogger = comparisonBlogger(slot({ feeds: many }));
    expect(blogger.totalNotes).toBe(7);
    expect(blogger.topNotes.map((note) => note.title)).toEqual(["第6篇", "第5篇", "第4篇", "第3篇", "第2篇"]);
    expect(blogger.topNotes[0]).toEqual({ title: "第6篇", type: "", likes: 600, collects: 0, comments: 0, shares: 0, tags: '["标签6"]' });
  });

  it("names the comparison after the nicknames joined by vs", () => {
    expect(comparisonKeyword([{ nickname: "小鹿" }, { nickname: "阿山" }, { nickname: "丙" }])).toBe("对标对比-小鹿vs阿山vs丙");
  });
});

describe("the comparison system prompt", () => {
  it.each(["内容结构", "封面风格", "标题公式", "红海", "蓝海", "变现路径", "3%", "8%", "0.3", "0.1", "500", "20%", "0.5%", "2%", "互动力", "干货度", "爆发力", "成长性", "更新力", '"radarDimensions"', '"learnFrom"'])(
    "covers %s",
    (part) => {
      expect(COMPARISON_SYSTEM_PROMPT).toContain(part);
    },
  );

  it("ends by asking for the JSON alone", () => {
    expect(COMPARISON_SYSTEM_PROMPT.endsWith("只返回 JSON，不要有任何额外说明文字。")).toBe(true);
  });
});
