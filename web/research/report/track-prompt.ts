// What the track analysis asks the cloud's model: the analyst's brief (a fixed text) and the data
// of one run, written out line by line.
import type { BloggerFeed, SupplyStats, SupplyStatsRow } from "../../lib/xiaohongshu-api";
import {
  entriesOf,
  type AudienceProfile,
  type BusinessIdea,
  type KeywordAnalysis,
  type RiskWarning,
  type TaskCluster,
  type TopKeyword,
  type TrendSignal,
} from "../keywords/keyword-analysis";

export const TRACK_SYSTEM_PROMPT = `你是一名小红书赛道分析师，使用 KFS 方法（Keyword 关键词 – Hot note 爆款笔记 – Supply 供给侧）判断一个运营者应该进入哪个细分赛道。

## 知识一：关键词分层与人群成熟度
- 关键词分为母词（品类/赛道词）、需求词（场景、人群、痛点修饰）和长尾词（具体问题、具体型号）。
- A 级人群：需求明确、会主动搜索具体长尾词、愿意付费；B 级人群：有需求但在比较和观望，搜索需求词；C 级人群：只有模糊兴趣，靠推荐流被动种草。

## 知识二：搜索排序的八个因素
1. 标题与关键词的匹配度；2. 正文中关键词的覆盖与密度；3. 话题标签的相关性；4. 笔记的互动率（赞、藏、评、转）；5. 收藏率（收藏 ÷ 点赞）；6. 笔记的时效与更新；7. 账号在该领域的垂直度与权重；8. 封面与首图的点击率。

## 知识三：两种流量通道
- 推荐流量：靠封面、标题和情绪共鸣进入发现页，爆发快、衰减快。
- 搜索流量：用户带着问题主动搜索，长尾稳定、转化高。
- 判断标准：收藏/点赞（collect/like）大于 0.3 属于搜索流量型赛道（内容有工具价值，用户收藏备查）；小于 0.1 属于推荐驱动型赛道（靠情绪与颜值）；两者之间为双通道。

## 知识四：选赛道的四步
1. 看需求：搜索词是否密集、任务是否清晰、人群是否愿意付费；
2. 看供给：笔记数量、平均互动、同质化程度、头部是否垄断；
3. 看差距：需求高而优质供给少的空档就是机会；
4. 看自身：结合商家画像，选择能长期稳定产出并能变现的赛道。

## 知识五：九种变现模式
1. 品牌广告合作；2. 带货佣金；3. 自有店铺电商；4. 知识付费（课程、资料）；5. 咨询与陪跑服务；6. 社群会员；7. 私域引流转化；8. 线下门店引流；9. 本地生活服务。

## 知识六：爆款笔记的生命周期
- 推荐型爆款通常 3–7 天内达到峰值后快速衰减；搜索型爆款在发布后数周到数月持续获得长尾流量。
- 一个关键词下的爆款如果集中在很久以前，说明供给停滞，新内容有机会替代；如果近 7 天仍在大量更新，说明竞争活跃。

## 知识七：五种需求调研方法
1. 下拉词与联想词挖掘；2. 高赞笔记拆解；3. 评论区痛点收集；4. 对标博主内容分析；5. 用户任务（JTBD）归纳。

## 输入数据说明
你会收到五部分数据（部分可能缺失）：
1. 商家画像：运营者自身的定位、目标方向、核心模式和变现锚点；
2. 需求侧：基于下拉词的 JTBD 分析结果（高频词、任务族、人群画像、商业方向、趋势信号、风险预警）；
3. 供给侧：内容库中该赛道笔记的采集统计（笔记数、平均与最高互动、头部作者、热门标签）；
4. 用户声音：高赞评论摘要；
5. 对标博主：运营者关注的对标账号、其粉丝与互动、关联关键词和近期笔记流量。

## 分析立场
- 以数据为依据，不说空话；数据不足时明确指出，并给出保守判断。
- 站在运营者的角度，优先推荐能结合其画像、可以在 1–3 个月内起号并变现的赛道。
- 指出红海与陷阱，宁可少推荐，也不要误导。

## 输出格式
严格按以下 JSON 结构输出：
\`\`\`json
{
  "opportunities": [
    {
      "keyword": "细分关键词",
      "demandScore": 0,
      "supplyScore": 0,
      "quadrant": "blue_ocean | rising | red_ocean | niche",
      "label": "一句话标签",
      "audienceLevel": "A | B | C",
      "trafficType": "推荐型 | 搜索型 | 双通道",
      "reason": "判断依据"
    }
  ],
  "supplyInsight": {
    "overallDensity": "high | medium | low",
    "ceiling": "流量天花板描述",
    "homogeneity": "同质化程度描述",
    "collectLikeRatio": "收藏/点赞比及其含义",
    "commentInsight": "评论区洞察"
  },
  "competitorInsight": {
    "topPlayers": "头部博主特征",
    "contentGap": "差异化切入点",
    "benchmarkAdvice": "对标学习建议"
  },
  "recommendation": {
    "primaryTrack": "推荐的主赛道",
    "reason": "推荐原因",
    "entryStrategy": "切入策略",
    "contentDirection": ["内容方向 1", "内容方向 2"],
    "monetizePath": "变现路径",
    "avoidance": ["避坑点 1", "避坑点 2"]
  },
  "actionPlan": [
    { "step": "步骤", "detail": "具体做法", "priority": "S | A | B" }
  ]
}
\`\`\`

## 评分规则
- demandScore（0–100）：综合搜索词密度、JTBD 任务得分、付费意愿和人群成熟度，越高表示需求越强。
- supplyScore（0–100）：综合笔记数量、平均互动、同质化程度和头部垄断程度；分数越高表示供给越少、机会越大。
- quadrant：需求高且供给少为 blue_ocean；需求高且供给多为 red_ocean；需求低且供给少为 niche；需求明显上升的为 rising。

只返回 JSON，不要有任何额外说明文字。`;

