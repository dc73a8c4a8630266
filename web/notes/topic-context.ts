// The AI context a topic hands to the draft made from it, as kept in the draft's `ai_notes`.
export interface TopicDemand {
  targetAudience?: string;
  painPoint?: string;
  searchIntent?: string;
}

export interface TopicBusiness {
  productForm?: string;
  monetizeAngle?: string;
  expectedROI?: string;
}

export interface TopicEvidence {
  priority?: string;
  heatLevel?: string;
  scores?: { total?: number; blueOcean?: number; monetizable?: number; contentizable?: number; productizable?: number };
  risks?: string[];
  audiencePct?: number;
  realData?: { bloggerCount?: number; hotNoteCount?: number };
}

export interface TopicFunnel {
  hook?: string;
  nurture?: string;
  convert?: string;
}

export interface ActionStep {
  step: string;
  detail?: string;
  priority?: string;
}

export interface TrackReportContext {
  reportTitle?: string;
  reportKeywords?: string;
  recommendation?: {
    primaryTrack?: string;
    reason?: string;
    entryStrategy?: string;
    contentDirection?: string[];
    monetizePath?: string;
    avoidance?: string[];
  };
  supplyInsight?: { overallDensity?: "high" | "medium" | "low"; ceiling?: string; homogeneity?: string; commentInsight?: string };
  competitorInsight?: { topPlayers?: string; contentGap?: string; benchmarkAdvice?: string };
  opportunities?: {
    keyword: string;
    quadrant?: "blue_ocean" | "rising" | "red_ocean" | "niche";
    demandScore?: number;
    supplyScore?: number;
    label?: string;
    reason?: string;
  }[];
  actionPlan?: ActionStep[];
}

/** What the notebook reads from `ai_notes`; every part is left out when the text has none. */
export interface AiNotes {
  demand?: TopicDemand;
  business?: TopicBusiness;
  evidence?: TopicEvidence;
  funnel?: TopicFunnel;
  actionSteps?: ActionStep[];
  trackReport?: TrackReportContext;
}
