import { describe, expect, it } from "vitest";

import { NO_METRICS } from "./benchmark-metrics";
import type { RadarDimension } from "./comparison-report";
import { computedRadar, radarDimensions, radarPoint, radarSeries, seriesPoints } from "./radar";

const slot = (nickname: string, fans: number, feeds: number, metrics: Partial<typeof NO_METRICS>) => ({
  nickname,
  fans,
  feeds: Array.from({ length: feeds }, () => ({})),
  metrics: { ...NO_METRICS, ...metrics },
});

const scores = (dimensions: RadarDimension[]) => Object.fromEntries(dimensions.map((entry) => [entry.dimension, entry.bloggers.map((row) => row.score)]));

describe("the computed radar", () => {
  it("scores each slot against the fixed maxima and the largest slot, capped at 100", () => {
    const radar = computedRadar([
      slot("甲", 20_000, 30, { engagementRate: 7.5, collectLikeRatio: 0.45, hitRate: 80 }),
      slot("乙", 5_000, 10, { engagementRate: 30, collectLikeRatio: 1.6, hitRate: 10 }),
    ]);
    expect(radar.map((entry) => entry.dimension)).toEqual(["互动力", "干货度", "爆发力", "影响力", "产出力"]);
    expect(scores(radar)).toEqual({
      互动力: [50, 100],
      干货度: [45, 100],
      爆发力: [100, 20],
      影响力: [100, 25],
      产出力: [100, 33],
    });
  });

  it("takes at least 1 as the largest fans and notes, so empty slots score 0", () => {
    expect(scores(computedRadar([slot("甲", 0, 0, {}), slot("乙", 0, 0, {})]))).toMatchObject({ 影响力: [0, 0], 产出力: [0, 0] });
  });
});

describe("which radar is shown", () => {
  const slots = [slot("甲", 100, 1, {}), slot("乙", 50, 1, {})];
  const model: RadarDimension[] = ["互动力", "干货度", "爆发力", "成长性", "更新力"].map((dimension) => ({ dimension, bloggers: [{ nickname: "甲", score: 70 }] }));

  it.each<[string, RadarDimension[] | undefined, string[]]>([
    ["a report without radar: the computed one", undefined, ["互动力", "干货度", "爆发力", "影响力", "产出力"]],
    ["an empty radar: the computed one", [], ["互动力", "干货度", "爆发力", "影响力", "产出力"]],
    ["a report with radar: the model's five", model, ["互动力", "干货度", "爆发力", "成长性", "更新力"]],
  ])("%s", (_case, reportRadar, dimensions) => {
    expect(radarDimensions(reportRadar, slots).map((entry) => entry.dimension)).toEqual(dimensions);
  });
});

describe("radarSeries", () => {
  it("colours a blogger by its slot and gives 0 where the model left it out", () => {
    const dimensions: RadarDimension[] = [
      { dimension: "互动力", bloggers: [{ nickname: "乙", score: 80 }, { nickname: "甲", score: 60 }] },
      { dimension: "干货度", bloggers: [{ nickname: "甲", score: 40 }] },
      { dimension: "爆发力", bloggers: [{ nickname: "外人", score: 10 }] },
    ];
    expect(radarSeries(dimensions, ["甲", "乙"])).toEqual([
      { nickname: "乙", color: "#f97316", scores: [80, 0, 0] },
      { nickname: "甲", color: "#6366f1", scores: [60, 40, 0] },
      { nickname: "外人", color: "#10b981", scores: [0, 0, 10] },
    ]);
  });
});

describe("radar geometry", () => {
  const rounded = ({ x, y }: { x: number; y: number }) => [Math.round(x * 10) / 10, Math.round(y * 10) / 10];

  it.each<[number, number, number, number[]]>([
    [0, 5, 80, [110, 30]],
    [1, 5, 80, [186.1, 85.3]],
    [2, 4, 80, [110, 190]],
    [3, 4, 96, [14, 110]],
    [1, 4, 0, [110, 110]],
  ])("axis %i of %i at radius %i", (k, count, radius, point) => {
    expect(rounded(radarPoint(k, count, radius))).toEqual(point);
  });

  it("puts a score of 100 on the outer ring, 50 halfway, and keeps scores within 0–100", () => {
    expect(seriesPoints([100, 50, 150, -20]).map(rounded)).toEqual([
      [110, 30],
      [150, 110],
      [110, 190],
      [110, 110],
    ]);
  });
});