export interface MerchantProfile {
  subject?: string;
  audience?: string;
  valueProp?: string;
  monetization?: string;
}

export interface TrackBlogger {
  nickname: string;
  fans: number | string;
  interactions: number | string;
  description?: string;
  ipLocation?: string;
  noteCount: number;
  keywords: string[];
  topFeeds: Pick<BloggerFeed, "title" | "likes" | "collects" | "comments" | "type">[];
}

export type TopComments = SupplyStats["comments"];

export interface TrackPromptInput {
  keyword: string;
  demandAnalysis: KeywordAnalysis;
  supplyStats: SupplyStatsRow[];
  topComments: TopComments;
  bloggers?: TrackBlogger[];
  merchantProfile?: MerchantProfile;
}

const COMMENTS_PER_KEYWORD = 10;

const shown = (value: unknown): string => (value === undefined || value === null ? "" : String(value));
const orUnknown = (value: unknown, unknown = "?"): string => (value === undefined || value === null || value === "" ? unknown : String(value));
const leading = (text: string, count: number): string => Array.from(text).slice(0, count).join("");

function parsedNames(text: string): string[] {
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.filter((name) => name !== null && name !== undefined && name !== "").map(String) : [];
  } catch {
    return [];
  }
}

function merchantLines(profile: MerchantProfile | undefined): string[] {
  if (!profile?.subject && !profile?.audience) return [];
  const lines = ["", "=== 商家画像（运营者自身定位）==="];
  if (profile.subject) lines.push(profile.subject);
  if (profile.audience) lines.push(`目标方向：${profile.audience}`);
  if (profile.valueProp) lines.push(`核心模式：${profile.valueProp}`);
  if (profile.monetization) lines.push(`变现锚点：${profile.monetization}`);
  return lines;
}

// One block of the demand part: a blank line, its heading and its lines; nothing for no entries.
function block<T>(entries: T[], heading: (count: number) => string, line: (entry: T, index: number) => string): string[] {
  return entries.length === 0 ? [] : ["", heading(entries.length), ...entries.map(line)];
}

