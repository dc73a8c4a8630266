// The drafts the benchmark lists, as the data service answers them: the same titles, bodies, tags
// and times every run (a seeded generator), a sixth published, a tenth scheduled, a few failed.
import { generator } from "../../support/seeded";

const TOPICS = ["通勤穿搭", "早餐食谱", "露营装备", "护肤步骤", "租房改造", "考研复习", "健身计划", "咖啡探店"];
const TITLE_SHAPES = ["{t}｜一周不重样", "{t}新手也能学会", "亲测有效的{t}清单", "{t}避雷指南", "", "关于{t}的五个真相"];
const SENTENCES = [
  "标题直接点出场景，读者一眼知道和自己有关。",
  "封面用三宫格对比，信息密度高。",
  "每一条都给了具体的单品和价格区间。",
  "结尾留了一个互动问题，带动评论。",
  "先确定目标人群，再选三篇对标笔记拆结构。",
  "正文第一句话决定了读者会不会展开。",
  "发布时间卡在晚上八点的流量高峰。",
];
const TAGS = ["穿搭", "通勤", "早八", "平价", "学生党", "上班族", "好物分享", "干货"];
const T0 = Date.UTC(2026, 11, 1, 9, 0);

function statusOf(i: number): string {
  if (i % 6 === 0) return "published";
  if (i % 10 === 1) return "scheduled";
  if (i % 25 === 2) return "failed";
  return "draft";
}

/** `count` drafts, newest first, as the service's rows. */
export function draftRows(count: number, seed = 11) {
  const r = generator(seed);
  return Array.from({ length: count }, (_, i) => {
    const topic = r.pick(TOPICS);
    const updated = T0 - i * 3_600_000 - r.int(0, 3_000_000);
    return {
      id: 10_000 + i,
      title: r.pick(TITLE_SHAPES).replace("{t}", topic),
      content: Array.from({ length: r.int(0, 5) }, () => r.pick(SENTENCES)).join(""),
      images: [],
      tags: Array.from({ length: r.int(0, 5) }, () => r.pick(TAGS)).filter((tag, at, all) => all.indexOf(tag) === at),
      status: statusOf(i),
      metadata: {},
      created_at: new Date(updated - r.int(0, 30) * 86_400_000).toISOString(),
      updated_at: new Date(updated).toISOString(),
    };
  });
}
