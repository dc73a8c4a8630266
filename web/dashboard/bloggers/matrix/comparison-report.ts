// The cloud's horizontal comparison of the bloggers, read defensively: it comes from a model, and
// from the archive as JSON text. Fields of the wrong kind are left out; a text that does not
// parse is no report.
import { isPlainObject } from "../../../lib/plain-object";
import { readStoredJson } from "../../../domain/stored-json";

export interface RadarScore {
  nickname: string;
  /** 0–100. */
  score: number;
}

export interface RadarDimension {
  dimension: string;
  bloggers: RadarScore[];
}

export interface ComparisonReport {
  contentStructure?: string;
  coverStyle?: string;
  titleFormula?: string;
  topicOverlap?: { shared: string[]; unique: Record<string, string[]> };
  monetization?: string;
  recommendation?: { learnFrom: { blogger: string; what: string }[]; avoid: string[]; myStrategy?: string };
  radarDimensions?: RadarDimension[];
}

const textOf = (value: unknown): string | undefined => (typeof value === "string" && value.trim() !== "" ? value : undefined);
const textsOf = (value: unknown): string[] => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === "string" && entry.trim() !== "") : []);
const recordsOf = (value: unknown): Record<string, unknown>[] => (Array.isArray(value) ? value.filter(isPlainObject) : []);

const clampScore = (value: unknown) => {
  const number = Number(value);
  return Number.isFinite(number) ? Math.min(100, Math.max(0, number)) : 0;
};

function radarOf(value: unknown): RadarDimension[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return recordsOf(value).flatMap((entry) => {
    const dimension = textOf(entry.dimension);
    if (!dimension) return [];
    const bloggers = recordsOf(entry.bloggers).flatMap((row) => {
      const nickname = textOf(row.nickname);
      return nickname ? [{ nickname, score: clampScore(row.score) }] : [];
    });
    return [{ dimension, bloggers }];
  });
}

/** The report of a cloud answer or an archived row (object or JSON text); null when unreadable. */
export function readComparisonReport(value: unknown): ComparisonReport | null {
  const raw = readStoredJson(value);
  if (!isPlainObject(raw)) return null;
  const report: ComparisonReport = {};
  for (const field of ["contentStructure", "coverStyle", "titleFormula", "monetization"] as const) {
    const text = textOf(raw[field]);
    if (text) report[field] = text;
  }
  if (isPlainObject(raw.topicOverlap)) {
    const unique: Record<string, string[]> = {};
    if (isPlainObject(raw.topicOverlap.unique)) {
      for (const [nickname, topics] of Object.entries(raw.topicOverlap.unique)) {
        const list = textsOf(topics);
        if (list.length > 0) unique[nickname] = list;
      }
    }
    report.topicOverlap = { shared: textsOf(raw.topicOverlap.shared), unique };
  }
  if (isPlainObject(raw.recommendation)) {
    const { learnFrom, avoid, myStrategy } = raw.recommendation;
    report.recommendation = {
      learnFrom: recordsOf(learnFrom).flatMap((row) => {
        const blogger = textOf(row.blogger);
        const what = textOf(row.what);
        return blogger && what ? [{ blogger, what }] : [];
      }),
      avoid: textsOf(avoid),
    };
    const strategy = textOf(myStrategy);
    if (strategy) report.recommendation.myStrategy = strategy;
  }
  const radar = radarOf(raw.radarDimensions);
  if (radar && radar.length > 0) report.radarDimensions = radar;
  return report;
}

/** The archive's summary: the strategy, else "{a} vs {b} 对比分析". */
export function reportSummary(report: ComparisonReport, nicknames: readonly string[]): string {
  return report.recommendation?.myStrategy ?? `${nicknames.join(" vs ")} 对比分析`;
}

/** The advice as a section of the "proof-points" preference; null when it has nothing beyond its heading. */
export function adviceSection(report: ComparisonReport, nicknames: readonly string[]): string | null {
  const lines = [`## 对标对比分析（${nicknames.join(" vs ")}）`];
  const { learnFrom = [], avoid = [], myStrategy } = report.recommendation ?? {};
  if (learnFrom.length > 0) lines.push("可迁移策略:", ...learnFrom.map(({ blogger, what }) => `- 学 ${blogger}: ${what}`));
  if (avoid.length > 0) lines.push("避坑:", ...avoid.map((point) => `- ${point}`));
  if (myStrategy) lines.push(`我的策略: ${myStrategy}`);
  return lines.length > 1 ? lines.join("\n") : null;
}

/** The texts of an archived list (ids or names, JSON text); none when it does not parse. */
export const storedTexts = (value: unknown): string[] => textsOf(readStoredJson(value));
