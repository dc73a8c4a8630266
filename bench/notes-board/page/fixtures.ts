// What the notes board benchmark's services answer, the same every run (a seeded generator): the
// own account with its notes, the library analysis, the radar's library notes, benchmark bloggers
// and their looked-up figures.
import { generator } from "../../support/seeded";

const TOPICS = ["通勤穿搭", "早餐食谱", "露营装备", "护肤步骤", "租房改造", "考研复习", "健身计划", "咖啡探店"];
const SHAPES = ["{t}｜一周不重样", "{t}新手必看的 5 个细节", "我的{t}清单", "{t}避坑指南", "平价{t}合集"];
const TAGS = ["穿搭", "通勤", "早八", "平价", "学生党", "上班族", "好物分享", "干货", "护肤", "露营", "早餐", "健身", "咖啡", "租房", "考研", "探店", "旅行", "美食"];
const T0 = Date.UTC(2026, 5, 15, 12);
const DAY = 86_400_000;

export const ME = "5f0000000000000000000001";

const hex = (prefix: string, i: number) => `${prefix}${i.toString(16).padStart(24 - prefix.length, "0")}`;

function counts(r: ReturnType<typeof generator>) {
  const likes = r.int(0, 6000);
  return { likes, collects: r.int(0, likes), comments: r.int(0, Math.ceil(likes / 5)), shares: r.int(0, 200) };
}

/** The own account's profile with `count` notes, newest first. */
export function profileAnswer(count: number, seed = 21) {
  const r = generator(seed);
  const feeds = Array.from({ length: count }, (_, i) => {
    const c = counts(r);
    return {
      id: hex("64c", i),
      noteId: hex("64c", i),
      title: r.pick(SHAPES).replace("{t}", r.pick(TOPICS)),
      cover: "",
      type: i % 7 === 0 ? "video" : "normal",
      ...c,
      tags: [r.pick(TAGS), r.pick(TAGS)],
      publishedAt: new Date(T0 - i * DAY / 2).toISOString(),
      xsecToken: `t${i}`,
    };
  });
  return {
    success: true,
    message: "获取成功",
    enrichedCount: 0,
    data: { userId: ME, nickname: "我的小店", redId: "95000001", avatar: "", ipLocation: "浙江", description: "国货护肤 · 真实测评", interactions: { follows: 321, fans: 12345, likes: 456789 }, noteCount: count, feeds },
  };
}

/** Library rows as the service sends them. */
function noteRows(count: number, prefix: string, r: ReturnType<typeof generator>) {
  return Array.from({ length: count }, (_, i) => {
    const c = counts(r);
    return {
      note_id: hex(prefix, i),
      title: r.pick(SHAPES).replace("{t}", r.pick(TOPICS)),
      like_count: c.likes,
      collect_count: c.collects,
      comment_count: c.comments,
      share_count: c.shares,
      content_type: i % 5 === 0 ? "video" : "image",
      tags: [r.pick(TAGS), r.pick(TAGS), r.pick(TAGS)].join(","),
      author_name: `博主${i % 40}`,
      author_fans: r.int(0, 80_000),
      published_at: new Date(T0 - i * 3_600_000).toISOString(),
      crawled_at: new Date(T0 - i * 3_000_000).toISOString(),
    };
  });
}

export function analysisAnswer(seed = 22) {
  const r = generator(seed);
  const top = noteRows(50, "64d", r).sort((a, b) => b.like_count - a.like_count);
  return {
    code: 0,
    data: {
      total_notes: 2000,
      total_likes: 3_456_789,
      total_collects: 1_234_567,
      total_comments: 234_567,
      top_notes: top,
      content_type_distribution: { image: 1600, video: 400 },
      top_tags: TAGS.map((tag, i) => ({ tag, count: 400 - i * 17 })),
    },
  };
}

export function radarAnswer(count: number, seed = 23) {
  const rows = noteRows(count, "64e", generator(seed));
  return { success: true, data: { items: rows, page: 1, page_size: count, total: count, total_pages: 1 } };
}

export function benchmarkAnswers(count = 12) {
  const bloggers = Array.from({ length: count }, (_, i) => ({
    userId: hex("5fb", i),
    nickname: `对标博主${i + 1}`,
    source: i % 2 === 0 ? "blogger-analysis" : "manual",
    reason: "通勤穿搭赛道头部",
    tags: ["穿搭", "通勤", "平价"],
    addedAt: new Date(T0 - i * 5 * DAY).toISOString(),
    profileSummary: { persona: "职场穿搭 · 成长期", contentPattern: "", topicDirection: "", dataBaseline: "", analyzedAt: new Date(T0 - i * 9 * DAY).toISOString() },
  }));
  const users = bloggers.map((blogger, i) => ({
    user_id: blogger.userId, nickname: blogger.nickname, avatar: "", red_id: "", description: "", ip_location: "上海",
    fans: 5000 + i * 3000, follows: 10, interactions: 20_000 + i * 1000, note_count: 50 + i, top_feeds: [], is_self: false, last_queried_at: "", queried_count: 1, tags: [],
  }));
  return { bloggers: { bloggers }, queried: { success: true, data: users, total: users.length } };
}
