// Reading a demand report's entries for display. The report is the cloud's JSON: any field may be
// missing or of another type than promised, and nothing it holds may break the page.
import { entriesOf, type KeywordAnalysis, strategyText } from "./keyword-analysis";

export type Fields = Record<string, unknown>;

/** An entry as a record; a bare text counts as the entry's `fallbackKey` field. */
export function entryFields(entry: unknown, fallbackKey = "name"): Fields {
  if (entry !== null && typeof entry === "object" && !Array.isArray(entry)) return entry as Fields;
  if (typeof entry === "string" || typeof entry === "number") return { [fallbackKey]: String(entry) };
  return {};
}

export function entryList(analysis: KeywordAnalysis, key: keyof KeywordAnalysis, fallbackKey?: string): Fields[] {
  return entriesOf<unknown>(analysis[key]).map((entry) => entryFields(entry, fallbackKey));
}

/** A field as text to show; objects and lists give nothing. */
export function textOf(value: unknown): string {
  if (typeof value === "string") return value.trim();
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return "";
}

export function numberOf(value: unknown): number | null {
  const number = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  return Number.isFinite(number) ? number : null;
}

export function textsOf(value: unknown): string[] {
  return entriesOf<unknown>(value).map(textOf).filter((text) => text !== "");
}

export const JOURNEY_LABELS: Record<string, string> = { awareness: "认知期", consideration: "考虑期", decision: "决策期" };
export const WILLINGNESS_LABELS: Record<string, string> = { high: "付费意愿高", medium: "付费意愿中", low: "付费意愿低" };
export const BIZ_TYPE_LABELS: Record<string, string> = { virtual: "虚拟产品", physical: "实物产品", media: "内容媒体" };
export const SEVERITY_LABELS: Record<string, string> = { high: "高风险", medium: "中风险", low: "低风险" };

export function urgencyLabel(urgency: unknown): string {
  if (urgency === "now") return "当下";
  if (urgency === "emerging") return "萌芽";
  return "未来";
}

export const SCORE_DIMENSIONS = [
  ["concentration", "需求集中度"],
  ["specificity", "任务具体度"],
  ["productizable", "可产品化"],
  ["contentizable", "可内容化"],
  ["monetizable", "可变现"],
] as const;

export const hasParseError = (analysis: KeywordAnalysis) => Boolean(analysis._parseError);

export interface PlainSection {
  title: string;
  lines: string[];
}

const joined = (parts: string[], separator = "；") => parts.filter((part) => part !== "").join(separator);
const labelled = (label: string, value: string) => (value ? `${label}：${value}` : "");
const percent = (value: unknown) => {
  const number = numberOf(value);
  return number === null ? "" : `${number}%`;
};

/** The report as numbered plain-text sections, only those it has. */
export function plainSections(analysis: KeywordAnalysis): PlainSection[] {
  const sections: PlainSection[] = [];
  const add = (title: string, lines: string[]) => {
    const kept = lines.filter((line) => line !== "");
    if (kept.length > 0) sections.push({ title, lines: kept });
  };
  if (!hasParseError(analysis)) {
    add(
      "一、高频热词",
      entryList(analysis, "topKeywords", "keyword").map((entry) => {
        const heat = textOf(entry.heatLevel);
        return textOf(entry.keyword) + (heat ? `(${heat})` : "");
      }),
    );
  }
  add(
    "二、JTBD 任务族",
    entryList(analysis, "taskClusters").map((cluster, index) => {
      const scores = entryFields(cluster.scores);
      const total = numberOf(scores.total);
      return joined([
        `${index + 1}. ${textOf(cluster.name)}`,
        total === null ? "" : `总分 ${total}/25`,
        labelled("任务主线", textOf(cluster.taskMainline)),
        labelled("约束", textOf(cluster.taskConstraint)),
        labelled("MVP", joined([textOf(entryFields(cluster.mvpProduct).form), textOf(entryFields(cluster.mvpProduct).pricingRange)], " · ")),
        labelled("搜索词建议", textOf(cluster.searchKeywordSuggestion)),
      ]);
    }),
  );
  add(
    "三、需求分类",
    entryList(analysis, "clusters").map((cluster) =>
      joined([`${textOf(cluster.name)} ${percent(cluster.percentage)}`.trim(), textOf(cluster.description), textsOf(cluster.keywords).join("、")]),
    ),
  );
  add(
    "四、人群画像",
    entryList(analysis, "audienceProfile", "type").map((profile) =>
      joined([`${textOf(profile.type)} ${percent(profile.percentage)}`.trim(), labelled("痛点", textOf(profile.painPoint)), labelled("内容偏好", textOf(profile.contentPreference))]),
    ),
  );
  add(
    "五、商业方向",
    entryList(analysis, "businessIdeas", "direction").map((idea) =>
      joined([
        [textOf(idea.priority), textOf(idea.direction)].filter(Boolean).join(" "),
        labelled("产品形态", textOf(idea.productForm)),
        labelled("目标人群", textOf(idea.targetAudience)),
        labelled("预期回报", textOf(idea.expectedROI)),
      ]),
    ),
  );
  add(
    "六、趋势信号",
    entryList(analysis, "trendSignals", "trend").map((signal) =>
      joined([`[${urgencyLabel(signal.urgency)}] ${textOf(signal.trend)}`, textOf(signal.businessMeaning)]),
    ),
  );
  add(
    "七、选题建议",
    entryList(analysis, "titleIdeas", "title").map((idea) =>
      joined([[textOf(idea.priority), textOf(idea.title)].filter(Boolean).join(" "), labelled("人群", textOf(idea.targetAudience))]),
    ),
  );
  add(
    "八、风险预警",
    entryList(analysis, "risks", "type").map((risk) =>
      joined([`${textOf(risk.type)}${risk.severity ? `（${SEVERITY_LABELS[String(risk.severity)] ?? textOf(risk.severity)}）` : ""}`, textOf(risk.suggestion)]),
    ),
  );
  const strategy = strategyText(analysis).trim();
  if (strategy && !hasParseError(analysis)) add("九、策略总结", [strategy]);
  return sections;
}

export const PARSE_ERROR_WARNING = "AI 输出了非标准格式，以下为原始分析内容";

/** The whole text mode as one text, for "复制全文". */
export function plainReportText(analysis: KeywordAnalysis): string {
  const blocks: string[] = [];
  const strategy = strategyText(analysis).trim();
  if (hasParseError(analysis) && strategy) blocks.push(`${PARSE_ERROR_WARNING}\n${strategy}`);
  for (const section of plainSections(analysis)) blocks.push([section.title, ...section.lines].join("\n"));
  return blocks.join("\n\n");
}
