// The library's data and what changes it: the looked-up bloggers with their profile states, the
// benchmark set, the tag definitions; deleting, benchmark toggles, applied tags and the profile
// summaries sync. Answers of an older load, or arriving after the page is gone, are dropped.
import { useCallback, useEffect, useRef, useState } from "react";

import { confirmDialog, toast } from "../../../lib/dialogs";
import { errorText } from "../../../lib/error-text";
import { memoryApi } from "../../../lib/memory-api";
import { createTagLogger } from "../../../lib/tag-logger";
import { useMounted } from "../../../lib/use-mounted";
import { type BloggerTag, deleteQueriedUser, fetchBloggerProfileStatuses, fetchQueriedUsers, listBloggerTagDefs, type QueriedUser } from "../../../lib/xiaohongshu-api";
import { useBloggerResearchStore } from "../../../research";
import { syncCompetitorsToProfile } from "../../../research";
import { afterDeletes, type DeleteResult, type LibraryList } from "./delete-outcome";
import { withKey } from "../../../lib/set-change";
import { bloggerName, profileStatusOf, type ProfileStatus, readTags } from "./library-rows";
import { failureText } from "./library-texts";

const log = createTagLogger("BloggerLibrary");
const PAGE_SIZE = 100;
const MEMORY_HINT = "请检查 memory-mcp";

const memoryFailure = (error: unknown) => failureText(error, MEMORY_HINT);

export interface AppliedTags {
  newTags: BloggerTag[];
  allTags: BloggerTag[];
  hadSelf: boolean;
  hasSelf: boolean;
}

export interface BloggerLibrary {
  list: LibraryList;
  loading: boolean;
  loadError: string | null;
  statuses: ReadonlyMap<string, ProfileStatus>;
  benchmarkIds: ReadonlySet<string>;
  unsyncedBenchmarks: number;
  tagDefs: BloggerTag[];
  deletingIds: ReadonlySet<string>;
  benchmarkPending: ReadonlySet<string>;
  syncingProfiles: boolean;
  reload(): Promise<void>;
  deleteOne(row: QueriedUser): Promise<void>;
  /** Answers whether the deletes ran (false when the user said no). */
  deleteMany(userIds: readonly string[]): Promise<boolean>;
  toggleBenchmark(row: QueriedUser): Promise<void>;
  applyTags(row: QueriedUser, applied: AppliedTags): Promise<void>;
  syncProfiles(): Promise<void>;
}

