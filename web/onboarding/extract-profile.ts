// The cloud's AI reading of a described business: a one-line summary, the structured facts,
// search seeds for keyword research, angles worth analysing and what is still missing.
import { cloudRequest, type CloudAnswer } from "../lib/cloud/request";
import type { CategoryId } from "./onboarding-categories";
import type { Answers } from "./onboarding-rules";

export const EXTRACT_TIMEOUT_MS = 120_000;
const EXTRACT_FAILED = "AI 抽取失败，请重试";

export type FillBy = "user-form" | "kfs-collect" | "self-define";

export interface StructuredFacts {
  what: string;
  how: string;
  scale: string;
}

export interface AnalysisAngle {
  angle: string;
  whyMatters: string;
}

export interface MissingContext {
  field: string;
  hint: string;
  // One of FillBy; the cloud may send another value, which is shown as it came.
  fillBy: string;
}

export interface ProfileExtraction {
  summary: string;
  structuredFacts: StructuredFacts;
  searchSeeds: string[];
  analysisAngles: AnalysisAngle[];
  missingContext: MissingContext[];
}

export interface ExtractRequest {
  category: CategoryId;
  name: string;
  formData: Answers;
  description: string;
}

type ExtractAnswer = CloudAnswer<unknown> & { success?: unknown };

const textOf = (value: unknown): string => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");
const recordOf = (value: unknown): Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

// Trimmed, without blanks and without repeats, so that research never collects one seed twice.
function seedsOf(value: unknown): string[] {
  const seeds: string[] = [];
  for (const item of listOf(value)) {
    const seed = textOf(item).trim();
    if (seed !== "" && !seeds.includes(seed)) seeds.push(seed);
  }
  return seeds;
}

/** The answer's data in the shape the wizard shows: missing or mistyped fields become empty. */
export function normalizeExtraction(data: unknown): ProfileExtraction {
  const record = recordOf(data);
  const facts = recordOf(record.structuredFacts);
  return {
    summary: textOf(record.summary),
    structuredFacts: { what: textOf(facts.what), how: textOf(facts.how), scale: textOf(facts.scale) },
    searchSeeds: seedsOf(record.searchSeeds),
    analysisAngles: listOf(record.analysisAngles)
      .map(recordOf)
      .map((angle) => ({ angle: textOf(angle.angle), whyMatters: textOf(angle.whyMatters) }))
      .filter((angle) => angle.angle !== "" || angle.whyMatters !== ""),
    missingContext: listOf(record.missingContext)
      .map(recordOf)
      .map((entry) => ({ field: textOf(entry.field), hint: textOf(entry.hint), fillBy: textOf(entry.fillBy) }))
      .filter((entry) => entry.field !== "" || entry.hint !== ""),
  };
}

export async function extractProfile(request: ExtractRequest): Promise<ProfileExtraction> {
  const answer = await cloudRequest<ExtractAnswer>({
    url: "/agent/profile/extract",
    method: "post",
    data: request,
    timeout: EXTRACT_TIMEOUT_MS,
    // The wizard sends one request per press itself; asking again at once after a quick failure
    // is a retry, not a double click.
    headers: { repeatSubmit: false },
  });
  const data = answer?.data;
  if (answer?.success !== true || typeof data !== "object" || data === null) {
    throw new Error(textOf(answer?.message) || EXTRACT_FAILED);
  }
  return normalizeExtraction(data);
}
