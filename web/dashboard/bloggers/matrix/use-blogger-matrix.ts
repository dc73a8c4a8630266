// The matrix page's state: the bloggers offered for adding, the compared slots (from the query,
// then the benchmarks), the shown comparison and the archive of recent ones. Leaving the page, or
// a new query, drops every answer still on its way and the wait for the benchmark list.
import { useCallback, useEffect, useRef, useState } from "react";

import { toast } from "../../../lib/dialogs";
import { errorText } from "../../../lib/error-text";
import { memoryApi } from "../../../lib/memory-api";
import { timeLimit } from "../../../lib/time-limit";
import { useMounted } from "../../../lib/use-mounted";
import {
  deleteBenchmarkReport,
  fetchQueriedUsers,
  listBenchmarkReports,
  type QueriedUser,
  type StoredBenchmarkReport,
} from "../../../lib/xiaohongshu-api";
import { analyzeBenchmarkComparison } from "./comparison-analysis";
import { archiveComparison, writeComparisonAdvice } from "./comparison-outcome";
import { comparisonBlogger } from "./comparison-prompt";
import { type ComparisonReport, readComparisonReport, storedTexts } from "./comparison-report";
import { loadSlot, loadSlots, MAX_SLOTS, type MatrixSlot, slotIds } from "./matrix-slot";

/** The benchmark list counts as empty when it has not answered by then. */
export const BENCHMARK_WAIT_MS = 3000;
export const SELECTOR_LIMIT = 200;
export const REPORT_LIMIT = 10;

export const TOO_MANY_TEXT = `最多对比 ${MAX_SLOTS} 个博主`;
export const TOO_FEW_TEXT = "至少选择 2 个博主才能对比";

async function benchmarkIds(signal: AbortSignal): Promise<string[]> {
  const bloggers: unknown = await memoryApi.listBenchmarkBloggers({ signal });
  if (!Array.isArray(bloggers)) return [];
  return bloggers.flatMap((blogger) => {
    const userId = (blogger as { userId?: unknown } | null)?.userId;
    return typeof userId === "string" ? [userId] : [];
  });
}

