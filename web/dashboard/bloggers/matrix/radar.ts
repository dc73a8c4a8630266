// The five-dimension radar: the model's scores when the report has them, otherwise scores computed
// from the slots; and where its rings, axes and corners sit in the 220 × 220 drawing.
import type { RadarDimension } from "./comparison-report";
import type { MatrixSlot } from "./matrix-slot";

export const BLOGGER_COLORS = ["#6366f1", "#f97316", "#10b981", "#ef4444", "#8b5cf6"] as const;

export const RADAR_SIZE = 220;
export const RADAR_CENTER = 110;
export const RADAR_RADIUS = 80;
export const RADAR_RINGS = [20, 40, 60, 80] as const;
export const RADAR_LABEL_RADIUS = 96;

/** The colour of the blogger in slot `index`. */
export const bloggerColor = (index: number) => BLOGGER_COLORS[((index % BLOGGER_COLORS.length) + BLOGGER_COLORS.length) % BLOGGER_COLORS.length]!;

const score = (value: number, maximum: number) => Math.min(100, Math.round((value / maximum) * 100));

type RadarSlot = Pick<MatrixSlot, "nickname" | "fans" | "feeds" | "metrics">;

/** Scores from the slots: 互动力, 干货度, 爆发力 against fixed maxima, 影响力 and 产出力 against the largest slot. */
export function computedRadar(slots: readonly RadarSlot[]): RadarDimension[] {
  const mostFans = Math.max(1, ...slots.map((slot) => slot.fans));
  const mostFeeds = Math.max(1, ...slots.map((slot) => slot.feeds.length));
  const dimensions: [string, (slot: RadarSlot) => number, number][] = [
    ["互动力", (slot) => slot.metrics.engagementRate, 15],
    ["干货度", (slot) => slot.metrics.collectLikeRatio, 1],
    ["爆发力", (slot) => slot.metrics.hitRate, 50],
    ["影响力", (slot) => slot.fans, mostFans],
    ["产出力", (slot) => slot.feeds.length, mostFeeds],
  ];
  return dimensions.map(([dimension, value, maximum]) => ({
    dimension,
    bloggers: slots.map((slot) => ({ nickname: slot.nickname, score: score(value(slot), maximum) })),
  }));
}

/** The report's radar when it has one, else the computed one. */
export function radarDimensions(reportRadar: readonly RadarDimension[] | undefined, slots: readonly RadarSlot[]): RadarDimension[] {
  return reportRadar && reportRadar.length > 0 ? [...reportRadar] : computedRadar(slots);
}

export interface RadarSeries {
  nickname: string;
  color: string;
  /** One score per dimension, 0 where the blogger has none. */
  scores: number[];
}

/** One series per blogger named in the radar, coloured by its slot (else by its place in the radar). */
export function radarSeries(dimensions: readonly RadarDimension[], slotNicknames: readonly string[]): RadarSeries[] {
  const names = [...new Set(dimensions.flatMap((dimension) => dimension.bloggers.map((entry) => entry.nickname)))];
  return names.map((nickname, index) => {
    const slot = slotNicknames.indexOf(nickname);
    return {
      nickname,
      color: bloggerColor(slot >= 0 ? slot : index),
      scores: dimensions.map((dimension) => dimension.bloggers.find((entry) => entry.nickname === nickname)?.score ?? 0),
    };
  });
}

/** The point at `radius` on the axis of dimension `k` of `count`, measured clockwise from straight up. */
export function radarPoint(k: number, count: number, radius: number): { x: number; y: number } {
  const angle = (k * 2 * Math.PI) / count;
  return { x: RADAR_CENTER + radius * Math.sin(angle), y: RADAR_CENTER - radius * Math.cos(angle) };
}

/** The corners of a series' polygon. */
export function seriesPoints(scores: readonly number[]): { x: number; y: number }[] {
  return scores.map((value, k) => radarPoint(k, scores.length, (Math.min(100, Math.max(0, value)) / 100) * RADAR_RADIUS));
}

export const pointsText = (points: readonly { x: number; y: number }[]) => points.map(({ x, y }) => `${x.toFixed(1)},${y.toFixed(1)}`).join(" ");
