// Everything the blogger page knows about one blogger, and what it does: load, refresh, enrich,
// analyse and keep the action plan. The page stays mounted when its blogger changes; every answer
// carries the session it was asked in and is dropped once another blogger (or no page) is shown,
// and the session's timers go with it.
import { useCallback, useEffect, useRef, useState } from "react";

import { confirmDialog, toast } from "../../../lib/dialogs";
import {
  batchEnrichUserProfileFeeds,
  fetchFeedSnapshotsBulk,
  fetchKeywordsByBlogger,
  fetchUserProfile,
  fetchUserSnapshots,
  listNoteCes,
  recomputeNoteCes,
  type BloggerKeyword,
  type BloggerProfileRecord,
  type FeedSnapshots,
  type NoteCesRow,
  type WeeklySnapshot,
} from "../../../lib/xiaohongshu-api";
import {
  analyzeBloggerProfile,
  fetchBloggerProfile,
  isBlankProfile,
  readBloggerProfileAnalysis,
  saveBloggerProfile,
  saveBloggerProfileError,
  type BloggerProfileAnalysis,
} from "../blogger-profile-api";
import { analysisSample, isEnriched, sampleVerdict, toDetailBlogger, toDetailNotes, type DetailBlogger, type DetailNote } from "./blogger-figures";
import { actionPlanSection, applyProfileLessons, writePreferenceSections } from "./profile-lessons";

const CES_LIMIT = 200;
const FEED_SNAPSHOT_WEEKS = 12;
export const QUICK_ENRICH = 10;
const ENRICH_RELOAD_STEP_MS = 2000;
const ENRICH_RELOAD_MAX_MS = 15_000;
const FULL_TARGET = 200;

/** How long after an enrich request the cached profile is read again. */
const enrichReloadMs = (count: number) => Math.min(count * ENRICH_RELOAD_STEP_MS, ENRICH_RELOAD_MAX_MS);

const FULL_REFRESH_WARNING = [
  "全量补采会一页页翻完博主主页，最多采集 200 篇笔记，耗时是快速刷新的 5–10 倍（约 2–3 分钟）。",
  "采集期间请保持小红书页面在前台，不要切换标签页。",
  "连续翻页容易触发平台风控：建议每位博主每周最多一次，不要连续对多位博主全量采集。",
].join("\n");

export interface ProfileMeta {
  analyzedAt?: string;
  noteCountAtAnalysis?: number;
}

export interface DetailData {
  userId: string;
  status: "loading" | "ready" | "failed";
  blogger: DetailBlogger | null;
  notes: DetailNote[];
  snapshots: WeeklySnapshot[];
  feedSnapshots: FeedSnapshots;
  ces: Record<string, NoteCesRow>;
  keywords: BloggerKeyword[];
  profile: BloggerProfileAnalysis | null;
  meta: ProfileMeta | null;
}

export type Busy = "refresh" | "enrich" | "analyze";

export interface SampleQuestion {
  enriched: number;
  all: number;
}

const emptyData = (userId: string): DetailData => ({
  userId,
  status: "loading",
  blogger: null,
  notes: [],
  snapshots: [],
  feedSnapshots: {},
  ces: {},
  keywords: [],
  profile: null,
  meta: null,
});

const messageOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === "string" ? error : "");

async function orNothing<T>(read: () => Promise<T>): Promise<T | null> {
  try {
    return await read();
  } catch {
    return null;
  }
}

const cesMap = (rows: readonly NoteCesRow[]) => Object.fromEntries(rows.map((row) => [row.note_id, row]));

// When the service has no CES rows for a blogger it knows, it classifies the notes and is asked again.
async function recomputedCes(userId: string, profileLoaded: boolean): Promise<Record<string, NoteCesRow>> {
  if (!profileLoaded) return {};
  const recomputed = await orNothing(() => recomputeNoteCes(userId));
  if (!recomputed || !((recomputed.classifiedCount ?? 0) > 0)) return {};
  const again = await orNothing(() => listNoteCes({ userId, limit: CES_LIMIT }));
  return again ? cesMap(again.data) : {};
}

const PROFILE_SAVE_REFUSED = "数据服务拒绝保存";

/** Stores an answered profile; the reason it was not stored, or null once it is. */
async function storeProfile(record: BloggerProfileRecord): Promise<string | null> {
  try {
    const answer = await saveBloggerProfile(record);
    return answer.success ? null : answer.message || PROFILE_SAVE_REFUSED;
  } catch (error) {
    return messageOf(error) || "未知错误";
  }
}

async function readStoredProfile(userId: string): Promise<Pick<DetailData, "profile" | "meta">> {
  const answer = await orNothing(() => fetchBloggerProfile(userId));
  const stored = answer?.data;
  const profile = readBloggerProfileAnalysis(stored?.profile);
  if (!stored || !profile) return { profile: null, meta: null };
  const counted = stored.note_count_at_analysis;
  const count = counted === null || counted === "" ? NaN : Number(counted);
  return {
    profile,
    meta: { analyzedAt: typeof stored.analyzed_at === "string" ? stored.analyzed_at : undefined, noteCountAtAnalysis: Number.isFinite(count) ? count : undefined },
  };
}

