// What the comparison asks the cloud's model: the brief of a benchmark analyst (a fixed text) and
// the data of the compared bloggers beside the user's operating profile, written out line by line.
import type { BloggerKeyword } from "../../../lib/xiaohongshu-api";
import { filledFieldCount, type OperatingProfile, type OperatingProfileField, operatingProfileLines } from "../operating-profile";
import { readStoredTexts } from "../../../domain/stored-json";
import { type BenchmarkMetrics, countOf, rankedFeeds } from "./benchmark-metrics";
import type { MatrixSlot } from "./matrix-slot";

export const TOP_NOTE_LIMIT = 5;

export interface ComparisonNote {
  title: string;
  type: string;
  likes: number;
  collects: number;
  comments: number;
  shares: number;
  /** JSON text of the tag list. */
  tags: string;
}

export interface ComparisonBlogger extends BenchmarkMetrics {
  userId: string;
  nickname: string;
  avatar: string;
  ipLocation: string;
  fans: number;
  follows: number;
  interactions: number;
  totalNotes: number;
  positioning: string;
  topNotes: ComparisonNote[];
  keywords: BloggerKeyword[];
}

/** The six fields of the operating profile the comparison writes. */
export const COMPARISON_PROFILE_FIELDS = ["subject", "audience", "valueProp", "monetization", "contentStyle", "keywords"] as const satisfies readonly OperatingProfileField[];

export type MyProfile = Pick<OperatingProfile, (typeof COMPARISON_PROFILE_FIELDS)[number]>;

export function comparisonBlogger(slot: MatrixSlot): ComparisonBlogger {
  return {
    userId: slot.userId,
    nickname: slot.nickname,
    avatar: slot.avatar,
    ipLocation: slot.ipLocation,
    fans: slot.fans,
    follows: slot.follows,
    interactions: slot.interactions,
    ...slot.metrics,
    totalNotes: slot.feeds.length,
    positioning: slot.positioning,
    topNotes: rankedFeeds(slot.feeds)
      .slice(0, TOP_NOTE_LIMIT)
      .map((feed) => ({
        title: typeof feed.title === "string" ? feed.title : "",
        type: typeof feed.type === "string" ? feed.type : "",
        likes: countOf(feed.likes),
        collects: countOf(feed.collects),
        comments: countOf(feed.comments),
        shares: countOf(feed.shares),
        tags: JSON.stringify(readStoredTexts(feed.tags)),
      })),
    keywords: slot.keywords,
  };
}

export const hasProfile = (profile: MyProfile | undefined): profile is MyProfile => filledFieldCount(profile, COMPARISON_PROFILE_FIELDS) > 0;

function noteLine(note: ComparisonNote): string {
  const tags = readStoredTexts(note.tags);
  const kind = note.type === "video" ? "  - [视频] " : "  - [图文] ";
  return `${kind}${note.title} | 赞${note.likes} 藏${note.collects} 评${note.comments} 转${note.shares}${tags.length > 0 ? ` #${tags.join(" #")}` : ""}`;
}

export function buildComparisonUserPrompt(bloggers: readonly ComparisonBlogger[], myProfile?: MyProfile): string {
  const lines: string[] = [];
  if (hasProfile(myProfile)) {
    lines.push("# 我的运营画像");
    lines.push(...operatingProfileLines(myProfile, COMPARISON_PROFILE_FIELDS));
    lines.push("");
  }
  lines.push(`# 对标博主数据（${bloggers.length} 个）`, "");
  bloggers.forEach((blogger, index) => {
    lines.push(`## 博主${index + 1}: ${blogger.nickname}`);
    if (blogger.ipLocation) lines.push(`IP属地: ${blogger.ipLocation}`);
    lines.push(
      `粉丝: ${blogger.fans} | 互动率: ${blogger.engagementRate}% | 收藏/赞比: ${blogger.collectLikeRatio}`,
      `爆文率: ${blogger.hitRate}% | 图文:视频 = ${blogger.imageVideoRatio}`,
      `篇均: 赞${blogger.avgLikes} 藏${blogger.avgCollects} 评${blogger.avgComments} 转${blogger.avgShares}`,
      `总笔记: ${blogger.totalNotes} 篇`,
    );
    if (blogger.positioning) lines.push(`AI定位: ${blogger.positioning}`);
    if (blogger.keywords.length > 0) lines.push(`关联关键词: ${blogger.keywords.map((row) => `${row.keyword}(×${row.match_count})`).join("、")}`);
    lines.push(`TOP${blogger.topNotes.length}笔记:`, ...blogger.topNotes.map(noteLine), "");
  });
  return lines.join("\n");
}

