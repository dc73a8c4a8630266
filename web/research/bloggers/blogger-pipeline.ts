// Benchmark bloggers for one keyword, in three stages: search the platform's notes, group them by
// author into the most frequent bloggers (recorded in the service's blogger-keyword map), then load
// each blogger's profile with their latest notes.
import { errorText } from "../../lib/error-text";
import {
  fetchBloggersByKeyword,
  fetchUserProfile,
  type KeywordBlogger,
  recomputeNoteCes,
  searchFeeds,
  upsertBloggerKeywordMap,
} from "../../lib/xiaohongshu-api";
import { aggregateBloggers } from "./aggregate-bloggers";

export type BloggerPipelinePhase = "searching" | "aggregating" | "enriching" | "done" | "failed";

export interface BloggerPipelineProgress {
  phase: BloggerPipelinePhase;
  keyword: string;
  noteCount?: number;
  bloggerCount?: number;
  /** 1-based. */
  currentBlogger?: number;
  /** The nickname, else the user id. */
  currentBloggerLabel?: string;
  error?: string;
}

export interface BloggerPipelineOptions {
  noteCount?: number;
  maxBloggers?: number;
  enrichLimit?: number;
  timeRange?: string;
  sort?: string;
  /** Absent: any type. */
  noteType?: string;
}

export interface BloggerLoadError {
  userId: string;
  nickname: string;
  error: string;
}

export interface BloggerPipelineResult {
  keyword: string;
  bloggers: KeywordBlogger[];
  noteCount: number;
  errors: BloggerLoadError[];
  elapsedMs: number;
}

export const DEFAULT_PIPELINE_OPTIONS = {
  noteCount: 10,
  maxBloggers: 10,
  enrichLimit: 15,
  timeRange: "半年内",
  sort: "最多点赞",
} as const satisfies BloggerPipelineOptions;

// One pipeline runs at a time, so one flag serves every caller. The count tells a batch that a stop
// was asked while one of its keywords ran, after the next keyword's start has cleared the flag.
let stopRequested = false;
let stopCount = 0;

/** The pipeline finishes the blogger being loaded and loads no further one. */
export function stopBloggerPipeline(): void {
  stopRequested = true;
  stopCount += 1;
}

/** How many stops have been asked so far. */
export function bloggerPipelineStopCount(): number {
  return stopCount;
}

export async function runBloggerPipeline(
  keyword: string,
  onProgress: (progress: BloggerPipelineProgress) => void,
  options: BloggerPipelineOptions = {},
): Promise<BloggerPipelineResult> {
  stopRequested = false;
  const startedAt = Date.now();
  const { maxBloggers, enrichLimit, timeRange, sort } = { ...DEFAULT_PIPELINE_OPTIONS, ...options };
  try {
    onProgress({ phase: "searching", keyword });
    const search = await searchFeeds(keyword, { sort, timeRange, noteType: options.noteType });
    if (!search.success) throw new Error(`搜索失败: ${search.message}`);
    const noteCount = search.feeds.length;
    onProgress({ phase: "searching", keyword, noteCount });
    onProgress({ phase: "aggregating", keyword, noteCount });

    const bloggers = aggregateBloggers(search.feeds, maxBloggers);
    if (bloggers.length === 0) {
      onProgress({ phase: "done", keyword, noteCount, bloggerCount: 0 });
      return { keyword, bloggers: [], noteCount, errors: [], elapsedMs: Date.now() - startedAt };
    }

    const written = await upsertBloggerKeywordMap(
      bloggers.map(({ userId, matchCount, nickname, avatar }) => ({ userId, keyword, matchCount, nickname, avatar })),
    );
    // A refused write leaves the map without these bloggers: going on would end "done" with none.
    if (!written.success) throw new Error(written.message || "博主关键词关联写入失败");
    const bloggerCount = bloggers.length;
    onProgress({ phase: "aggregating", keyword, noteCount, bloggerCount });

    const errors: BloggerLoadError[] = [];
    for (const [index, blogger] of bloggers.entries()) {
      if (stopRequested) break;
      onProgress({
        phase: "enriching",
        keyword,
        noteCount,
        bloggerCount,
        currentBlogger: index + 1,
        currentBloggerLabel: blogger.nickname || blogger.userId,
      });
      try {
        const profile = await fetchUserProfile(blogger.userId, { enrich: true, enrichLimit, source: "dom" });
        if (profile.success) {
          recomputeNoteCes(blogger.userId).catch(() => {});
        } else {
          errors.push({ userId: blogger.userId, nickname: blogger.nickname, error: profile.message || "profile fetch failed" });
        }
      } catch (error) {
        errors.push({ userId: blogger.userId, nickname: blogger.nickname, error: (error instanceof Error && error.message) || "unknown error" });
      }
    }

    const loaded = await fetchBloggersByKeyword(keyword);
    const mapped = loaded.success ? loaded.bloggers : [];
    onProgress({ phase: "done", keyword, noteCount, bloggerCount: mapped.length });
    return { keyword, bloggers: mapped, noteCount, errors, elapsedMs: Date.now() - startedAt };
  } catch (error) {
    onProgress({ phase: "failed", keyword, error: errorMessage(error) });
    throw error;
  }
}

function errorMessage(error: unknown): string {
  const text = error instanceof Error ? error.message : error === undefined || error === null ? "" : errorText(error);
  return text || "pipeline failed";
}
