// "对标博主对比" (/dashboard/bloggers/matrix): two to five bloggers side by side — their figures,
// weekly trends, best notes, keyword overlap and a five-dimension radar — and the cloud's
// horizontal comparison, archived as it is made.
import { ArrowLeft, Loader2, Sparkles } from "lucide-react";
import { useMemo } from "react";
import { Link, useSearchParams } from "react-router";

import { confirmDialog } from "../../../lib/dialogs";
import type { StoredBenchmarkReport } from "../../../lib/xiaohongshu-api";
import { Button } from "../../../ui/button";
import { Spinner } from "../../../ui/spinner";
import { matrixCount } from "./benchmark-metrics";
import { ComparisonReportView } from "./comparison-report-view";
import { keywordOverlap } from "./keyword-overlap";
import { KeywordOverlapPanel } from "./keyword-overlap-panel";
import { bloggerColor, radarDimensions, radarSeries } from "./radar";
import { RadarChart } from "./radar-chart";
import { ReportArchive } from "./report-archive";
import { SlotCard } from "./slot-card";
import { useBloggerMatrix } from "./use-blogger-matrix";

const panel = "flex flex-col gap-3 rounded-xl border bg-card p-4 shadow-sm";
const selectClass = "h-8 min-w-48 rounded-md border border-input bg-card px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

export function BloggerMatrix() {
  const [searchParams] = useSearchParams();
  const matrix = useBloggerMatrix(searchParams.get("userIds"));
  const { slots, report, analyzing } = matrix;

  const offered = matrix.candidates.filter((candidate) => !slots.some((slot) => slot.userId === candidate.user_id));
  const overlap = useMemo(() => keywordOverlap(slots), [slots]);
  const radar = useMemo(() => {
    const dimensions = radarDimensions(report?.radarDimensions, slots);
    return { dimensions: dimensions.map((entry) => entry.dimension), series: radarSeries(dimensions, slots.map((slot) => slot.nickname)) };
  }, [report, slots]);

  const deleteReport = async (row: StoredBenchmarkReport) => {
    const confirmed = await confirmDialog("确定删除这份对比报告？", { title: "删除报告", confirmText: "删除", variant: "danger" });
    if (confirmed) await matrix.deleteReport(row.id);
  };

  return (
    <div className="flex flex-col gap-4 p-6">
      <header className="flex flex-wrap items-center gap-3">
        <Link to="/dashboard/bloggers" className="inline-flex items-center gap-1 text-xs text-muted-foreground hover:text-foreground">
          <ArrowLeft className="size-3.5" aria-hidden />
          返回博主资产库
        </Link>
        <h2 className="text-base font-semibold">对标博主对比</h2>
        <div className="ml-auto flex flex-wrap items-center gap-2">
          <label className="flex items-center gap-2 text-xs text-muted-foreground">
            添加对标博主
            <select
              className={selectClass}
              value=""
              onChange={(event) => {
                const userId = event.target.value;
                event.target.value = "";
                void matrix.addSlot(userId);
              }}
            >
              <option value="">选择博主...</option>
              {offered.map((candidate) => (
                <option key={candidate.user_id} value={candidate.user_id}>
                  {`${candidate.nickname || candidate.user_id} (${matrixCount(candidate.fans)}粉)`}
                </option>
              ))}
            </select>
          </label>
          <Button size="sm" disabled={analyzing} onClick={() => void matrix.analyze()}>
            {analyzing ? <Loader2 className="animate-spin" aria-hidden /> : <Sparkles aria-hidden />}
            {analyzing ? "分析中..." : report ? "重新分析" : "生成对比分析"}
          </Button>
        </div>
      </header>

      {matrix.reports.length > 0 && (
        <ReportArchive reports={matrix.reports} candidates={matrix.candidates} openReportId={matrix.openReportId} onOpen={matrix.openReport} onDelete={(row) => void deleteReport(row)} />
      )}

      {matrix.loadingSlots && slots.length === 0 ? (
        <div className="flex justify-center py-12">
          <Spinner size="lg" />
        </div>
      ) : (
        <>
          {slots.length > 0 && (
            <div aria-label="对比博主" role="list" className="grid grid-cols-1 gap-3 md:grid-cols-2 xl:grid-cols-5">
              {slots.map((slot, index) => (
                <div role="listitem" key={slot.userId} className="min-w-0">
                  <SlotCard slot={slot} color={bloggerColor(index)} onRemove={() => matrix.removeSlot(slot.userId)} />
                </div>
              ))}
            </div>
          )}
          {slots.length < 2 ? (
            <p className="rounded-xl border border-dashed bg-card p-6 text-center text-sm text-muted-foreground">
              请至少选择 2 个博主进行对比分析。可以从下拉框选择，或在「博主资产库」多选后跳转过来。
            </p>
          ) : (
            <>
              <div className="grid grid-cols-1 gap-4 lg:grid-cols-[auto_1fr]">
                <section aria-label="能力雷达" className={panel}>
                  <h3 className="text-sm font-semibold">能力雷达</h3>
                  <RadarChart dimensions={radar.dimensions} series={radar.series} />
                </section>
                <section aria-label="关键词重叠" className={panel}>
                  <h3 className="text-sm font-semibold">关键词重叠</h3>
                  <KeywordOverlapPanel overlap={overlap} />
                </section>
              </div>
              <section aria-label="AI 对比分析报告" className={panel}>
                <h3 className="text-sm font-semibold">AI 对比分析报告</h3>
                {report ? (
                  <ComparisonReportView report={report} />
                ) : (
                  <p className="py-6 text-center text-xs text-muted-foreground">
                    {analyzing ? "AI 正在横向对比，请稍候..." : "选择博主后点击「生成对比分析」，AI 将从六个维度横向对比"}
                  </p>
                )}
              </section>
            </>
          )}
        </>
      )}
    </div>
  );
}