export const COMPARISON_SYSTEM_PROMPT = `你是一名小红书对标账号拆解专家。用户会给你 2–5 个对标博主的数据，以及用户自己的运营画像。请对这些博主做横向对比，找出各自做对了什么，并结合用户的画像给出可以落地的建议。

## 横向对比的六个维度
1. 内容结构：每个博主的笔记怎么组织（清单、教程、测评、故事、对比、合集等），正文的节奏和信息密度。
2. 封面风格：封面的构图、字体、配色、人物或产品的出镜方式，以及各自的辨识度。
3. 标题公式：拆出每个博主常用的标题套路，对照六种常见公式——数字型（"5 个…"）、痛点型（"别再…了"）、结果型（"…之后我…"）、身份型（"打工人/宝妈必看"）、对比型（"…vs…"）、悬念型（"没想到…"），说明谁用得最好。
4. 选题重叠：几个博主都在做的选题是红海，竞争激烈，需要差异化切入；只有某一个博主在做的独有选题是蓝海，值得优先借鉴。
5. 数据表现：对比互动率、收藏/赞比、爆文率、篇均数据和图文与视频的比例，指出谁的数据更健康、为什么。
6. 变现路径：每个博主如何变现（广告合作、带货、店铺、知识付费、咨询、私域等），以及哪条路径最适合用户。

## 组合学习的方法
不要让用户照搬某一个博主。从每个博主身上各取一到两个最强的点（比如 A 的选题、B 的封面、C 的标题），用用户自己的画像和风格把它们组合起来，形成用户独有的打法。

## 指标基准
- 互动率 = 篇均互动（赞 + 藏 + 评 + 转）÷ 粉丝数：3% 为及格，8% 为优秀。
- 收藏率 = 篇均收藏 ÷ 粉丝数：2% 为及格，5% 为优秀。
- 收藏/赞比：大于 0.3 说明内容是干货，有搜索价值，用户收藏备查；小于 0.1 说明内容偏娱乐，靠情绪和颜值驱动。
- 爆文率 = 点赞超过 500 的笔记占比：20% 及以上是优质账号。
- 关注转化率：0.5% 为及格，2% 为优秀。

## 能力雷达（每项 0–100 分）
- 互动力：根据互动率和评论/点赞比打分。
- 干货度：根据收藏/赞比和收藏率打分。
- 爆发力：根据爆文率和最高一篇笔记的数据打分。
- 成长性：根据粉丝体量和粉丝、互动的趋势打分。
- 更新力：根据更新频率和更新的稳定性打分。

## 输出格式
严格按以下 JSON 结构输出：
\`\`\`json
{
  "contentStructure": "内容结构对比（一段话）",
  "coverStyle": "封面风格对比（一段话）",
  "titleFormula": "标题公式对比（一段话，点出各自常用的公式）",
  "topicOverlap": {
    "shared": ["几个博主都在做的选题"],
    "unique": { "博主昵称": ["只有这个博主在做的选题"] }
  },
  "monetization": "变现路径对比（一段话）",
  "recommendation": {
    "learnFrom": [{ "blogger": "博主昵称", "what": "具体学什么" }],
    "avoid": ["要避开的坑"],
    "myStrategy": "结合我的画像的组合策略（一段话）"
  },
  "radarDimensions": [
    { "dimension": "互动力", "bloggers": [{ "nickname": "博主昵称", "score": 80 }] },
    { "dimension": "干货度", "bloggers": [{ "nickname": "博主昵称", "score": 60 }] },
    { "dimension": "爆发力", "bloggers": [{ "nickname": "博主昵称", "score": 70 }] },
    { "dimension": "成长性", "bloggers": [{ "nickname": "博主昵称", "score": 50 }] },
    { "dimension": "更新力", "bloggers": [{ "nickname": "博主昵称", "score": 90 }] }
  ]
}
\`\`\`
radarDimensions 必须包含以上五个维度，每个维度里给每个博主打分，昵称与输入数据一致。

只返回 JSON，不要有任何额外说明文字。`;
