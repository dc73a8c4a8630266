// A blogger's AI profile: what the cloud's model is asked (the expert's brief and the blogger's
// notes written out line by line), the one call that asks it, and how a stored or answered profile
// is read. The profiles are kept by the data service; its storage calls are offered here too.
import { cloudRequest, type CloudAnswer } from "../../lib/cloud/request";
import { fetchImageAsDataUrl } from "../../lib/image-utils";
import { memoryApi } from "../../lib/memory-api";
import { firstCharacters } from "../../notes";
import { ANALYZE_TIMEOUT_MS } from "../../research";
import { filledFieldCount, isFilled, OPERATING_PROFILE_FIELDS, type OperatingProfile, operatingProfileLines, operatingProfileOf } from "./operating-profile";
import { readStoredObject, readStoredTexts } from "../../domain/stored-json";

export {
  fetchBloggerProfile,
  fetchBloggerProfileStatuses,
  fetchBloggerProfiles,
  saveBloggerProfile,
  saveBloggerProfileError,
} from "../../lib/xiaohongshu-api";

export type FormulaEffectiveness = "high" | "medium" | "low";
export type AccountStage = "起步期" | "成长期" | "成熟期" | "瓶颈期";

export interface BloggerProfileAnalysis {
  positioning: string;
  contentDirections: string[];
  topicStrategy: { mainThemes: string[]; topicPatterns: string; bestPerformingTheme: string };
  titleFormulas: { pattern: string; examples: string[]; effectiveness: FormulaEffectiveness }[];
  visualStyle: { coverStyle: string; contentMix: string; imageStrategy: string };
  strengthPoints: string[];
  weakPoints: string[];
  audienceProfile: string;
  accountStatus: { stage: string; healthSignal: string; growthAdvice: string };
  competitiveEdge: string;
  operationalTakeaways: { applicableStrategies: string[]; contentGaps: string[]; keyDifferences: string; suggestedAction: string };
}

/** The operating profile the analysis compares the blogger with: all eight fields. */
export type MyOperatingProfile = OperatingProfile;

export interface AnalysisNote {
  title: string;
  contentType: string;
  likeCount: number;
  collectCount: number;
  commentCount: number;
  shareCount: number;
  /** A JSON text of the note's tags. */
  tags: string;
  description: string;
}

export interface BloggerProfileInput {
  nickname: string;
  bio?: string;
  ipLocation?: string;
  fans?: number;
  interactions?: number;
  notes: AnalysisNote[];
  matchedKeywords?: string[];
  coverUrls?: string[];
  myProfile?: MyOperatingProfile;
}

export type AnalyzeBloggerProfileAnswer = CloudAnswer<unknown> & { success?: boolean };

export const PROFILE_MAX_TOKENS = 50_000;
export const MAX_COVERS = 5;
const SUMMARY_CHARS = 120;
const SUMMARY_FROM_CHARS = 10;

