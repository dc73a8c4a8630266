// The drafts the benchmark lists, as the data service answers them: the same titles, bodies, tags
// and times every run (a seeded generator), a sixth published, a tenth scheduled, a few failed.
import { SENTENCES, T0, TITLE_SHAPES } from "../../support/draft-texts.mjs";
import { generator } from "../../support/seeded";

const TOPICS = ["通勤穿搭", "早餐食谱", "露营装备", "护肤步骤", "租房改造", "考研复习", "健身计划", "咖啡探店"];
const TAGS = ["穿搭", "通勤", "早八", "平价", "学生党", "上班族", "好物分享", "干货"];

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
