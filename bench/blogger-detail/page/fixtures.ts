// What the blogger detail benchmark's services answer, the same every run (a seeded generator):
// one blogger with `count` enriched notes, 12 weekly like snapshots per note, 12 weekly account
// snapshots, CES rows for every note, keyword links and a stored AI profile.
import { generator } from "../../support/seeded";

const TOPICS = ["通勤穿搭", "早餐食谱", "露营装备", "护肤步骤", "租房改造", "考研复习", "健身计划", "咖啡探店"];
const SHAPES = ["{t}｜一周不重样", "{t}新手必看的 5 个细节", "我的{t}清单", "{t}避坑指南", "平价{t}合集"];
const TAGS = ["穿搭", "通勤", "早八", "平价", "学生党", "上班族", "好物分享", "干货", "护肤", "露营", "早餐", "健身"];
const ARCHETYPES = ["爆款", "潜力款", "稳定款", "暗坑款", "流量不足款"] as const;
const TIERS = ["S", "A", "B", "C", "C"] as const;
const T0 = Date.UTC(2026, 5, 15, 12);
const DAY = 86_400_000;
export const WEEKS = 12;

export const BLOGGER = "5f00000000000000000000bd";

const hex = (prefix: string, i: number) => `${prefix}${i.toString(16).padStart(24 - prefix.length, "0")}`;
const week = (i: number) => `2026-W${String(i + 1).padStart(2, "0")}`;
const envelope = (data: unknown, style: "success" | "code" = "success") => (style === "success" ? { success: true, message: "", data } : { code: 0, message: "", data });

export function detailAnswers(count: number, seed = 31) {
  const r = generator(seed);
  const feeds = Array.from({ length: count }, (_, i) => {
    const likes = r.int(50, 6000);
    return {
      id: hex("66a", i),
      noteId: hex("66a", i),
      title: r.pick(SHAPES).replace("{t}", r.pick(TOPICS)),
      cover: "",
      type: i % 6 === 0 ? "video" : "normal",
      likes,
      collects: r.int(1, likes),
      comments: r.int(1, Math.ceil(likes / 5)),
      shares: r.int(0, 200),
      tags: [r.pick(TAGS), r.pick(TAGS)],
      publishedAt: new Date(T0 - i * DAY).toISOString(),
      xsecToken: `t${i}`,
    };
  });
  const feedSnapshots = Object.fromEntries(
    feeds.map((feed) => [feed.id, Array.from({ length: WEEKS }, (_, w) => ({ week_key: week(w), like_count: Math.round(feed.likes * (0.4 + (0.6 * (w + 1)) / WEEKS)) }))]),
  );
  const ces = feeds.map((feed, i) => {
    const kind = r.int(0, ARCHETYPES.length - 1);
    return { note_id: feed.id, user_id: BLOGGER, ces_tier: TIERS[kind], archetype: ARCHETYPES[kind], ces_total: feed.likes + feed.collects + 4 * (feed.comments + feed.shares) + i };
  });
  const profile = {
    positioning: "职场女生的通勤穿搭参考",
    contentDirections: ["通勤穿搭", "小个子显高", "一衣多穿"],
    topicStrategy: { mainThemes: ["通勤穿搭", "一衣多穿"], topicPatterns: "场景 + 单品公式", bestPerformingTheme: "一衣多穿" },
    titleFormulas: [
      { pattern: "数字+主题", examples: ["3 套通勤公式"], effectiveness: "high" },
      { pattern: "身份共鸣", examples: ["158 小个子看过来"], effectiveness: "medium" },
    ],
    visualStyle: { coverStyle: "全身镜前对比", contentMix: "图文七成", imageStrategy: "实拍 + 标注" },
    strengthPoints: ["场景具体", "封面统一"],
    weakPoints: ["评论区互动少"],
    audienceProfile: "一线城市 25-30 岁职场女性",
    accountStatus: { stage: "成长期", healthSignal: "收藏率高于基准", growthAdvice: "固定每周三更新" },
    competitiveEdge: "一衣多穿的系列化",
    operationalTakeaways: { applicableStrategies: ["系列化选题"], contentGaps: ["缺少预算向内容"], keyDifferences: "对方人群更年轻", suggestedAction: "先做一篇一衣多穿" },
  };
  return {
    profile: {
      ...envelope({ userId: BLOGGER, nickname: "穿搭阿秋", redId: "95005678", avatar: "", ipLocation: "杭州", description: "通勤穿搭 · 小个子", interactions: { follows: 120, fans: 52_000, likes: 300_000 }, noteCount: count, feeds }),
      enrichedCount: 0,
    },
    snapshots: { ...envelope(Array.from({ length: WEEKS }, (_, w) => ({ week_key: week(w), fans: 40_000 + w * 900, interactions: 250_000 + w * 4000 }))), total: WEEKS },
    feedSnapshots: envelope(feedSnapshots),
    ces: envelope(ces, "code"),
    keywords: envelope({ user_id: BLOGGER, keywords: TOPICS.map((keyword, i) => ({ keyword, match_count: 20 - i })) }, "code"),
    stored: envelope({ user_id: BLOGGER, nickname: "穿搭阿秋", profile: JSON.stringify(profile), analyzed_at: new Date(T0 - 3 * DAY).toISOString(), note_count_at_analysis: count - 10 }, "code"),
  };
}
