// The track report page's state: generating a report (with its 1 s counter, the 90 s abort and
// cancel), the saved reports, opening, saving and deleting one, and the profile sync. Leaving the
// page ends a generation still running.
import { useCallback, useEffect, useRef, useState } from "react";

import { useMounted } from "../../lib/use-mounted";
import {
  deleteTrackReport,
  getTrackReportById,
  listTrackReports,
  saveTrackReport,
  type StoredTrackReport,
  type SupplyStats,
} from "../../lib/xiaohongshu-api";
import type { KeywordAnalysis } from "../keywords/keyword-analysis";
import { loadDemandAnalysis, loadOperatorContext, loadSupply, supplyKeywords } from "./track-inputs";
import { analyzeTrack, GENERATION_ABORT_MS, generationErrorText } from "./track-analysis";
import { syncTrackReport } from "./track-profile-sync";
import { readTrackReport, type TrackReportData } from "./track-report-data";

export type TrackPhase = "idle" | "loading-data" | "analyzing" | "done" | "error";
export type SaveStatus = "idle" | "saving" | "saved" | "error";

export const REPORT_LIST_LIMIT = 20;

export interface TrackReportState {
  phase: TrackPhase;
  error: string;
  report: TrackReportData | null;
  label: string;
  demandAnalysis: KeywordAnalysis | null;
  supply: SupplyStats;
  savedReports: StoredTrackReport[];
  openId: number | string | null;
  saveStatus: SaveStatus;
  savedId: number | string | null;
  synced: boolean;
  syncing: boolean;
  elapsed: number;
}

const NO_SUPPLY: SupplyStats = { stats: [], comments: [] };

const INITIAL: TrackReportState = {
  phase: "idle",
  error: "",
  report: null,
  label: "",
  demandAnalysis: null,
  supply: NO_SUPPLY,
  savedReports: [],
  openId: null,
  saveStatus: "idle",
  savedId: null,
  synced: false,
  syncing: false,
  elapsed: 0,
};

export const trackReportLabel = (labels: readonly string[]) => labels.join("，");

export function saveSummary(report: TrackReportData, label: string): string {
  const recommendation = report.recommendation;
  if (!recommendation) return `${label} 赛道报告`;
  return `${recommendation.primaryTrack ?? ""} · ${Array.from(recommendation.entryStrategy ?? "").slice(0, 30).join("")}`;
}

class StaleRun extends Error {}

// Rejects as an abort once `signal` fires, so that a read that never answers does not hold the run.
function untilAborted(signal: AbortSignal): Promise<never> {
  return new Promise((_, reject) => {
    const fail = () => reject(new DOMException("The operation was aborted.", "AbortError"));
    if (signal.aborted) fail();
    else signal.addEventListener("abort", fail, { once: true });
  });
}

