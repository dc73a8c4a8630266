// "赛道报告" (/research/report): generate a track report from the stored demand analyses, the
// supply statistics and the benchmark bloggers; show, save and delete reports, sync one into the
// operating profile and sink its directions into the topic selection center.
import { AlertTriangle, Loader2, Target } from "lucide-react";
import { useEffect, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";

import { confirmDialog, toast } from "../../lib/dialogs";
import { HAS_DATA_KEY, storedFlag, TRACK_COMPLETE_KEY, writeStored } from "../../lib/stored-value";
import { fetchKeywordHistory, getTrackReportById, listKeywordAnalyses, type KeywordHistoryRow } from "../../lib/xiaohongshu-api";
import { trackReportToTopics } from "../../notes";
import type { TopicItem } from "../../notes";
import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import { selectHasParentKeywords, useResearchCycleStore } from "../layout/research-cycle-store";
import { sinkToast } from "../keywords/sink-outcome";
import { TopicSinkDialog } from "../keywords/topic-sink-dialog";
import { sinkTopics } from "../keywords/topic-sink";
import { TrackReportSidebar } from "./track-report-sidebar";
import { TrackReportView } from "./track-report-view";
import { useTrackReport } from "./use-track-report";

interface SinkState {
  label: string;
  candidates: TopicItem[];
}

const toggled = (list: readonly string[], entry: string) => (list.includes(entry) ? list.filter((item) => item !== entry) : [...list, entry]);

/** The route's element: the page opens its data once research has any. */
export function TrackReportRoute() {
  const hasKeywords = useResearchCycleStore(selectHasParentKeywords);
  return <TrackReportPage unlocked={hasKeywords || storedFlag(HAS_DATA_KEY)} />;
}

export function TrackReportPage({ unlocked }: { unlocked: boolean }) {
  const { state, generate, cancel, reset, open, save, sync, remove, loadReports } = useTrackReport();
  const [searchParams] = useSearchParams();
  const navigate = useNavigate();
  const [labels, setLabels] = useState<string[]>([]);
  const [checkedLabels, setCheckedLabels] = useState<string[]>([]);
  const [mapKeywords, setMapKeywords] = useState<KeywordHistoryRow[]>([]);
  const [checkedMapKeywords, setCheckedMapKeywords] = useState<string[]>([]);
  const [sink, setSink] = useState<SinkState | null>(null);
  const [sinking, setSinking] = useState(false);
  const wantedLabel = searchParams.get("keyword");

  useEffect(() => {
    if (!unlocked) return;
    let current = true;
    listKeywordAnalyses()
      .then((answer) => {
        if (!current) return;
        const stored = [...new Set(answer.data.map((row) => row.parent_keyword).filter((label) => typeof label === "string" && label !== ""))];
        setLabels(stored);
        setCheckedLabels(wantedLabel && stored.includes(wantedLabel) ? [wantedLabel] : stored);
      })
      .catch(() => {});
    fetchKeywordHistory()
      .then((answer) => current && setMapKeywords(answer.history))
      .catch(() => {});
    void loadReports();
    return () => {
      current = false;
    };
  }, [unlocked, wantedLabel, loadReports]);

  const { phase } = state;
  const busy = phase === "loading-data" || phase === "analyzing";
  // The checked labels in the order they are listed.
  const generateChecked = () => void generate(labels.filter((label) => checkedLabels.includes(label)));

  const deleteReport = async (id: number | string) => {
    const confirmed = await confirmDialog("确定删除这份报告？", { title: "删除赛道报告", confirmText: "删除", variant: "danger" });
    if (!confirmed) return;
    if (!(await remove(id))) toast.error("删除失败");
  };

  const openSink = async () => {
    if (state.savedId === null) return;
    setSinking(true);
    try {
      const answer = await getTrackReportById(state.savedId).catch(() => null);
      const stored = answer?.success ? answer.report : undefined;
      if (!stored) {
        console.error("[track] sweep open failed: report not found");
        return;
      }
      const candidates = trackReportToTopics(stored);
      if (candidates.length === 0) return;
      setSink({ label: `赛道报告 · ${stored.title || state.label}`, candidates });
    } finally {
      setSinking(false);
    }
  };

  const confirmSink = async (topics: TopicItem[]) => {
    const outcome = await sinkTopics(topics);
    console.log(`[track] sweep done: ${outcome.ok} ok, ${outcome.failed} fail`);
    const { message, tone } = sinkToast(outcome);
    toast[tone](message);
    setSink(null);
  };

  const chooseTrack = () => {
    writeStored(TRACK_COMPLETE_KEY, "true");
    navigate("/ops/library");
  };

  return (
    <div className="flex h-full min-h-0">
      <TrackReportSidebar
        labels={labels}
        checkedLabels={checkedLabels}
        onToggleLabel={(label) => setCheckedLabels((list) => toggled(list, label))}
        mapKeywords={mapKeywords}
        checkedMapKeywords={checkedMapKeywords}
        onToggleMapKeyword={(keyword) => setCheckedMapKeywords((list) => toggled(list, keyword))}
        phase={phase}
        elapsed={state.elapsed}
        onGenerate={generateChecked}
        onCancel={cancel}
        savedReports={state.savedReports}
        openId={state.openId}
        now={Date.now()}
        onOpen={(id) => void open(id)}
        onDelete={(id) => void deleteReport(id)}
      />
      <main className="flex min-w-0 flex-1 flex-col overflow-y-auto">
        <div className="mx-auto flex w-full max-w-5xl flex-col gap-5 px-6 py-5">
          {phase === "done" && state.report ? (
            <TrackReportView
              report={state.report}
              label={state.label}
              demandAnalysis={state.demandAnalysis}
              supply={state.supply}
              saveStatus={state.saveStatus}
              synced={state.synced}
              syncing={state.syncing}
              sinking={sinking}
              onSave={() => void save()}
              onSync={() => void sync()}
              onSink={() => void openSink()}
              onRegenerate={reset}
              onChooseTrack={chooseTrack}
            />
          ) : phase === "error" ? (
            <div role="alert" className={cn("flex flex-col items-center gap-3 rounded-xl border px-6 py-10 text-center", calloutClasses("danger"))}>
              <AlertTriangle className="size-8" aria-hidden />
              <p className="text-sm font-medium">{state.error}</p>
              <Button variant="outline" disabled={checkedLabels.length === 0} onClick={generateChecked}>
                重试
              </Button>
            </div>
          ) : (
            <div className="flex flex-col items-center gap-3 py-20 text-center">
              {busy ? <Loader2 className="size-10 animate-spin text-primary" aria-hidden /> : <Target className="size-10 text-muted-foreground" aria-hidden />}
              <h1 className="text-xl font-semibold">赛道机会分析</h1>
              <p role="status" className="text-sm text-muted-foreground">
                {phase === "analyzing"
                  ? "AI 正在综合需求 + 供给 + 评论数据生成报告，预计 30-60 秒..."
                  : phase === "loading-data"
                    ? "正在加载数据..."
                    : "在左侧勾选要分析的关键词和博主数据，点击「生成赛道报告」"}
              </p>
              {state.savedReports.length > 0 && <p className="text-xs text-muted-foreground">或从左侧「历史报告」中选择查看</p>}
            </div>
          )}
        </div>
      </main>

      {sink && <TopicSinkDialog isOpen candidates={sink.candidates} reportLabel={sink.label} onCancel={() => setSink(null)} onConfirm={confirmSink} />}
    </div>
  );
}
