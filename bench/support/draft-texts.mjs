// The words the benchmarks' drafts are drawn from: topics, title shapes ("{t}" stands for the
// topic) and body sentences, and the time the newest draft was written.
export const TOPICS = ["通勤穿搭", "小个子显高", "早八妆容", "租房改造", "一人食晚餐", "露营装备", "护肤成分", "健身餐", "旅行攻略", "读书笔记"];
export const TITLE_SHAPES = ["{t}｜一周不重样", "{t}新手也能学会", "亲测有效的{t}清单", "{t}避雷指南", "", "关于{t}的五个真相"];
export const SENTENCES = [
  "标题直接点出场景，读者一眼知道和自己有关。",
  "封面用三宫格对比，信息密度高。",
  "每一条都给了具体的单品和价格区间。",
  "结尾留了一个互动问题，带动评论。",
  "先确定目标人群，再选三篇对标笔记拆结构。",
  "正文第一句话决定了读者会不会展开。",
  "发布时间卡在晚上八点的流量高峰。",
];
export const T0 = Date.UTC(2026, 11, 1, 9, 0);