function demandLines(analysis: KeywordAnalysis): string[] {
  const topKeywords = entriesOf<TopKeyword>(analysis.topKeywords);
  return [
    "",
    "=== 需求侧数据（JTBD 分析结果）===",
    ...(topKeywords.length === 0
      ? []
      : ["", `高频词 TOP${topKeywords.length}：${topKeywords.map((entry) => `${shown(entry.keyword)}(${shown(entry.heatLevel)})`).join("、")}`]),
    ...block(
      entriesOf<TaskCluster>(analysis.taskClusters),
      (n) => `任务族（${n} 个）：`,
      (cluster, index) =>
        `  ${index + 1}. ${shown(cluster.name)}｜${shown(cluster.taskMainline)}｜约束=${shown(cluster.taskConstraint)}｜阶段=${orUnknown(cluster.buyerJourney, "未知")}｜蓝海=${orUnknown(cluster.blueOceanScore)}｜总分=${orUnknown(cluster.scores?.total)}`,
    ),
    ...block(
      entriesOf<AudienceProfile>(analysis.audienceProfile),
      (n) => `人群画像（${n} 类）：`,
      (profile) =>
        `  - ${shown(profile.type)}(${shown(profile.percentage)}%)：痛点=${shown(profile.painPoint)}，付费=${orUnknown(profile.willingness)}，偏好=${orUnknown(profile.contentPreference)}`,
    ),
    ...block(
      entriesOf<BusinessIdea>(analysis.businessIdeas),
      (n) => `商业方向（${n} 个）：`,
      (idea) => `  - [${shown(idea.priority)}] ${shown(idea.direction)}(${orUnknown(idea.bizType)})：${shown(idea.productForm)}，目标=${shown(idea.targetAudience)}`,
    ),
    ...block(
      entriesOf<TrendSignal>(analysis.trendSignals),
      (n) => `趋势信号（${n} 个）：`,
      (signal) => `  - ${shown(signal.trend)}(${orUnknown(signal.urgency)})：${shown(signal.businessMeaning)}`,
    ),
    ...block(
      entriesOf<RiskWarning>(analysis.risks),
      () => "风险预警：",
      (risk) => `  - [${orUnknown(risk.severity)}] ${shown(risk.type)}：${shown(risk.suggestion)}`,
    ),
  ];
}

function supplyLines(rows: SupplyStatsRow[]): string[] {
  const lines = ["", "=== 供给侧数据（小红书笔记采集统计）==="];
  if (rows.length === 0) return [...lines, "暂无供给数据"];
  for (const row of rows) {
    lines.push(
      "",
      `关键词「${row.keyword}」：${shown(row.note_count)} 篇笔记`,
      `  平均：赞${shown(row.avg_likes)} 藏${shown(row.avg_collects)} 评${shown(row.avg_comments)} 转${shown(row.avg_shares)}`,
      `  天花板：最高赞${shown(row.max_likes)} 最高藏${shown(row.max_collects)} 最高评${shown(row.max_comments)}`,
    );
    const authors = parsedNames(shown(row.top_authors));
    if (authors.length > 0) lines.push(`  Top作者：${authors.join("、")}`);
    const tags = parsedNames(shown(row.top_tags));
    if (tags.length > 0) lines.push(`  Top标签：${tags.join("、")}`);
  }
  return lines;
}

function commentLines(groups: TopComments): string[] {
  const filled = groups.filter((group) => Array.isArray(group.comments) && group.comments.length > 0);
  if (filled.length === 0) return [];
  return [
    "",
    "=== 用户声音（高赞评论摘要）===",
    ...filled.flatMap((group) => [
      "",
      `「${group.keyword}」下的高赞评论：`,
      ...group.comments.slice(0, COMMENTS_PER_KEYWORD).map((comment) => `  - "${leading(shown(comment.content), 80)}" (${shown(comment.likes)}赞)`),
    ]),
  ];
}

function bloggerLines(bloggers: TrackBlogger[] | undefined): string[] {
  if (!bloggers || bloggers.length === 0) return [];
  const lines = ["", `=== 对标博主（${bloggers.length} 个）===`];
  bloggers.forEach((blogger, index) => {
    const facts = [`粉丝${shown(blogger.fans)}`, `互动${shown(blogger.interactions)}`];
    if (blogger.noteCount) facts.push(`笔记${blogger.noteCount}篇`);
    if (blogger.ipLocation) facts.push(`IP${blogger.ipLocation}`);
    lines.push("", `${index + 1}. ${blogger.nickname}（${facts.join("，")}）`);
    if (blogger.description) lines.push(`   简介：${leading(blogger.description, 100)}`);
    if (blogger.keywords.length > 0) lines.push(`   关联关键词：${blogger.keywords.join("、")}`);
    if (blogger.topFeeds.length > 0) {
      lines.push(`   近期笔记流量（${blogger.topFeeds.length} 篇）：`);
      for (const feed of blogger.topFeeds) {
        lines.push(`     - [${shown(feed.type)}] ${leading(shown(feed.title), 30)} | 赞${shown(feed.likes)} 藏${shown(feed.collects)} 评${shown(feed.comments)}`);
      }
    }
  });
  return lines;
}

export function buildTrackUserPrompt({ keyword, demandAnalysis, supplyStats, topComments, bloggers, merchantProfile }: TrackPromptInput): string {
  return [
    `赛道母词：${keyword}`,
    ...merchantLines(merchantProfile),
    ...demandLines(demandAnalysis),
    ...supplyLines(supplyStats),
    ...commentLines(topComments),
    ...bloggerLines(bloggers),
  ].join("\n");
}
