// "关键词需求" (/research/keywords): collect a keyword's drop-down suggestions, watch the collection
// live, and read the AI's demand report of what users search for.
import { ArrowRight, Loader2, Users } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { useShallow } from "zustand/react/shallow";

import { confirmDialog, toast } from "../../lib/dialogs";
import { HAS_DATA_KEY, writeStored } from "../../lib/stored-value";
import { getCollectLogsUrl } from "../../lib/xiaohongshu-api";
import type { TopicItem } from "../../notes";
import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import { BloggerPipelineBanner } from "../bloggers/blogger-pipeline-banner";
import { selectBloggerCountFor, useBloggerResearchStore } from "../bloggers/blogger-research-store";
import { AnalyzingView } from "./analyzing-view";
import { CollectLogPanel } from "./collect-log-panel";
import { discoveryKeywords, labelRoots, mergeCollectedRoots, newestRoots } from "./collected-roots";
import { entriesOf } from "./keyword-analysis";
import { KeywordSearchBox } from "./keyword-search-box";
import { KeywordSideList } from "./keyword-side-list";
import { useKeywordSuggestStore } from "./keyword-suggest-store";
import { syncReportToProfile } from "./profile-sync";
import { ReportPanel } from "./report-panel";
import { takeOnboardingSeeds } from "./search-seeds";
import { sinkToast } from "./sink-outcome";
import { TopicSinkDialog } from "./topic-sink-dialog";
import { loadSinkCandidates, sinkTopics } from "./topic-sink";
import { WordList } from "./word-list";

const HIGH_FREQ_CHIPS = 20;

interface SinkState {
  label: string;
  candidates: TopicItem[];
}