export function useBloggerLibrary(): BloggerLibrary {
  const mounted = useMounted();
  const loads = useRef(0);
  const [list, setList] = useState<LibraryList>({ rows: [], total: 0 });
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [statuses, setStatuses] = useState<ReadonlyMap<string, ProfileStatus>>(new Map());
  const [benchmarkIds, setBenchmarkIds] = useState<ReadonlySet<string>>(new Set());
  // Benchmarks without a profile summary; kept up to date by the changes made here, so only a
  // load and the summaries sync ask the memory service again.
  const [unsyncedIds, setUnsynced] = useState<ReadonlySet<string>>(new Set());
  const [tagDefs, setTagDefs] = useState<BloggerTag[]>([]);
  const [deletingIds, setDeleting] = useState<ReadonlySet<string>>(new Set());
  const [benchmarkPending, setBenchmarkPending] = useState<ReadonlySet<string>>(new Set());
  const [syncingProfiles, setSyncing] = useState(false);
  const listRef = useRef(list);
  listRef.current = list;
  const benchmarkRef = useRef(benchmarkIds);
  benchmarkRef.current = benchmarkIds;

  const current = useCallback((load: number) => mounted.current && loads.current === load, [mounted]);

  const loadBenchmarks = useCallback(async (load: number) => {
    const benchmarks = await memoryApi.listBenchmarkBloggers().catch(() => []);
    if (!current(load)) return;
    setBenchmarkIds(new Set(benchmarks.map((blogger) => blogger.userId)));
    setUnsynced(new Set(benchmarks.filter((blogger) => !blogger.profileSummary).map((blogger) => blogger.userId)));
  }, [current]);

  const reload = useCallback(async () => {
    const load = ++loads.current;
    setLoading(true);
    const [users, , defs] = await Promise.all([
      fetchQueriedUsers(PAGE_SIZE, 0).catch((error: unknown) => error instanceof Error ? error : new Error(String(error))),
      loadBenchmarks(load),
      listBloggerTagDefs().catch(() => [] as BloggerTag[]),
    ]);
    if (!current(load)) return;
    setLoading(false);
    setTagDefs(readTags(defs));
    if (users instanceof Error || !users.success) {
      setLoadError(users instanceof Error ? users.message : "博主列表加载失败");
      return;
    }
    setLoadError(null);
    setList({ rows: users.data, total: users.total });
    const ids = users.data.map((row) => row.user_id);
    fetchBloggerProfileStatuses(ids).then(
      (answer) => {
        if (!current(load) || !answer.success) return;
        setStatuses(new Map(answer.data.map((row) => [row.user_id, profileStatusOf(row)])));
      },
      (error: unknown) => log.warn("profile states not read:", errorText(error)),
    );
  }, [current, loadBenchmarks]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const recountBenchmarks = useCallback(() => loadBenchmarks(loads.current), [loadBenchmarks]);

  // Deleted bloggers leave the research lists, and a deleted benchmark leaves the memory service
  // too (that failing does not undo the delete). Answers whether any was a benchmark.
  const forgetDeleted = useCallback(async (userIds: readonly string[]) => {
    if (userIds.length === 0) return false;
    useBloggerResearchStore.getState().forgetBloggers(userIds);
    const benchmarks = userIds.filter((id) => benchmarkRef.current.has(id));
    for (const id of benchmarks) await memoryApi.removeBenchmarkBlogger(id).catch((error: unknown) => log.warn("benchmark not removed:", errorText(error)));
    if (benchmarks.length > 0 && mounted.current) {
      const without = (set: ReadonlySet<string>) => new Set([...set].filter((id) => !benchmarks.includes(id)));
      setBenchmarkIds(without);
      setUnsynced(without);
    }
    return benchmarks.length > 0;
  }, [mounted]);

  const deleteOne = useCallback(async (row: QueriedUser) => {
    const name = bloggerName(row);
    const confirmed = await confirmDialog(`确定删除「${name}」？\n将同时删除该博主的笔记数据和关键词关联，不可恢复。`, {
      title: "删除博主", confirmText: "删除", variant: "danger",
    });
    if (!confirmed) return;
    setDeleting((set) => withKey(set, row.user_id, true));
    let result: DeleteResult = { userId: row.user_id, deleted: false };
    try {
      const answer = await deleteQueriedUser(row.user_id);
      result = { userId: row.user_id, deleted: answer.success };
      if (!answer.success) toast.error(`删除失败：${answer.message}`);
    } catch (error) {
      toast.error(`删除失败：${errorText(error)}`);
    }
    if (mounted.current) {
      setDeleting((set) => withKey(set, row.user_id, false));
      setList((before) => afterDeletes(before, [result]));
    }
    if (!result.deleted) return;
    toast.success(`已删除：${name}`);
    if (await forgetDeleted([row.user_id])) await syncCompetitorsToProfile();
  }, [forgetDeleted, mounted]);

  const deleteMany = useCallback(async (userIds: readonly string[]) => {
    if (userIds.length === 0) return false;
    const confirmed = await confirmDialog(`确定删除选中的 ${userIds.length} 位博主？\n将同时删除所有关联数据，不可恢复。`, {
      title: "批量删除", confirmText: "删除", variant: "danger",
    });
    if (!confirmed) return false;
    setDeleting(new Set(userIds));
    const results: DeleteResult[] = [];
    for (const userId of userIds) {
      const deleted = await deleteQueriedUser(userId).then((answer) => answer.success, () => false);
      results.push({ userId, deleted });
    }
    const removed = results.filter((result) => result.deleted).map((result) => result.userId);
    if (mounted.current) {
      setDeleting(new Set());
      setList((before) => afterDeletes(before, results));
    }
    await forgetDeleted(removed);
    await syncCompetitorsToProfile();
    const failed = results.length - removed.length;
    if (removed.length > 0) toast.success(`已删除 ${removed.length} 位博主`);
    if (failed > 0) toast.error(`${failed} 位博主删除失败，已保留`);
    return true;
  }, [forgetDeleted, mounted]);

  const toggleBenchmark = useCallback(async (row: QueriedUser) => {
    const userId = row.user_id;
    const marked = benchmarkRef.current.has(userId);
    setBenchmarkPending((set) => withKey(set, userId, true));
    let changed = false;
    try {
      let summarised = false;
      if (marked) {
        await memoryApi.removeBenchmarkBlogger(userId);
      } else {
        const added = await memoryApi.addBenchmarkBlogger({ userId, nickname: row.nickname, reason: "博主资产库手动对标", tags: [], source: "manual" });
        summarised = Boolean(added?.profileSummary);
        toast.success(`已加入对标：${bloggerName(row)}`);
      }
      changed = true;
      if (mounted.current) {
        setBenchmarkIds((set) => withKey(set, userId, !marked));
        setUnsynced((set) => withKey(set, userId, !marked && !summarised));
      }
    } catch (error) {
      toast.error(`${marked ? "取消对标失败：" : "加入对标失败："}${memoryFailure(error)}`);
    } finally {
      if (mounted.current) setBenchmarkPending((set) => withKey(set, userId, false));
    }
    if (changed) await syncCompetitorsToProfile();
  }, [mounted]);

  const applyTags = useCallback(async (row: QueriedUser, { newTags, allTags, hadSelf, hasSelf }: AppliedTags) => {
    setList((before) => ({ ...before, rows: before.rows.map((known) => (known.user_id === row.user_id ? { ...known, tags: newTags } : known)) }));
    setTagDefs(allTags);
    if (hadSelf === hasSelf) return;
    const name = bloggerName(row);
    try {
      if (hasSelf) {
        await memoryApi.addMyAccount({ userId: row.user_id, nickname: row.nickname, avatar: row.avatar, redId: row.red_id });
        toast.success(`已登记为我的账号：${name}`);
      } else {
        await memoryApi.removeMyAccount(row.user_id);
        toast.success(`已从我的账号移除：${name}`);
      }
    } catch (error) {
      toast.error(`同步运营中心失败：${memoryFailure(error)}`);
    }
  }, []);

  const syncProfiles = useCallback(async () => {
    setSyncing(true);
    try {
      const outcome = await memoryApi.syncBenchmarkProfileSummaries();
      if (outcome.updated > 0) {
        toast.success(`已同步 ${outcome.updated} 个对标博主画像`);
        await syncCompetitorsToProfile();
      } else if (outcome.total === 0) {
        toast.info("还没有对标博主，先标记几个再来同步");
      } else {
        toast.info("没有可同步的对标博主（需要博主先有 AI 画像）");
      }
      await recountBenchmarks();
    } catch {
      toast.error("同步失败");
    } finally {
      if (mounted.current) setSyncing(false);
    }
  }, [mounted, recountBenchmarks]);

  return {
    list, loading, loadError, statuses, benchmarkIds, unsyncedBenchmarks: unsyncedIds.size, tagDefs, deletingIds, benchmarkPending, syncingProfiles,
    reload, deleteOne, deleteMany, toggleBenchmark, applyTags, syncProfiles,
  };
}
