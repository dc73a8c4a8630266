// The figures the report view draws from a report and the supply statistics: where an opportunity
// sits in the matrix, how its quadrant is named, and the supply tiles.
import { formatBriefLikes } from "../../domain/scores";
import type { SupplyStatsRow } from "../../lib/xiaohongshu-api";
import type { Quadrant, TrackOpportunity } from "./track-report-data";

export interface QuadrantLook {
  label: string;
  tone: "success" | "info" | "danger" | "muted";
}

export const QUADRANTS: Record<Quadrant, QuadrantLook> = {
  blue_ocean: { label: "蓝海机会", tone: "success" },
  rising: { label: "上升赛道", tone: "info" },
  red_ocean: { label: "红海激战", tone: "danger" },
  niche: { label: "小众冷门", tone: "muted" },
};

/** Unknown quadrants read as niche. */
export const quadrantOf = (quadrant: unknown): QuadrantLook =>
  typeof quadrant === "string" && Object.hasOwn(QUADRANTS, quadrant) ? QUADRANTS[quadrant as Quadrant] : QUADRANTS.niche;

const score = (value: unknown): number => {
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) ? Math.min(100, Math.max(0, number)) : 0;
};

/** Percent offsets of a dot: little supply to the left, high demand at the top, 10 % margins. */
export function dotPosition(opportunity: Pick<TrackOpportunity, "demandScore" | "supplyScore">): { left: number; top: number } {
  return {
    left: ((100 - score(opportunity.supplyScore)) / 100) * 80 + 10,
    top: 100 - ((score(opportunity.demandScore) / 100) * 80 + 10),
  };
}

/** The head concentration label for the mean share of the top accounts. */
export function concentrationLabel(ratio: number): string {
  if (ratio === 0) return "—";
  if (ratio < 0.15) return "高度集中";
  if (ratio < 0.35) return "中等集中";
  return "分散";
}

export interface SupplyTiles {
  noteCount: number;
  authorCount: number;
  topRatio: number;
  recentCount: number;
  /** Share of the notes updated in the last 7 days, in whole percent. */
  recentPercent: number;
}

const sum = (rows: readonly SupplyStatsRow[], pick: (row: SupplyStatsRow) => unknown) =>
  rows.reduce((total, row) => total + (Number(pick(row)) || 0), 0);

export function supplyTiles(rows: readonly SupplyStatsRow[]): SupplyTiles {
  const noteCount = sum(rows, (row) => row.note_count);
  const recentCount = sum(rows, (row) => row.recent_7d_count);
  return {
    noteCount,
    authorCount: sum(rows, (row) => row.unique_author_count),
    topRatio: rows.length > 0 ? sum(rows, (row) => row.top_account_ratio) / rows.length : 0,
    recentCount,
    recentPercent: noteCount > 0 ? Math.round((recentCount / noteCount) * 100) : 0,
  };
}

export const DENSITY_LABELS: Record<string, string> = { high: "高", medium: "中", low: "低" };

/** A note's likes on its small card: "1.2k" from a thousand, as on the blogger briefs. */
export const likesLabel = formatBriefLikes;