export const BLOGGER_PROFILE_SYSTEM_PROMPT = `你是一名专门拆解小红书对标账号的运营专家。你会拿到一位博主的基础信息、近期笔记数据和 TOP 爆款封面，有时还有运营者自己的运营画像。请拆解这位博主做对了什么、还差什么，以及运营者可以学走什么。

## 一、六维拆解框架
1. 内容结构：笔记的开头、正文组织、信息密度、结尾引导（收藏、关注、评论）。
2. 封面设计：构图、配色、文字覆盖、信息密度、场景感，以及形式（文字图 / 无文字图 / 拼图 / 纯文字）。
3. 标题模式：对照六种标题公式判断博主常用哪几种、效果如何：数字+主题、提问+结果、痛点+方案、对比+建议、否定+反转、身份共鸣。
4. 选题方向：主攻的主题、选题方法论、表现最好的选题。
5. 数据表现：赞、藏、评、转的水平与结构，爆款的集中程度。
6. 变现路径：广告合作、带货、店铺、知识付费、咨询、私域等迹象。

## 二、账号阶段判断
- 起步期：粉丝不足 1000。
- 成长期：粉丝 1000 到 50000。
- 成熟期：粉丝 50000 以上，且互动率高于 3%、收藏率高于 2%、涨粉率（关注转化）高于 0.5%。
- 瓶颈期：粉丝和互动增长停滞，爆款变少。

## 三、健康度基准
- 互动率（赞藏评转 ÷ 粉丝）高于 3%；
- 收藏率（收藏 ÷ 粉丝）高于 2%；
- 收藏/点赞高于 0.3（内容有工具价值）；
- 评论/点赞高于 0.1（内容能引发讨论）；
- 分享/点赞高于 0.05（内容值得转发）；
- 涨粉率高于 0.5%。

## 四、爆款的七个因素
1. 选题切中高频痛点或强需求；2. 标题有明确的利益点或悬念；3. 封面在信息流里一眼可辨；4. 内容有干货密度、可收藏；5. 情绪共鸣或身份认同；6. 发布时机与热点贴合；7. 评论区互动被持续带动。

## 五、流量机制
- 新笔记先进入 300–500 次曝光的初始流量池，点击率、互动率和完播率决定是否进入下一级流量池。
- 搜索流量来自标题、正文和标签的关键词匹配，长尾稳定；推荐流量来自封面与情绪，爆发快、衰减快。

## 六、分析要求
1. 所有判断必须以给出的数据为依据，数据不足时明确说明。
2. 标题公式要举出博主笔记中的真实标题作为例子。
3. 视觉风格要结合封面图片本身描述，没有封面时根据标题和内容类型推断并说明。
4. 账号阶段和健康度要对照上面的阈值给出判断。
5. 有运营画像时，对比博主与运营者的差异，给出运营者可以直接执行的动作；没有时给出通用建议。
6. 语言简洁具体，每一条都能落地，不写空话。

## 输出格式
严格按以下 JSON 结构输出：
{
  "positioning": "博主定位（一句话）",
  "contentDirections": ["主要内容方向"],
  "topicStrategy": { "mainThemes": ["主攻方向"], "topicPatterns": "选题方法论", "bestPerformingTheme": "表现最好的选题" },
  "titleFormulas": [{ "pattern": "标题公式", "examples": ["博主的真实标题"], "effectiveness": "high | medium | low" }],
  "visualStyle": { "coverStyle": "封面风格", "contentMix": "图文视频占比", "imageStrategy": "制作思路" },
  "strengthPoints": ["优势"],
  "weakPoints": ["劣势"],
  "audienceProfile": "受众画像",
  "accountStatus": { "stage": "起步期 | 成长期 | 成熟期 | 瓶颈期", "healthSignal": "健康度判断", "growthAdvice": "增长建议" },
  "competitiveEdge": "差异化优势",
  "operationalTakeaways": { "applicableStrategies": ["可迁移策略"], "contentGaps": ["内容差距"], "keyDifferences": "核心差异", "suggestedAction": "建议行动" }
}

只返回上面的 JSON，不要有任何额外说明文字。`;


/** How many of the operating profile's eight fields say something. */
export const filledProfileFields = (profile: MyOperatingProfile) => filledFieldCount(profile, OPERATING_PROFILE_FIELDS);

