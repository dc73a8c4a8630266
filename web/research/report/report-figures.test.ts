import { describe, expect, it } from "vitest";

import { concentrationLabel, dotPosition, likesLabel, quadrantOf, supplyTiles } from "./report-figures";

describe("the opportunity matrix", () => {
  it.each([
    [{ demandScore: 100, supplyScore: 100 }, { left: 10, top: 10 }],
    [{ demandScore: 0, supplyScore: 0 }, { left: 90, top: 90 }],
    [{ demandScore: 50, supplyScore: 50 }, { left: 50, top: 50 }],
    [{ demandScore: 150, supplyScore: -20 }, { left: 90, top: 10 }],
    [{ demandScore: Number.NaN, supplyScore: Number.NaN }, { left: 90, top: 90 }],
  ])("puts %o at %o", (scores, expected) => {
    const { left, top } = dotPosition(scores);
    expect({ left: Math.round(left * 1000) / 1000, top: Math.round(top * 1000) / 1000 }).toEqual(expected);
  });

  it.each([
    ["blue_ocean", "蓝海机会", "success"],
    ["rising", "上升赛道", "info"],
    ["red_ocean", "红海激战", "danger"],
    ["niche", "小众冷门", "muted"],
    ["sideways", "小众冷门", "muted"],
    ["toString", "小众冷门", "muted"],
    [undefined, "小众冷门", "muted"],
  ])("names the quadrant %s", (quadrant, label, tone) => {
    expect(quadrantOf(quadrant)).toEqual({ label, tone });
  });
});

describe("the supply tiles", () => {
  it.each([
    [0, "—"],
    [0.1, "高度集中"],
    [0.15, "中等集中"],
    [0.34, "中等集中"],
    [0.35, "分散"],
  ])("reads a head share of %s as %s", (ratio, label) => {
    expect(concentrationLabel(ratio)).toBe(label);
  });

  it("sums the rows and averages the head share", () => {
    const row = (note_count: number, unique_author_count: number, recent_7d_count: number, top_account_ratio: number) =>
      ({ note_count, unique_author_count, recent_7d_count, top_account_ratio }) as never;
    expect(supplyTiles([row(30, 12, 3, 0.2), row(10, 5, 1, 0.4)])).toEqual({ noteCount: 40, authorCount: 17, topRatio: 0.30000000000000004, recentCount: 4, recentPercent: 10 });
    expect(supplyTiles([])).toEqual({ noteCount: 0, authorCount: 0, topRatio: 0, recentCount: 0, recentPercent: 0 });
  });

  it.each([
    [999, "999"],
    [1000, "1.0k"],
    [23456, "23.5k"],
  ])("writes %s likes as %s", (likes, label) => {
    expect(likesLabel(likes)).toBe(label);
  });
});
