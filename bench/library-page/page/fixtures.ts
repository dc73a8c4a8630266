// The library the benchmark's data service answers, the same every run (a seeded generator):
// enriched notes as the service sends them, published over the last 120 days (some with the time
// in seconds), from 300 authors, with tags.
import { generator } from "../../support/seeded";

const TOPICS = ["通勤穿搭", "早餐食谱", "露营装备", "护肤步骤", "租房改造", "考研复习", "健身计划", "咖啡探店"];
const SHAPES = ["{t}｜一周不重样", "{t}新手必看的 5 个细节", "我的{t}清单", "{t}避坑指南", "平价{t}合集"];
const TAGS = ["穿搭", "通勤", "早八", "平价", "学生党", "上班族", "好物分享", "干货", "护肤", "露营", "早餐", "健身", "咖啡", "租房", "考研", "探店", "旅行", "美食"];
const DAY = 86_400_000;

const hex = (prefix: string, i: number) => `${prefix}${i.toString(16).padStart(24 - prefix.length, "0")}`;

/** The library answer with `count` notes, times counted back from `now`. */
export function libraryAnswer(count: number, now: number, seed = 31) {
  const r = generator(seed);
  const items = Array.from({ length: count }, (_, i) => {
    const likes = r.int(0, 20_000);
    const published = now - r.int(0, 120 * DAY);
    const author = r.int(0, 299);
    return {
      note_id: hex("64f", i),
      xsec_token: `t${i}`,
      title: r.pick(SHAPES).replace("{t}", r.pick(TOPICS)),
      description: i % 9 === 0 ? "" : "正文",
      cover_url: "",
      like_count: likes,
      collect_count: r.int(0, likes),
      comment_count: r.int(0, Math.ceil(likes / 5)),
      share_count: r.int(0, 300),
      content_type: i % 4 === 0 ? "video" : "normal",
      tags: [r.pick(TAGS), r.pick(TAGS), r.pick(TAGS), r.pick(TAGS)].join(","),
      author_name: `博主${author}`,
      author_id: hex("5fa", author),
      // A quarter of the rows give the time in seconds, as some service versions do.
      published_at: i % 4 === 1 ? Math.floor(published / 1000) : new Date(published).toISOString(),
      crawled_at: new Date(published + r.int(0, 5 * DAY)).toISOString(),
      is_enriched: 1,
    };
  });
  return { success: true, data: { items, page: 1, page_size: count, total: count, total_pages: 1 } };
}
