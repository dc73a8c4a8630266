// The track report as the cloud's model returns it, and what the report view reads from it.
import type { TrackReportContext } from "../../notes";
import { objectOf, parsedJson, textsOf } from "../../notes";

export type Quadrant = "blue_ocean" | "rising" | "red_ocean" | "niche";

export interface TrackOpportunity {
  keyword: string;
  /** 0–100. */
  demandScore: number;
  /** 0–100; high means little supply, a big opportunity. */
  supplyScore: number;
  quadrant: Quadrant | string;
  label?: string;
  audienceLevel?: "A" | "B" | "C" | string;
  trafficType?: "推荐型" | "搜索型" | "双通道" | string;
  reason?: string;
}

export interface SupplyInsight {
  overallDensity?: "high" | "medium" | "low" | string;
  ceiling?: string;
  homogeneity?: string;
  collectLikeRatio?: string;
  commentInsight?: string;
}

export type CompetitorInsight = NonNullable<TrackReportContext["competitorInsight"]>;
export type TrackRecommendation = NonNullable<TrackReportContext["recommendation"]>;

export interface ActionStep {
  step?: string;
  detail?: string;
  priority?: "S" | "A" | "B" | string;
}

export interface TrackReportData {
  opportunities?: TrackOpportunity[];
  supplyInsight?: SupplyInsight;
  competitorInsight?: CompetitorInsight;
  recommendation?: TrackRecommendation;
  actionPlan?: ActionStep[];
}

/** The stored or returned report as an object: a JSON text is parsed, anything else is empty. */
export const readTrackReport = (value: unknown): TrackReportData => objectOf(parsedJson(value)) as TrackReportData;

/** A list of texts of the report, blank ones left out. */
export const filledTexts = (value: unknown): string[] => textsOf(value).filter((entry) => entry.trim() !== "");
