// The benchmark's drafts as the data service stores them: titles, bodies and topics drawn by a
// seeded generator (every run shows the same), a third with pictures, a quarter published.
const TOPICS = ["通勤穿搭", "小个子显高", "早八妆容", "租房改造", "一人食晚餐", "露营装备", "护肤成分", "健身餐", "旅行攻略", "读书笔记"];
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
const T0 = Date.UTC(2026, 11, 1, 9, 0);

function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  return { int: (from, to) => from + Math.floor(next() * (to - from + 1)), pick: (items) => items[Math.floor(next() * items.length)] };
}

/** `count` service rows, newest first once the service sorts them. */
export function draftRows(count, seed = 9) {
  const r = generator(seed);
  return Array.from({ length: count }, (_, i) => {
    const topic = r.pick(TOPICS);
    const updated = T0 - r.int(0, 200) * 86_400_000 - i * 1000;
    return {
      id: i + 1,
      title: r.pick(TITLE_SHAPES).replace("{t}", topic),
      content: Array.from({ length: r.int(0, 6) }, () => r.pick(SENTENCES)).join(""),
      // Names the stand-in answers with a small picture of its own.
      images: i % 3 === 0 ? Array.from({ length: r.int(1, 4) }, (_, n) => `bench-${i}-${n}.png`) : [],
      tags: [topic, r.pick(TOPICS)].filter((tag, index, all) => all.indexOf(tag) === index),
      status: i % 4 === 0 ? "published" : "draft",
      created_at: new Date(updated - 3_600_000).toISOString(),
      updated_at: new Date(updated).toISOString(),
    };
  });
}