export function useBloggerMatrix(userIdsQuery: string | null) {
  const mounted = useMounted();
  const [candidates, setCandidates] = useState<QueriedUser[]>([]);
  const [slots, setSlots] = useState<MatrixSlot[]>([]);
  const [loadingSlots, setLoadingSlots] = useState(true);
  const [reports, setReports] = useState<StoredBenchmarkReport[]>([]);
  const [report, setReport] = useState<ComparisonReport | null>(null);
  const [openReportId, setOpenReportId] = useState<number | null>(null);
  const [analyzing, setAnalyzing] = useState(false);

  const slotsRef = useRef(slots);
  slotsRef.current = slots;
  const openIdRef = useRef(openReportId);
  openIdRef.current = openReportId;
  // Each load of the whole set takes a number; the answers of an older one are dropped.
  const slotLoad = useRef(0);
  const analysis = useRef<AbortController | null>(null);

  const loadReports = useCallback(async () => {
    try {
      const answer = await listBenchmarkReports(REPORT_LIMIT);
      if (mounted.current && answer.success) setReports(answer.reports);
    } catch {
      // The list stays as it was.
    }
  }, [mounted]);

  const replaceSlots = useCallback(
    async (ids: readonly string[], isCurrent: () => boolean = () => true) => {
      const load = ++slotLoad.current;
      setLoadingSlots(true);
      const loaded = await loadSlots(ids.slice(0, MAX_SLOTS));
      if (load !== slotLoad.current || !isCurrent()) return;
      setSlots(loaded);
      setLoadingSlots(false);
    },
    [],
  );

  // The add selector's bloggers and the archive do not depend on the query: read once.
  useEffect(() => {
    fetchQueriedUsers(SELECTOR_LIMIT, 0)
      .then((answer) => {
        if (mounted.current && answer.success) setCandidates(answer.data);
      })
      .catch(() => {});
    void loadReports();
  }, [mounted, loadReports]);

  useEffect(() => {
    const opening = new AbortController();
    const { signal } = opening;
    const started = slotLoad.current;
    setReport(null);
    setOpenReportId(null);
    void (async () => {
      setLoadingSlots(true);
      // The list is asked with a time limit that leaving the page also ends; no answer counts as none.
      const limit = timeLimit(BENCHMARK_WAIT_MS);
      const endLimit = () => limit.abort();
      signal.addEventListener("abort", endLimit, { once: true });
      const benchmarks = await benchmarkIds(limit.signal).catch(() => [] as string[]);
      limit.clear();
      signal.removeEventListener("abort", endLimit);
      // A report opened during the wait has brought its own bloggers.
      if (signal.aborted || slotLoad.current !== started) return;
      await replaceSlots(slotIds(userIdsQuery, benchmarks), () => !signal.aborted);
    })();
    return () => {
      opening.abort();
      // eslint-disable-next-line react-hooks/exhaustive-deps -- a load counter, not a node: the cleanup moves on whatever count it holds then
      slotLoad.current++;
      analysis.current?.abort();
    };
  }, [userIdsQuery, replaceSlots]);

  const clearReport = useCallback(() => {
    setReport(null);
    setOpenReportId(null);
  }, []);

  const addSlot = useCallback(async (userId: string) => {
    if (userId === "" || slotsRef.current.some((slot) => slot.userId === userId)) return;
    if (slotsRef.current.length >= MAX_SLOTS) {
      toast.warn(TOO_MANY_TEXT);
      return;
    }
    const load = slotLoad.current;
    const slot = await loadSlot(userId).catch(() => null);
    // Leaving the page, a new query or an opened report replaces the set this was added to.
    if (!mounted.current || load !== slotLoad.current) return;
    if (!slot) {
      toast.error("加载博主数据失败");
      return;
    }
    setSlots((before) => (before.some((entry) => entry.userId === userId) || before.length >= MAX_SLOTS ? before : [...before, slot]));
  }, [mounted]);

  const removeSlot = useCallback(
    (userId: string) => {
      setSlots((before) => before.filter((slot) => slot.userId !== userId));
      clearReport();
    },
    [clearReport],
  );

  const analyze = useCallback(async () => {
    const compared = slotsRef.current;
    if (compared.length < 2) {
      toast.warn(TOO_FEW_TEXT);
      return;
    }
    analysis.current?.abort();
    const controller = new AbortController();
    analysis.current = controller;
    const bloggers = compared.map(comparisonBlogger);
    const ids = bloggers.map((blogger) => blogger.userId);
    const nicknames = bloggers.map((blogger) => blogger.nickname);
    setAnalyzing(true);
    try {
      const answer = await analyzeBenchmarkComparison({ bloggers, signal: controller.signal });
      if (controller.signal.aborted) return;
      const shown = answer.success ? readComparisonReport(answer.data) : null;
      if (!shown) {
        toast.error(answer.message || "分析失败");
        return;
      }
      setReport(shown);
      setOpenReportId(null);
      void archiveComparison(shown, ids, nicknames).then((archived) => {
        if (archived) void loadReports();
      });
      void writeComparisonAdvice(shown, nicknames);
      toast.success("对比分析完成");
    } catch (error) {
      if (!controller.signal.aborted) toast.error(`分析失败: ${errorText(error)}`);
    } finally {
      if (analysis.current === controller) {
        analysis.current = null;
        if (mounted.current) setAnalyzing(false);
      }
    }
  }, [loadReports, mounted]);

  const openReport = useCallback(
    (row: StoredBenchmarkReport) => {
      const stored = readComparisonReport(row.report_data);
      if (stored) {
        setReport(stored);
        setOpenReportId(row.id);
      } else {
        toast.warn("报告内容无法读取");
      }
      const ids = storedTexts(row.blogger_ids);
      if (ids.length > 0) void replaceSlots(ids, () => mounted.current === true);
    },
    [mounted, replaceSlots],
  );

  const deleteReport = useCallback(
    async (id: number) => {
      const deleted = await deleteBenchmarkReport(id).then((answer) => answer.success, () => false);
      if (!mounted.current) return;
      if (!deleted) {
        toast.error("删除失败");
        return;
      }
      if (openIdRef.current === id) clearReport();
      await loadReports();
    },
    [clearReport, loadReports, mounted],
  );

  return { candidates, slots, loadingSlots, reports, report, openReportId, analyzing, addSlot, removeSlot, analyze, openReport, deleteReport };
}