export function useTrackReport() {
  const [state, setState] = useState<TrackReportState>(INITIAL);
  const patch = useCallback((change: Partial<TrackReportState>) => setState((before) => ({ ...before, ...change })), []);
  // The latest state for the actions, which run outside a render.
  const stateRef = useRef(state);
  stateRef.current = state;

  // The run in progress: each generation or opening takes a new number, and answers of an older
  // one are dropped.
  const run = useRef(0);
  const controller = useRef<AbortController | null>(null);
  const timers = useRef<{ tick?: ReturnType<typeof setInterval>; abort?: ReturnType<typeof setTimeout> }>({});
  const mounted = useMounted();

  const stopClock = useCallback(() => {
    clearInterval(timers.current.tick);
    clearTimeout(timers.current.abort);
    timers.current = {};
  }, []);

  const endRun = useCallback(() => {
    run.current++;
    controller.current?.abort();
    controller.current = null;
    stopClock();
  }, [stopClock]);

  useEffect(() => endRun, [endRun]);

  const loadReports = useCallback(async () => {
    try {
      const answer = await listTrackReports(REPORT_LIST_LIMIT);
      if (mounted.current && answer.success) patch({ savedReports: answer.reports });
    } catch {
      // The list stays as it was.
    }
  }, [mounted, patch]);

  const generate = useCallback(
    async (labels: readonly string[]) => {
      if (labels.length === 0) return;
      endRun();
      const current = ++run.current;
      const abort = new AbortController();
      controller.current = abort;
      const started = Date.now();
      timers.current = {
        tick: setInterval(() => patch({ elapsed: Math.floor((Date.now() - started) / 1000) }), 1000),
        abort: setTimeout(() => abort.abort(), GENERATION_ABORT_MS),
      };
      const label = trackReportLabel(labels);
      patch({ phase: "loading-data", error: "", report: null, openId: null, saveStatus: "idle", savedId: null, synced: false, label, elapsed: 0 });

      const step = async <T>(work: Promise<T>): Promise<T> => {
        const value = await Promise.race([work, untilAborted(abort.signal)]);
        if (current !== run.current) throw new StaleRun();
        return value;
      };
      try {
        const demandAnalysis = await step(loadDemandAnalysis(labels[0]!));
        if (!demandAnalysis) {
          patch({ phase: "error", error: `"${label}" 的需求分析数据为空` });
          return;
        }
        const [supply, operator] = await step(Promise.all([loadSupply(supplyKeywords(demandAnalysis, labels)), loadOperatorContext()]));
        patch({ phase: "analyzing", demandAnalysis, supply });
        const answer = await step(
          analyzeTrack({
            keyword: label,
            demandAnalysis,
            supplyStats: supply.stats,
            topComments: supply.comments,
            bloggers: operator.bloggers,
            merchantProfile: operator.merchantProfile,
            signal: abort.signal,
          }),
        );
        if (answer.success && answer.data) patch({ phase: "done", report: readTrackReport(answer.data) });
        else patch({ phase: "error", error: answer.message || "AI 分析失败" });
      } catch (error) {
        if (error instanceof StaleRun || current !== run.current) return;
        patch({ phase: "error", error: generationErrorText(error, Date.now() - started) });
      } finally {
        if (current === run.current) {
          stopClock();
          controller.current = null;
        }
      }
    },
    [endRun, patch, stopClock],
  );

  const cancel = useCallback(() => controller.current?.abort(), []);

  const reset = useCallback(() => {
    endRun();
    patch({ phase: "idle", error: "", report: null, openId: null, saveStatus: "idle", savedId: null, synced: false, elapsed: 0 });
  }, [endRun, patch]);

  const open = useCallback(
    async (id: number | string) => {
      endRun();
      const current = ++run.current;
      patch({ phase: "loading-data", error: "", report: null, openId: id, demandAnalysis: null, supply: NO_SUPPLY, elapsed: 0 });
      let stored: StoredTrackReport | undefined;
      try {
        const answer = await getTrackReportById(id);
        stored = answer.success ? answer.report : undefined;
      } catch {
        stored = undefined;
      }
      if (current !== run.current) return;
      if (!stored) {
        patch({ phase: "idle", openId: null });
        return;
      }
      patch({
        phase: "done",
        report: readTrackReport(stored.report_data),
        label: stored.keywords || stored.title,
        saveStatus: "saved",
        savedId: stored.id,
        synced: Number(stored.synced_to_profile) === 1,
      });
    },
    [endRun, patch],
  );

  const save = useCallback(async () => {
    const { report, label } = stateRef.current;
    if (!report) return;
    patch({ saveStatus: "saving" });
    try {
      const answer = await saveTrackReport({ keywords: label, title: `${label} 赛道机会报告`, reportData: report, summary: saveSummary(report, label) });
      if (!mounted.current) return;
      if (answer.success && answer.id !== undefined && answer.id !== null && answer.id !== "") {
        patch({ saveStatus: "saved", savedId: answer.id as number | string });
        void loadReports();
      } else {
        patch({ saveStatus: "error" });
      }
    } catch {
      if (mounted.current) patch({ saveStatus: "error" });
    }
  }, [loadReports, mounted, patch]);

  const sync = useCallback(async () => {
    const { report, savedId, synced } = stateRef.current;
    if (!report?.recommendation || savedId === null || synced) return;
    patch({ syncing: true });
    const done = await syncTrackReport(savedId, report.recommendation);
    if (!mounted.current) return;
    patch({ syncing: false, ...(done ? { synced: true } : {}) });
    if (done) void loadReports();
  }, [loadReports, mounted, patch]);

  const remove = useCallback(
    async (id: number | string) => {
      try {
        const answer = await deleteTrackReport(id);
        if (!answer.success) return false;
      } catch {
        return false;
      }
      if (!mounted.current) return true;
      if (stateRef.current.openId === id || stateRef.current.savedId === id) reset();
      await loadReports();
      return true;
    },
    [loadReports, mounted, reset],
  );

  return { state, generate, cancel, reset, open, save, sync, remove, loadReports };
}