export function KeywordSuggestTab() {
  const store = useKeywordSuggestStore(
    useShallow((state) => ({
      phase: state.phase,
      activeRoot: state.activeRoot,
      message: state.message,
      results: state.results,
      collectedKeywords: state.collectedKeywords,
      alphabetMode: state.alphabetMode,
      maxLevel: state.maxLevel,
      maxPerLevel: state.maxPerLevel,
      highFreqWords: state.highFreqWords,
      report: state.report,
      reportRevealCount: state.reportRevealCount,
      reportList: state.reportList,
      pendingSeeds: state.pendingSeeds,
      actionRunning: state._actionRunning,
    })),
  );
  const actions = useKeywordSuggestStore.getState();
  const { phase, activeRoot, results, report } = store;
  const location = useLocation();
  const navigate = useNavigate();
  const [input, setInput] = useState("");
  const [checked, setChecked] = useState<string[]>([]);
  const [sink, setSink] = useState<SinkState | null>(null);
  const [syncing, setSyncing] = useState(false);
  const [sinking, setSinking] = useState(false);

  // Blogger discovery takes the shown root's keywords one by one, never a merged label as one.
  const seedOrder = useKeywordSuggestStore((state) => state.seedOrder);
  const discovery = useMemo(() => discoveryKeywords(activeRoot, seedOrder), [activeRoot, seedOrder]);
  const bloggerRunning = useBloggerResearchStore((state) => state.isRunning);
  const bloggerCount = useBloggerResearchStore(
    (state) => discovery.reduce((sum, keyword) => sum + selectBloggerCountFor(keyword)(state), 0),
  );
  const runForKeywords = useBloggerResearchStore((state) => state.runForKeywords);

  // Mount: what was collected and stored, a collection the service runs already, and the seeds
  // onboarding left (taken once, only while nothing was started yet).
  const seedsTaken = useRef(false);
  useEffect(() => {
    const seeds = !seedsTaken.current && useKeywordSuggestStore.getState().phase === "idle" ? takeOnboardingSeeds(location.state) : [];
    seedsTaken.current = true;
    const loaded = actions.loadKeywords();
    void actions.loadReportList();
    void actions.checkAndRecover();
    if (seeds.length === 0) return;
    console.log("[KeywordSuggestTab] Onboarding 自动触发批量采集: ", seeds);
    setInput(seeds[0]!);
    if (location.state) navigate(location.pathname, { replace: true, state: null });
    void loaded.then(() => actions.startBatchCollect(seeds));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- once per mount: a later location must not load or start a collection again
  }, []);

  // Blogger discovery for the same keyword runs in the background while the report is made.
  const lastPhase = useRef(phase);
  useEffect(() => {
    const before = lastPhase.current;
    lastPhase.current = phase;
    if (phase === "analyzing" && before !== "analyzing" && discovery.length > 0 && !useBloggerResearchStore.getState().isRunning) {
      void runForKeywords(discovery);
    }
    if (phase === "done" && before !== "done") {
      const newest = newestRoots(useKeywordSuggestStore.getState().collectedKeywords);
      if (newest.length > 0) setChecked(newest);
    }
  }, [phase, discovery, runForKeywords]);

  const roots = useMemo(() => mergeCollectedRoots(store.collectedKeywords), [store.collectedKeywords]);
  const collecting = phase === "collecting";
  const now = Date.now();

  const start = () => {
    const keyword = input.trim();
    if (keyword) void actions.startCollect(keyword);
  };

  const stop = async () => {
    const outcome = await actions.stopCollect();
    if (outcome.success) toast.info(outcome.message);
    else toast.error(outcome.message);
  };

  const removeRoot = async (root: string) => {
    if (!(await confirmDialog(`删除「${root}」的全部采集词？`, { title: "删除关键词", confirmText: "删除", variant: "danger" }))) return;
    try {
      const outcome = await actions.deleteKeyword(root);
      if (!outcome.success) toast.error(`删除失败：${outcome.message}`);
      else setChecked((list) => list.filter((entry) => entry !== root));
    } catch (error) {
      toast.error(`删除失败：${error instanceof Error ? error.message : String(error)}`);
    }
  };

  const removeReport = async (label: string) => {
    if (!(await confirmDialog(`删除报告「${label}」？`, { title: "删除报告", confirmText: "删除", variant: "danger" }))) return;
    try {
      const outcome = await actions.deleteReport(label);
      if (!outcome.success) toast.error(`删除失败：${outcome.message}`);
    } catch (error) {
      toast.error(`删除失败：${error instanceof Error ? error.message : String(error)}`);
    }
  };

  const regenerate = () => {
    if (!activeRoot) return;
    const parts = labelRoots(activeRoot);
    if (parts.length > 1) void actions.generateMergedReport(parts);
    else void actions.generateReport();
  };

  const syncProfile = async () => {
    if (!activeRoot || !report) return;
    setSyncing(true);
    const done = await syncReportToProfile(activeRoot, report);
    setSyncing(false);
    if (done) toast.success("已同步到运营画像");
    else toast.error("同步失败");
  };

  const openSink = async () => {
    if (!activeRoot) return;
    setSinking(true);
    const loaded = await loadSinkCandidates(activeRoot);
    setSinking(false);
    if (!loaded.ok) {
      toast.error(loaded.message);
      return;
    }
    setSink({ label: `下拉词分析 · ${activeRoot}`, candidates: loaded.candidates });
  };

  const confirmSink = async (topics: TopicItem[]) => {
    const { message, tone } = sinkToast(await sinkTopics(topics));
    toast[tone](message);
    setSink(null);
  };

  const goOn = (path: string, state?: unknown) => {
    writeStored(HAS_DATA_KEY, "true");
    navigate(path, state === undefined ? undefined : { state });
  };

  const searchBox = (large: boolean) => (
    <KeywordSearchBox
      large={large}
      value={input}
      onChange={setInput}
      onSubmit={start}
      onStop={() => void stop()}
      collecting={collecting}
      alphabetMode={store.alphabetMode}
      maxLevel={store.maxLevel}
      maxPerLevel={store.maxPerLevel}
      onAlphabetMode={actions.setAlphabetMode}
      onMaxLevel={actions.setMaxLevel}
      onMaxPerLevel={actions.setMaxPerLevel}
    />
  );

  if (roots.length === 0 && phase === "idle" && results.length === 0) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-6 px-6">
        <div className="flex flex-col items-center gap-2 text-center">
          <h1 className="text-2xl font-semibold">关键词需求</h1>
          <p className="text-sm text-muted-foreground">从小红书下拉词里，听见用户真正在搜什么</p>
        </div>
        {searchBox(true)}
      </div>
    );
  }

  const reportDone = phase === "done" && report !== null && entriesOf(report.taskClusters).length > 0;

  return (
    <div className="flex h-full min-h-0">
      <KeywordSideList
        roots={roots}
        activeRoot={activeRoot}
        checked={checked}
        pendingSeeds={store.pendingSeeds}
        reports={store.reportList}
        locked={collecting}
        busy={store.actionRunning}
        now={now}
        onOpen={(root) => void actions.viewKeyword(root)}
        onDelete={(root) => void removeRoot(root)}
        onToggle={(root) => setChecked((list) => (list.includes(root) ? list.filter((entry) => entry !== root) : [...list, root]))}
        onMerge={() => void actions.generateMergedReport(roots.map((row) => row.root_keyword).filter((root) => checked.includes(root)))}
        onOpenReport={(label) => void actions.viewReport(label)}
        onDeleteReport={(label) => void removeReport(label)}
      />
      <main className="flex min-w-0 flex-1 flex-col overflow-y-auto">
        <div className="mx-auto flex w-full max-w-5xl flex-col gap-5 px-6 py-5">
          {searchBox(false)}

          {phase === "collecting" && (
            <>
              {store.message && <p role="status" className="text-sm text-muted-foreground">{store.message}</p>}
              <CollectLogPanel
                key={activeRoot ?? ""}
                logsUrl={getCollectLogsUrl()}
                active
                keyword={activeRoot}
                onTotalChange={actions.setStreamTotal}
                onPhaseChange={(stage) => {
                  actions.setStreamPhase(stage);
                  if (stage === "采集完成") actions.endRecoveredCollection();
                }}
                onHighFreq={actions.setHighFreqWords}
                onWordsChange={actions.setStreamWords}
              />
            </>
          )}

          {phase === "analyzing" && <AnalyzingView root={activeRoot ?? ""} wordCount={results.length} />}

          {(phase === "done" || phase === "idle" || phase === "report-streaming") && (
            <>
              {store.message && (
                <p
                  role="status"
                  className={cn("rounded-lg border px-4 py-2.5 text-sm", calloutClasses(/失败|没有/.test(store.message) ? "warning" : "info"))}
                >
                  {store.message}
                </p>
              )}

              {activeRoot && (
                <header className="flex flex-wrap items-baseline gap-3">
                  <h1 className="text-xl font-semibold">{activeRoot}</h1>
                  <span className="text-sm text-muted-foreground">{results.length} 个需求词</span>
                  {!report && results.length > 0 && phase !== "report-streaming" && (
                    <Button size="sm" className="ml-auto" disabled={store.actionRunning} onClick={regenerate}>
                      生成 JTBD 分析报告
                    </Button>
                  )}
                </header>
              )}

              {store.highFreqWords.length > 0 && (
                <section aria-label="高频热词" className="flex flex-col gap-2">
                  <h2 className="flex items-baseline gap-2 text-sm font-semibold">
                    高频热词 <span className="text-xs font-normal text-muted-foreground">跨策略交叉命中</span>
                  </h2>
                  <ul className="flex flex-wrap gap-1.5">
                    {store.highFreqWords.slice(0, HIGH_FREQ_CHIPS).map(({ word, count }) => (
                      <li key={word} className="rounded-full border border-primary/20 bg-primary/5 px-2.5 py-0.5 text-xs">
                        {word} <span className="tabular-nums text-muted-foreground">×{count}</span>
                      </li>
                    ))}
                  </ul>
                </section>
              )}

              {discovery.map((keyword) => (
                <BloggerPipelineBanner key={keyword} keyword={keyword} />
              ))}

              {report && (
                <ReportPanel
                  report={report}
                  revealCount={store.reportRevealCount}
                  busy={store.actionRunning}
                  syncing={syncing}
                  sinking={sinking}
                  onSyncProfile={() => void syncProfile()}
                  onSinkTopics={() => void openSink()}
                  onRegenerate={regenerate}
                />
              )}

              {reportDone && (
                <nav aria-label="下一步" className="flex flex-wrap items-center gap-3 rounded-xl border bg-card px-5 py-4 shadow-sm">
                  {bloggerRunning ? (
                    <span className="flex items-center gap-2 text-sm text-muted-foreground">
                      <Loader2 className="size-4 animate-spin" aria-hidden />
                      正在后台寻找对标博主
                    </span>
                  ) : bloggerCount > 0 ? (
                    <Button onClick={() => goOn("/research/bloggers")}>
                      <Users aria-hidden />
                      对标博主已完成，点击查看结果
                    </Button>
                  ) : (
                    <Button onClick={() => goOn("/research/bloggers", { autoStart: true, keywords: discovery })}>
                      <Users aria-hidden />
                      需求分析完成，下一步寻找对标博主
                    </Button>
                  )}
                  <Button variant="link" onClick={() => goOn("/research/report")}>
                    或直接查看赛道报告 <ArrowRight aria-hidden />
                  </Button>
                </nav>
              )}

              <WordList rows={results} />
            </>
          )}
        </div>
      </main>

      <TopicSinkDialog
        isOpen={sink !== null}
        candidates={sink?.candidates ?? []}
        reportLabel={sink?.label ?? ""}
        onCancel={() => setSink(null)}
        onConfirm={confirmSink}
      />
    </div>
  );
}