export function useBloggerDetail(userId: string) {
  const [data, setData] = useState<DetailData>(() => emptyData(userId));
  const [busy, setBusy] = useState<Busy | null>(null);
  const [sampleQuestion, setSampleQuestion] = useState<SampleQuestion | null>(null);
  const session = useRef(0);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const latest = useRef(data);
  latest.current = data;

  // The session of the blogger on show; an answer of another session changes nothing.
  const begin = useCallback(() => session.current, []);
  const isCurrent = useCallback((token: number) => token === session.current, []);
  const update = useCallback((token: number, change: (current: DetailData) => Partial<DetailData>) => {
    if (isCurrent(token)) setData((current) => ({ ...current, ...change(current) }));
  }, [isCurrent]);

  const later = useCallback((ms: number, run: () => void) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      run();
    }, ms);
    timers.current.add(timer);
  }, []);

  useEffect(() => {
    const token = ++session.current;
    setData(emptyData(userId));
    setBusy(null);
    setSampleQuestion(null);
    void (async () => {
      const [profile, snapshots, keywords, stored, feedSnapshots, firstCes] = await Promise.all([
        orNothing(() => fetchUserProfile(userId, { cacheOnly: true })),
        orNothing(() => fetchUserSnapshots(userId)),
        orNothing(() => fetchKeywordsByBlogger(userId)),
        readStoredProfile(userId),
        orNothing(() => fetchFeedSnapshotsBulk(userId, FEED_SNAPSHOT_WEEKS)),
        orNothing(() => listNoteCes({ userId, limit: CES_LIMIT })),
      ]);
      const loaded = profile?.success === true;
      const hasCes = (firstCes?.data.length ?? 0) > 0;
      update(token, () => ({
        status: loaded ? "ready" : "failed",
        blogger: loaded ? toDetailBlogger(userId, profile.data) : null,
        notes: loaded ? toDetailNotes(profile.data.feeds) : [],
        snapshots: snapshots?.data ?? [],
        keywords: keywords?.keywords ?? [],
        feedSnapshots: feedSnapshots?.data ?? {},
        ...stored,
        ...(hasCes && firstCes ? { ces: cesMap(firstCes.data) } : {}),
      }));
      if (hasCes) return;
      const ces = await recomputedCes(userId, loaded);
      update(token, () => ({ ces }));
    })();
    const owned = timers.current;
    return () => {
      session.current += 1;
      for (const timer of owned) clearTimeout(timer);
      owned.clear();
    };
  }, [userId, update]);

  const reloadCachedProfile = useCallback(async (token: number) => {
    const answer = await orNothing(() => fetchUserProfile(userId, { cacheOnly: true }));
    if (answer?.success) update(token, () => ({ blogger: toDetailBlogger(userId, answer.data), notes: toDetailNotes(answer.data.feeds) }));
  }, [userId, update]);

  const reloadKeywords = useCallback(async (token: number) => {
    const answer = await orNothing(() => fetchKeywordsByBlogger(userId));
    if (answer) update(token, () => ({ keywords: answer.keywords }));
  }, [userId, update]);

  const refresh = useCallback(async (mode: "fast" | "full") => {
    const token = begin();
    if (mode === "full") {
      const confirmed = await confirmDialog(FULL_REFRESH_WARNING, { title: "全量补采", confirmText: "确认全量采集", cancelText: "取消", variant: "warning" });
      if (!confirmed || !isCurrent(token)) return;
      toast.info("全量采集中, 预计 2-3 分钟, 请勿切换 tab");
    }
    const started = Date.now();
    setBusy("refresh");
    try {
      const answer = await fetchUserProfile(userId, mode === "full" ? { refresh: true, fullCount: true, targetCount: FULL_TARGET } : { refresh: true });
      if (!isCurrent(token)) return;
      if (answer.success) {
        const notes = toDetailNotes(answer.data.feeds);
        update(token, () => ({ status: "ready", blogger: toDetailBlogger(userId, answer.data), notes }));
        toast.success(mode === "full" ? `全量采集完成: 共 ${notes.length} 条 (${Math.round((Date.now() - started) / 1000)}s)` : "数据已刷新");
      } else {
        toast.error("刷新失败");
      }
    } catch (error) {
      if (isCurrent(token)) toast.error(`刷新失败: ${messageOf(error) || "未知错误"}`);
    } finally {
      if (isCurrent(token)) setBusy(null);
    }
  }, [begin, isCurrent, update, userId]);

  const enrich = useCallback(async (count: number): Promise<boolean> => {
    const token = begin();
    toast.info(`正在补全前 ${count} 篇笔记详情...`);
    setBusy("enrich");
    try {
      const answer = await batchEnrichUserProfileFeeds(userId, undefined, count);
      if (!isCurrent(token)) return false;
      if (!answer.success) {
        toast.error(answer.message || "补全失败");
        return false;
      }
      toast.success(`已提交 ${answer.total} 篇笔记补全，后台处理中`);
      later(enrichReloadMs(count), () => void reloadCachedProfile(token));
      return true;
    } catch (error) {
      if (isCurrent(token)) toast.error(`补全失败: ${messageOf(error) || "未知错误"}`);
      return false;
    } finally {
      if (isCurrent(token)) setBusy(null);
    }
  }, [begin, isCurrent, later, reloadCachedProfile, userId]);

  const runAnalysis = useCallback(async () => {
    const token = begin();
    const { blogger, notes, keywords } = latest.current;
    if (!blogger) return;
    const enriched = notes.filter(isEnriched);
    const sample = analysisSample(enriched);
    setBusy("analyze");
    const failed = (message: string) => {
      // The failure is the blogger's, whether or not the page still shows it.
      void orNothing(() => saveBloggerProfileError({ user_id: blogger.userId, nickname: blogger.nickname, error: message }));
    };
    try {
      const answer = await analyzeBloggerProfile({
        nickname: blogger.nickname,
        bio: blogger.description,
        ipLocation: blogger.ipLocation,
        fans: blogger.fans,
        interactions: blogger.interactions,
        notes: sample.notes.map((note) => ({
          title: note.title,
          contentType: note.type,
          likeCount: note.likes,
          collectCount: note.collects,
          commentCount: note.comments,
          shareCount: note.shares,
          tags: JSON.stringify(note.tags),
          description: note.description,
        })),
        matchedKeywords: keywords.map((link) => link.keyword),
        coverUrls: sample.covers,
      });
      const profile = answer.success ? readBloggerProfileAnalysis(answer.data) : null;
      if (!profile || isBlankProfile(profile)) {
        // A success without a readable profile has no message worth showing ("操作成功" and the like).
        const reason = answer.success ? "" : (answer.message ?? "");
        if (isCurrent(token)) toast.error(reason || "分析失败");
        failed(reason || "分析失败（无 message）");
        return;
      }
      // Kept even when the page has moved on: the analysis was paid for and belongs to this blogger.
      const saved = storeProfile({ user_id: blogger.userId, nickname: blogger.nickname, profile_data: profile, note_count_at_analysis: enriched.length });
      update(token, () => ({ profile, meta: { analyzedAt: new Date().toISOString(), noteCountAtAnalysis: enriched.length } }));
      const notStored = await saved;
      if (isCurrent(token)) {
        toast.success("画像分析完成");
        // The profile stays on show, but a reload would lose it: the user has to know.
        if (notStored !== null) toast.error(`画像保存失败：${notStored}`);
      }
      void applyProfileLessons(profile, blogger, keywords).then(() => reloadKeywords(token));
    } catch (error) {
      const message = messageOf(error);
      if (isCurrent(token)) toast.error(`分析失败: ${message || "未知异常"}`);
      failed(message || "未知异常");
    } finally {
      if (isCurrent(token)) setBusy(null);
    }
  }, [begin, isCurrent, reloadKeywords, update]);

  const analyze = useCallback(() => {
    const { notes } = latest.current;
    if (notes.length === 0) return;
    if (sampleVerdict(notes) === "few") {
      setSampleQuestion({ enriched: notes.filter(isEnriched).length, all: notes.length });
      return;
    }
    void runAnalysis();
  }, [runAnalysis]);

  const answerSample = useCallback(async (choice: "enrich" | "continue" | "dismiss") => {
    setSampleQuestion(null);
    if (choice === "continue") await runAnalysis();
    if (choice === "enrich") {
      const token = begin();
      const submitted = await enrich(latest.current.notes.length);
      // Named as the profile block shows it: "生成 AI 画像" until there is a profile.
      const button = latest.current.profile ? "重新分析" : "生成 AI 画像";
      if (submitted && isCurrent(token)) toast.info(`数据已补全,请再次点击「${button}」。`);
    }
  }, [begin, enrich, isCurrent, runAnalysis]);

  const savePlan = useCallback(async (plan: string): Promise<boolean> => {
    const nickname = latest.current.blogger?.nickname ?? "";
    try {
      await writePreferenceSections([["proof-points", [actionPlanSection(nickname, plan)]]]);
      toast.success("已保存到运营画像");
      return true;
    } catch {
      toast.error("保存失败");
      return false;
    }
  }, []);

  // A render between the blogger's change and the effect's reset must not show the previous one.
  const shown = data.userId === userId ? data : emptyData(userId);
  return { data: shown, busy: data.userId === userId ? busy : null, sampleQuestion, refresh, enrich, analyze, answerSample, savePlan };
}
