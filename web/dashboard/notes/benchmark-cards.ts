// What a benchmark blogger's card on the notes board says: its figures from the looked-up
// bloggers, how it compares with the user's account, and how old its profile and mark are.
import type { BenchmarkBlogger } from "../../lib/memory-api";
import { benchmarkSource, type BenchmarkSource } from "../../notes";
import { benchmarkAge, daysSince, STALE_PROFILE_DAYS } from "../ages";
import { formatCount, formatTimes } from "../../domain/scores";
import type { BloggerFacts } from "./use-my-notes-data";

const SOURCE_LABELS: Readonly<Record<BenchmarkSource, string>> = {
  manual: "手动",
  "blogger-analysis": "分析页",
  "topic-inherit": "选题继承",
  "ai-suggested": "AI 推荐",
  "my-account": "我的账号",
};

export interface Comparison {
  text: string;
  /** At least as strong as the user's account. */
  ahead: boolean;
}

const comparison = (ratio: number): Comparison => ({ text: formatTimes(ratio), ahead: ratio >= 1 });

export interface MyBaseline {
  fans: number;
  /** Mean likes + collects + comments over the own notes that have any. */
  meanEngagement: number;
}

export interface BenchmarkCard {
  userId: string;
  nickname: string;
  avatar: string;
  ipLocation: string;
  figures: string;
  source: string;
  versusFans?: Comparison;
  versusInteractions?: Comparison;
  noteCount?: number;
  profileAge?: string;
  profileStale: boolean;
  markedAge?: string;
  persona: string;
  reason: string;
  tags: string[];
}

const textOf = (value: unknown) => (typeof value === "string" ? value : "");

/** Interactions per note of a looked-up blogger; undefined without notes. */
const perNote = (facts: BloggerFacts) => (facts.noteCount > 0 ? facts.interactions / facts.noteCount : undefined);

export function benchmarkCard(blogger: BenchmarkBlogger, facts: BloggerFacts | undefined, mine: MyBaseline | null, now: number): BenchmarkCard {
  const summary = blogger.profileSummary;
  const theirMean = facts ? perNote(facts) : undefined;
  const figures = facts
    ? `${formatCount(facts.fans)} 粉 · 单篇均互动 ${theirMean === undefined ? "—" : formatCount(Math.round(theirMean))}`
    : (summary?.dataBaseline ?? "");
  const analyzedAt = summary?.analyzedAt || undefined;
  const markedAt = blogger.addedAt ?? blogger.added_at ?? blogger.createdAt;
  const profileDays = daysSince(analyzedAt, now);
  return {
    userId: blogger.userId,
    nickname: blogger.nickname || blogger.userId,
    avatar: facts?.avatar ?? "",
    ipLocation: facts?.ipLocation ?? "",
    figures,
    source: SOURCE_LABELS[benchmarkSource(blogger.source)],
    versusFans: facts && mine && mine.fans > 0 ? comparison(facts.fans / mine.fans) : undefined,
    versusInteractions: theirMean !== undefined && mine && mine.meanEngagement > 0 ? comparison(theirMean / mine.meanEngagement) : undefined,
    noteCount: facts?.noteCount,
    profileAge: benchmarkAge(analyzedAt, now),
    profileStale: profileDays !== undefined && profileDays > STALE_PROFILE_DAYS,
    markedAge: benchmarkAge(typeof markedAt === "string" || typeof markedAt === "number" ? markedAt : undefined, now),
    persona: textOf(summary?.persona),
    reason: textOf(blogger.reason),
    tags: Array.isArray(blogger.tags) ? blogger.tags.filter((tag): tag is string => typeof tag === "string").slice(0, 3) : [],
  };
}
