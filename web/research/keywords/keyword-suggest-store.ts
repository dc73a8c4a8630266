// Keyword demand research: collects a keyword's drop-down suggestions through the data service,
// has the cloud analyse them into a demand report, reveals the report section by section and keeps
// the collected roots and stored reports at hand. One collection or analysis runs at a time; the
// store outlives the page, so its timers go on when the user navigates away.
import { create } from "zustand";

import { errorText } from "../../lib/error-text";
import { HAS_DATA_KEY, writeStored } from "../../lib/stored-value";
import {
  type CollectedRoot,
  collectSuggestionsFull,
  getCollectLogsUrl,
  deleteKeywordAnalysis,
  deleteSuggestions,
  getCollectedKeywords,
  getLatestKeywordAnalysis,
  getSuggestionCollectStatus,
  getSuggestionsByRoot,
  type KeywordAnalysisRow,
  type KeywordSuggestion,
  listKeywordAnalyses,
  saveKeywordAnalysis,
  stopSuggestionCollect,
} from "../../lib/xiaohongshu-api";
import { collectLogStream } from "./collect-log-stream";
import { labelRoots, mergedLabel, pickMergeRoots, MERGE_ROOT_COUNT } from "./collected-roots";
import { type KeywordAnalysis, normalizeKeywordAnalysis, presentSections } from "./keyword-analysis";
import { analyzeKeywordDemand, buildMerchantContext, collectTopNotes, toDemandSuggestions } from "./keyword-demand-api";

export type KeywordSuggestPhase = "idle" | "collecting" | "analyzing" | "report-streaming" | "done";
export type AlphabetMode = "off" | "full";

export interface HighFreqWord {
  word: string;
  count: number;
}

export const SEED_HANDOVER_MS = 2000;
export const REVEAL_STEP_MS = 600;
export const REVEAL_SETTLE_MS = 300;
export const RECOVERY_POLL_MS = 3000;
/** `reportRevealCount` when every section shows. */
export const REVEAL_ALL = 999;
export const NO_ROWS_MESSAGE = "所选关键词下没有关键词需求数据";

export interface KeywordSuggestState {
  phase: KeywordSuggestPhase;
  activeRoot: string | null;
  message: string;
  results: KeywordSuggestion[];
  collectedKeywords: CollectedRoot[];
  alphabetMode: AlphabetMode;
  maxLevel: number;
  maxPerLevel: number;
  streamWords: string[];
  streamPhase: string;
  streamTotal: number;
  highFreqWords: HighFreqWord[];
  report: KeywordAnalysis | null;
  reportLoading: boolean;
  reportRevealCount: number;
  reportList: KeywordAnalysisRow[];
  pendingSeeds: string[];
  /** The seeds of the last batch, in the order given; blogger discovery takes them in this order. */
  seedOrder: string[];
  _actionRunning: boolean;
  /** A collection the service was already running when the page came up, not one of ours. */
  recoveredCollection: boolean;

  startCollect(keyword: string): Promise<void>;
  startBatchCollect(keywords: readonly string[]): Promise<void>;
  loadKeywords(): Promise<void>;
  viewKeyword(root: string): Promise<void>;
  deleteKeyword(root: string): Promise<{ success: boolean; message: string }>;
  generateReport(): Promise<void>;
  generateMergedReport(roots: readonly string[]): Promise<void>;
  loadReportList(): Promise<void>;
  viewReport(label: string): Promise<void>;
  deleteReport(label: string): Promise<{ success: boolean; message: string }>;
  checkAndRecover(): Promise<void>;
  /** Ends a recovered collection once the service has finished it, and shows what it collected. */
  endRecoveredCollection(): void;
  stopCollect(): Promise<{ success: boolean; message: string }>;
  setAlphabetMode(mode: AlphabetMode): void;
  setMaxLevel(level: number): void;
  setMaxPerLevel(count: number): void;
  setStreamWords(words: string[]): void;
  setStreamPhase(phase: string): void;
  setStreamTotal(total: number): void;
  setHighFreqWords(words: HighFreqWord[]): void;
  setMessage(message: string): void;
  setReportRevealCount(count: number): void;
}

// Timers of the store itself: the seed hand-over, the reveal steps and the recovery poll.
const timers = new Set<ReturnType<typeof setTimeout>>();
let recoveryPoll: ReturnType<typeof setInterval> | null = null;
// Every change of what is shown takes a new view number; an answer for an older view is dropped.
let viewNumber = 0;

function later(ms: number, run: () => void) {
  const timer = setTimeout(() => {
    timers.delete(timer);
    run();
  }, ms);
  timers.add(timer);
}

function stopRecoveryPoll() {
  if (recoveryPoll !== null) clearInterval(recoveryPoll);
  recoveryPoll = null;
}