function noteLines(note: AnalysisNote, index: number): string[] {
  const kind = note.contentType === "video" ? "[视频]" : "[图文]";
  const counts = ` | 赞${note.likeCount || 0} 藏${note.collectCount || 0} 评${note.commentCount || 0} 转${note.shareCount || 0}`;
  const tags = readStoredTexts(note.tags);
  const lines = [`${index + 1}. ${kind} ${note.title}${counts}${tags.length > 0 ? ` #${tags.join(" #")}` : ""}`];
  const description = note.description ?? "";
  if (Array.from(description).length > SUMMARY_FROM_CHARS) lines.push(`   正文摘要: ${firstCharacters(description, SUMMARY_CHARS)}...`);
  return lines;
}

/** The user prompt: the operating profile (when given), the blogger, the notes and the covers sent. */
export function buildBloggerProfileUserPrompt(input: BloggerProfileInput, coverCount: number): string {
  const lines: string[] = [];
  const profile = input.myProfile;
  if (profile && filledProfileFields(profile) > 0) {
    lines.push("# 我的运营画像");
    lines.push(...operatingProfileLines(profile, OPERATING_PROFILE_FIELDS));
    lines.push("");
  }
  lines.push("# 博主基础信息", `昵称: ${input.nickname}`);
  if (isFilled(input.bio)) lines.push(`简介: ${input.bio}`);
  if (isFilled(input.ipLocation)) lines.push(`IP属地: ${input.ipLocation}`);
  if (input.fans) lines.push(`粉丝数: ${input.fans}`);
  if (input.interactions) lines.push(`总互动: ${input.interactions}`);
  const keywords = (input.matchedKeywords ?? []).filter(isFilled);
  if (keywords.length > 0) lines.push(`关联关键词: ${keywords.join("、")}`);
  lines.push("", `# 笔记数据 (${input.notes.length} 篇)`, "");
  input.notes.forEach((note, index) => lines.push(...noteLines(note, index)));
  if (coverCount > 0) {
    lines.push(
      "",
      `# 封面图片 (${coverCount} 张，按互动量排序的 TOP 爆款封面)`,
      "请仔细观察这些封面的构图、配色、文字覆盖、信息密度、场景感和形式（文字图/无文字图/拼图/纯文字），并据此填写 visualStyle。",
    );
  }
  return lines.join("\n");
}

async function readMyProfile(): Promise<MyOperatingProfile> {
  try {
    return operatingProfileOf(await memoryApi.getGlobalMemory());
  } catch (error) {
    console.error("[analyzeBloggerProfile] 运营画像读取失败（memory-mcp 可能未启动）:", error);
    return {};
  }
}

/** Asks the cloud for the blogger's profile; the answer is the cloud's {success, data, message}. */
export async function analyzeBloggerProfile(input: BloggerProfileInput): Promise<AnalyzeBloggerProfileAnswer> {
  const myProfile = input.myProfile ?? (await readMyProfile());
  const fields = filledProfileFields(myProfile);
  if (fields > 0) console.info(`[analyzeBloggerProfile] 运营画像已注入，${fields}/8 个字段有值`);
  else console.warn("[analyzeBloggerProfile] 运营画像为空，AI 分析将缺少对比维度");

  const covers = (input.coverUrls ?? []).filter(isFilled).slice(0, MAX_COVERS);
  const converted = await Promise.all(covers.map((cover) => fetchImageAsDataUrl(cover)));
  const imageUrls = converted.filter((address): address is string => typeof address === "string" && address !== "");
  console.info(`[analyzeBloggerProfile] 封面转 base64: ${imageUrls.length}/${covers.length} 成功`);

  return cloudRequest<AnalyzeBloggerProfileAnswer>({
    url: "/agent/keywordAnalysis/analyze",
    method: "post",
    data: {
      keyword: input.nickname,
      suggestions: [{ text: buildBloggerProfileUserPrompt({ ...input, myProfile }, imageUrls.length) }],
      systemPrompt: BLOGGER_PROFILE_SYSTEM_PROMPT,
      maxTokens: PROFILE_MAX_TOKENS,
      ...(imageUrls.length > 0 ? { imageUrls } : {}),
    },
    timeout: ANALYZE_TIMEOUT_MS,
  });
}

// ---- reading a profile that was stored or answered

const textOf = (value: unknown) => (typeof value === "string" ? value.trim() : typeof value === "number" ? String(value) : "");
const objectOf = (value: unknown) => readStoredObject(value) ?? {};
const EFFECTIVENESS: readonly string[] = ["high", "medium", "low"];

function formulasOf(value: unknown): BloggerProfileAnalysis["titleFormulas"] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const formula = objectOf(entry);
    const pattern = textOf(formula.pattern);
    if (pattern === "") return [];
    const effectiveness = textOf(formula.effectiveness).toLowerCase();
    return [{ pattern, examples: readStoredTexts(formula.examples), effectiveness: (EFFECTIVENESS.includes(effectiveness) ? effectiveness : "low") as FormulaEffectiveness }];
  });
}

/**
 * A profile as the page shows it, every field in its expected form (missing texts empty, lists of
 * texts only); null when the value (an object or its JSON text) is not a profile at all.
 */
export function readBloggerProfileAnalysis(value: unknown): BloggerProfileAnalysis | null {
  const profile = readStoredObject(value);
  if (!profile) return null;
  const topic = objectOf(profile.topicStrategy);
  const visual = objectOf(profile.visualStyle);
  const status = objectOf(profile.accountStatus);
  const takeaways = objectOf(profile.operationalTakeaways);
  return {
    positioning: textOf(profile.positioning),
    contentDirections: readStoredTexts(profile.contentDirections),
    topicStrategy: { mainThemes: readStoredTexts(topic.mainThemes), topicPatterns: textOf(topic.topicPatterns), bestPerformingTheme: textOf(topic.bestPerformingTheme) },
    titleFormulas: formulasOf(profile.titleFormulas),
    visualStyle: { coverStyle: textOf(visual.coverStyle), contentMix: textOf(visual.contentMix), imageStrategy: textOf(visual.imageStrategy) },
    strengthPoints: readStoredTexts(profile.strengthPoints),
    weakPoints: readStoredTexts(profile.weakPoints),
    audienceProfile: textOf(profile.audienceProfile),
    accountStatus: { stage: textOf(status.stage), healthSignal: textOf(status.healthSignal), growthAdvice: textOf(status.growthAdvice) },
    competitiveEdge: textOf(profile.competitiveEdge),
    operationalTakeaways: {
      applicableStrategies: readStoredTexts(takeaways.applicableStrategies),
      contentGaps: readStoredTexts(takeaways.contentGaps),
      keyDifferences: textOf(takeaways.keyDifferences),
      suggestedAction: textOf(takeaways.suggestedAction),
    },
  };
}

/**
 * Whether a read profile says nothing at all: what the model answers in a form the cloud could not
 * read arrives as an object without any of the profile's fields.
 */
export function isBlankProfile(profile: BloggerProfileAnalysis): boolean {
  const said = (value: unknown): boolean =>
    typeof value === "string" ? value !== "" : Array.isArray(value) ? value.length > 0 : value !== null && typeof value === "object" && Object.values(value).some(said);
  return !said(profile);
}
