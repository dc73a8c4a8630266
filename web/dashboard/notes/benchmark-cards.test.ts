import { describe, expect, it } from "vitest";

import { benchmarkCard } from "./benchmark-cards";
import { meanEngagement } from "./note-rows";

const NOW = Date.UTC(2026, 5, 15, 12);
const DAY = 24 * 60 * 60 * 1000;
const FACTS = { avatar: "a.jpg", ipLocation: "上海", fans: 52_000, interactions: 30_000, noteCount: 100 };
const summary = (analyzedAt: string) => ({ persona: "通勤穿搭 · 成长期", contentPattern: "", topicDirection: "", dataBaseline: "5.2w 粉 · 单篇均赞 1.5k", analyzedAt });

describe("a benchmark card", () => {
  it.each([
    ["ahead on both", { fans: 1000, meanEngagement: 100 }, { text: "52×", ahead: true }, { text: "3.0×", ahead: true }],
    ["behind on interactions", { fans: 26_000, meanEngagement: 1000 }, { text: "2.0×", ahead: true }, { text: "0.30×", ahead: false }],
    ["no interactions of mine: that ratio is not shown", { fans: 52_000, meanEngagement: 0 }, { text: "1.0×", ahead: true }, undefined],
    ["no fans of mine: that ratio is not shown", { fans: 0, meanEngagement: 100 }, undefined, { text: "3.0×", ahead: true }],
  ])("compares with my account: %s", (_case, mine, fans, interactions) => {
    const card = benchmarkCard({ userId: "u1", nickname: "小鹿" }, FACTS, mine, NOW);
    expect(card.versusFans).toEqual(fans);
    expect(card.versusInteractions).toEqual(interactions);
    expect(card.figures).toBe("5.2w 粉 · 单篇均互动 300");
  });

  it("falls back to the profile's baseline without looked-up figures and compares nothing", () => {
    const card = benchmarkCard({ userId: "u1", profileSummary: summary("") }, undefined, { fans: 10, meanEngagement: 10 }, NOW);
    expect(card).toMatchObject({ nickname: "u1", figures: "5.2w 粉 · 单篇均赞 1.5k", versusFans: undefined, versusInteractions: undefined, profileAge: undefined, profileStale: false });
  });

  it.each([
    ["a fresh profile", 3, "3 天前", false],
    ["30 days is not yet stale", 30, "1 个月前", false],
    ["a profile older than 30 days is flagged", 31, "1 个月前", true],
  ])("%s", (_case, days, age, stale) => {
    const card = benchmarkCard({ userId: "u1", profileSummary: summary(new Date(NOW - days * DAY).toISOString()) }, FACTS, null, NOW);
    expect(card.profileAge).toBe(age);
    expect(card.profileStale).toBe(stale);
  });

  it("labels the source, ages the mark and keeps three tags", () => {
    const card = benchmarkCard(
      { userId: "u1", source: "blogger-analysis", addedAt: new Date(NOW - DAY - 1000).toISOString(), tags: ["穿搭", "通勤", "显瘦", "平价"], reason: "命中 3 次" },
      FACTS,
      null,
      NOW,
    );
    expect(card).toMatchObject({ source: "分析页", markedAge: "昨天", tags: ["穿搭", "通勤", "显瘦"], reason: "命中 3 次" });
    expect(benchmarkCard({ userId: "u2", source: "ai:claude" }, undefined, null, NOW).source).toBe("AI 推荐");
  });

  it("my mean engagement counts only notes with interactions", () => {
    const note = (likes: number, collects: number, comments: number) => ({ key: "", noteId: "", xsecToken: "", title: "", cover: "", type: "image" as const, likes, collects, comments, shares: 0, tags: [], author: "", fans: 0 });
    expect(meanEngagement([note(10, 5, 5), note(0, 0, 0), note(30, 0, 10)])).toBe(30);
    expect(meanEngagement([note(0, 0, 0)])).toBe(0);
  });
});