/** Stops the store's timers (for tests and for a signed-out page). */
export function cancelKeywordSuggestTimers(): void {
  for (const timer of timers) clearTimeout(timer);
  timers.clear();
  stopRecoveryPoll();
}

const parsedAnalysis = (value: unknown): KeywordAnalysis | null => {
  let analysis = value;
  if (typeof analysis === "string") {
    try {
      analysis = JSON.parse(analysis);
    } catch {
      return null;
    }
  }
  return analysis !== null && typeof analysis === "object" && !Array.isArray(analysis) ? (analysis as KeywordAnalysis) : null;
};

async function rowsOfRoots(roots: readonly string[]): Promise<KeywordSuggestion[]> {
  const lists = await Promise.all(
    roots.map((root) =>
      getSuggestionsByRoot(root)
        .then((answer) => (answer.success ? answer.data : []))
        .catch(() => [] as KeywordSuggestion[]),
    ),
  );
  const seen = new Set<string>();
  const rows: KeywordSuggestion[] = [];
  for (const row of lists.flat()) {
    if (seen.has(row.suggestion)) continue;
    seen.add(row.suggestion);
    rows.push(row);
  }
  return rows;
}

interface AnalysisTexts {
  failed: string;
  noData: string;
  done: (rows: number) => string;
}

const SINGLE_TEXTS: AnalysisTexts = {
  failed: "报告生成失败: ",
  noData: "报告生成失败：未返回有效数据",
  done: () => "报告生成完成",
};

const mergedTexts = (roots: number): AnalysisTexts => ({
  failed: "合并分析失败: ",
  noData: "合并分析失败",
  done: (rows) => `合并分析完成: ${roots} 个关键词, ${rows} 个需求词`,
});

