// The user's operating profile as the blogger analyses put it before the model: the memory's
// profile and preference fields under the names the prompts use, and the lines they are written as.
import type { GlobalMemory } from "../../lib/memory-api";

export interface OperatingProfile {
  subject?: string;
  audience?: string;
  valueProp?: string;
  monetization?: string;
  contentStyle?: string;
  keywords?: string;
  competitors?: string;
  proofPoints?: string;
}

export type OperatingProfileField = keyof OperatingProfile;

const LABELS: readonly [OperatingProfileField, string][] = [
  ["subject", "经营主体: "],
  ["audience", "目标受众: "],
  ["valueProp", "核心卖点: "],
  ["monetization", "变现路径: "],
  ["contentStyle", "内容风格: "],
  ["keywords", "核心关键词: "],
  ["competitors", "已有对标: "],
  ["proofPoints", "经验沉淀: "],
];

/** Every field, in the order the prompts write them. */
export const OPERATING_PROFILE_FIELDS: readonly OperatingProfileField[] = LABELS.map(([field]) => field);

export const isFilled = (value: unknown): value is string => typeof value === "string" && value.trim() !== "";

/** The fields the memory holds, for the prompts to pick from. */
export function operatingProfileOf({ profile = {}, preferences = {} }: Partial<GlobalMemory>): OperatingProfile {
  return {
    subject: profile.subject,
    audience: profile.audience,
    valueProp: profile["value-prop"],
    monetization: profile.monetization,
    contentStyle: preferences["content-style"],
    keywords: preferences.keywords,
    competitors: preferences.competitors,
    proofPoints: preferences["proof-points"],
  };
}

/** How many of `fields` say something. */
export const filledFieldCount = (profile: OperatingProfile | undefined, fields: readonly OperatingProfileField[]) =>
  fields.filter((field) => isFilled(profile?.[field])).length;

/** "经营主体: …" and so on for each of `fields` that says something, in the prompts' order. */
export function operatingProfileLines(profile: OperatingProfile | undefined, fields: readonly OperatingProfileField[]): string[] {
  return LABELS.flatMap(([field, label]) => (fields.includes(field) && isFilled(profile?.[field]) ? [`${label}${profile?.[field]}`] : []));
}