export const useKeywordSuggestStore = create<KeywordSuggestState>()((set, get) => {
  const endWith = (message: string) => set({ message, phase: "done", reportLoading: false, _actionRunning: false });

  // Shows a root or a stored label: its rows (merged over the parts of a merged label) and its
  // latest stored analysis.
  const show = async (label: string, withMessages: boolean) => {
    const view = ++viewNumber;
    set({
      activeRoot: label,
      phase: "done",
      streamWords: [],
      results: [],
      report: null,
      message: "",
      highFreqWords: [],
      reportRevealCount: REVEAL_ALL,
    });
    try {
      const answer = await getSuggestionsByRoot(label);
      if (view !== viewNumber) return;
      if (!answer.success) {
        if (withMessages) set({ message: `加载「${label}」失败：返回数据无效` });
      } else {
        const parts = labelRoots(label);
        const rows = answer.data.length === 0 && parts.length > 1 ? await rowsOfRoots(parts) : answer.data;
        if (view !== viewNumber) return;
        set({ results: rows });
      }
    } catch (error) {
      if (view !== viewNumber) return;
      if (withMessages) set({ message: `加载「${label}」失败：${(error instanceof Error && error.message) || "未知错误"}` });
    }
    try {
      const latest = await getLatestKeywordAnalysis(label);
      const analysis = latest.success ? parsedAnalysis(latest.data?.analysis) : null;
      if (view === viewNumber && analysis) set({ report: normalizeKeywordAnalysis(analysis) });
    } catch {
      // A report that cannot be read leaves the rows shown without one.
    }
  };

  // Reveals the report's sections one by one, then ends the analysis with `message`.
  // Nothing else can change what is shown meanwhile: the guard flag stays set until the end.
  const reveal = (report: KeywordAnalysis, message: string) => {
    const count = presentSections(report).length;
    for (let step = 1; step <= count; step++) later(step * REVEAL_STEP_MS, () => set({ reportRevealCount: step }));
    later(count * REVEAL_STEP_MS + REVEAL_SETTLE_MS, () => set({ phase: "done", _actionRunning: false, message }));
  };

  const analyse = async (label: string, roots: readonly string[], rows: KeywordSuggestion[], texts: AnalysisTexts) => {
    viewNumber++;
    set({ phase: "analyzing", _actionRunning: true, reportLoading: true, report: null, message: "", activeRoot: label, results: rows, reportRevealCount: REVEAL_ALL });
    try {
      const [merchantContext, topNotes] = await Promise.all([buildMerchantContext(), collectTopNotes(roots)]);
      const answer = await analyzeKeywordDemand({ keyword: label, suggestions: toDemandSuggestions(rows), merchantContext, topNotes });
      const analysis = answer?.success === true ? parsedAnalysis(answer.data) : null;
      if (!analysis) {
        endWith(texts.noData);
        return;
      }
      const report = normalizeKeywordAnalysis(analysis);
      set({ report, reportLoading: false, phase: "report-streaming", reportRevealCount: 0 });
      let saveProblem = "";
      try {
        const saved = await saveKeywordAnalysis({ keyword: label, analysis: report });
        if (!saved.success) saveProblem = saved.message || "未知错误";
      } catch (error) {
        saveProblem = errorText(error);
      }
      await get().loadReportList();
      // A report that was not stored cannot be opened or sunk later; say so rather than report success.
      reveal(report, saveProblem ? `${texts.done(rows.length)}，但保存失败：${saveProblem}` : texts.done(rows.length));
    } catch (error) {
      endWith(`${texts.failed}${errorText(error)}`);
    }
  };

  return {
    phase: "idle",
    activeRoot: null,
    message: "",
    results: [],
    collectedKeywords: [],
    alphabetMode: "off",
    maxLevel: 3,
    maxPerLevel: 5,
    streamWords: [],
    streamPhase: "",
    streamTotal: 0,
    highFreqWords: [],
    report: null,
    reportLoading: false,
    reportRevealCount: REVEAL_ALL,
    reportList: [],
    pendingSeeds: [],
    seedOrder: [],
    _actionRunning: false,
    recoveredCollection: false,

    startCollect: async (raw) => {
      const keyword = raw.trim();
      if (!keyword) return;
      const { phase, _actionRunning } = get();
      if (phase === "collecting" || _actionRunning) {
        console.warn(`[keywordSuggest] 采集正在进行中 (phase=${phase})，忽略新请求: ${keyword}`);
        return;
      }
      viewNumber++;
      set({
        phase: "collecting",
        _actionRunning: true,
        message: "",
        streamWords: [],
        results: [],
        highFreqWords: [],
        report: null,
        streamPhase: "准备中",
        streamTotal: 0,
        activeRoot: keyword,
        reportRevealCount: REVEAL_ALL,
      });
      const { alphabetMode, maxLevel, maxPerLevel } = get();
      // Listening before the service starts: its first stage line comes at once.
      const releaseLog = collectLogStream.acquire(getCollectLogsUrl());
      try {
        await collectLogStream.ready();
        const answer = await collectSuggestionsFull(keyword, { alphabetMode, maxLevel, maxPerLevel }).finally(releaseLog);
        // A refused collection found nothing: its rows are those of an earlier run.
        if (!answer.success) throw new Error(answer.message || "采集失败");
        set({ highFreqWords: Array.isArray(answer.data.high_freq) ? answer.data.high_freq : [], streamTotal: Number(answer.data.total) || 0 });
        const rows = await getSuggestionsByRoot(keyword);
        set({ results: rows.data });
        void get().loadKeywords();
        writeStored(HAS_DATA_KEY, "true");

        const [next, ...rest] = get().pendingSeeds;
        if (next !== undefined) {
          set({
            phase: "done",
            _actionRunning: false,
            message: `「${keyword}」采集完成（队列中还有 ${rest.length + 1} 个种子词）`,
            pendingSeeds: rest,
          });
          later(SEED_HANDOVER_MS, () => void get().startCollect(next));
          return;
        }
        set({ _actionRunning: false });
        if (rows.data.length === 0) {
          endWith(NO_ROWS_MESSAGE);
          return;
        }
        const roots = pickMergeRoots(keyword, get().collectedKeywords);
        if (roots.length === MERGE_ROOT_COUNT) await get().generateMergedReport(roots);
        else await get().generateReport();
      } catch (error) {
        set({ message: (error instanceof Error && error.message) || "采集失败", phase: "done", _actionRunning: false, pendingSeeds: [] });
      }
    },

    startBatchCollect: async (keywords) => {
      const { phase, _actionRunning } = get();
      if (phase === "collecting" || _actionRunning) {
        console.warn(`[keywordSuggest] 采集正在进行中 (phase=${phase})，忽略新请求: ${keywords.join(", ")}`);
        return;
      }
      const collected = new Set(get().collectedKeywords.map((row) => row.root_keyword));
      const fresh: string[] = [];
      for (const raw of keywords) {
        const keyword = raw.trim();
        if (keyword && !collected.has(keyword) && !fresh.includes(keyword)) fresh.push(keyword);
      }
      const [first, ...rest] = fresh;
      if (first === undefined) return;
      set({ pendingSeeds: rest, seedOrder: keywords.map((keyword) => keyword.trim()).filter((keyword) => keyword !== "") });
      await get().startCollect(first);
    },

    loadKeywords: async () => {
      try {
        const answer = await getCollectedKeywords(50);
        if (!answer.success) return;
        set({ collectedKeywords: answer.data });
      } catch {
        return;
      }
      const { activeRoot, _actionRunning, phase, collectedKeywords } = get();
      if (activeRoot !== null || _actionRunning || (phase !== "idle" && phase !== "done")) return;
      const newest = [...collectedKeywords].sort((a, b) => String(b.last_collected_at).localeCompare(String(a.last_collected_at)))[0];
      if (newest) await get().viewKeyword(newest.root_keyword);
    },

    viewKeyword: async (root) => {
      if (get()._actionRunning || get().phase === "collecting") return;
      await show(root, true);
    },

    deleteKeyword: async (root) => {
      const answer = await deleteSuggestions(root);
      if (!answer.success) return { success: false, message: answer.message || "删除失败" };
      set((state) => {
        const shown = state.activeRoot === root;
        return {
          collectedKeywords: state.collectedKeywords.filter((row) => row.root_keyword !== root),
          ...(shown ? { activeRoot: null, results: [], report: null } : {}),
        };
      });
      return { success: true, message: answer.message };
    },

    generateReport: async () => {
      const { activeRoot, results, _actionRunning } = get();
      if (!activeRoot || _actionRunning) return;
      if (results.length === 0) {
        endWith(NO_ROWS_MESSAGE);
        return;
      }
      await analyse(activeRoot, [activeRoot], results, SINGLE_TEXTS);
    },

    generateMergedReport: async (roots) => {
      if (get()._actionRunning || roots.length === 0) return;
      set({ _actionRunning: true });
      const rows = await rowsOfRoots(roots);
      if (rows.length === 0) {
        endWith(NO_ROWS_MESSAGE);
        return;
      }
      set({ _actionRunning: false });
      await analyse(mergedLabel(roots), roots, rows, mergedTexts(roots.length));
    },

    loadReportList: async () => {
      try {
        const answer = await listKeywordAnalyses();
        if (answer.success) set({ reportList: answer.data });
      } catch {
        // The list keeps what it had.
      }
    },

    viewReport: async (label) => {
      if (get()._actionRunning) return;
      if (get().recoveredCollection) {
        stopRecoveryPoll();
        set({ recoveredCollection: false });
      }
      await show(label, false);
    },

    deleteReport: async (label) => {
      const answer = await deleteKeywordAnalysis(label);
      if (!answer.success) return { success: false, message: answer.message || "删除失败" };
      set((state) => {
        const shown = state.report !== null && state.activeRoot === label;
        return {
          reportList: state.reportList.filter((row) => row.parent_keyword !== label),
          ...(shown ? { report: null, phase: "idle" as const } : {}),
        };
      });
      return { success: true, message: answer.message };
    },

    checkAndRecover: async () => {
      const { _actionRunning, phase } = get();
      if (_actionRunning) return;
      if (phase === "analyzing" || phase === "report-streaming") {
        set({ phase: "done", reportLoading: false });
        return;
      }
      if (phase !== "idle" && phase !== "done") return;
      let collecting = false;
      try {
        collecting = (await getSuggestionCollectStatus()).collecting;
      } catch {
        return;
      }
      if (!collecting || get()._actionRunning || get().phase === "collecting") return;
      viewNumber++;
      set({ phase: "collecting", message: "检测到后台正在采集，已自动恢复...", recoveredCollection: true, streamPhase: "准备中", streamTotal: 0, streamWords: [] });
      stopRecoveryPoll();
      recoveryPoll = setInterval(() => {
        getSuggestionCollectStatus()
          .then((status) => {
            if (!status.collecting) get().endRecoveredCollection();
          })
          .catch(() => {
            // The next poll asks again.
          });
      }, RECOVERY_POLL_MS);
    },

    endRecoveredCollection: () => {
      if (!get().recoveredCollection) return;
      stopRecoveryPoll();
      set({ recoveredCollection: false, phase: "done", message: "", activeRoot: null });
      writeStored(HAS_DATA_KEY, "true");
      void get().loadKeywords();
    },

    stopCollect: async () => {
      try {
        const answer = await stopSuggestionCollect();
        // A stop the service refused leaves the collection running; it must not read as sent.
        if (answer.code !== 0 && answer.success !== true) return { success: false, message: `停止失败: ${answer.message || "未知错误"}` };
        return { success: true, message: "已发送停止信号" };
      } catch (error) {
        return { success: false, message: `停止失败: ${errorText(error)}` };
      }
    },

    setAlphabetMode: (alphabetMode) => set({ alphabetMode }),
    setMaxLevel: (maxLevel) => set({ maxLevel }),
    setMaxPerLevel: (maxPerLevel) => set({ maxPerLevel }),
    setStreamWords: (streamWords) => set({ streamWords }),
    setStreamPhase: (streamPhase) => set({ streamPhase }),
    setStreamTotal: (streamTotal) => set({ streamTotal }),
    setHighFreqWords: (highFreqWords) => set({ highFreqWords }),
    setMessage: (message) => set({ message }),
    setReportRevealCount: (reportRevealCount) => set({ reportRevealCount }),
  };
});
