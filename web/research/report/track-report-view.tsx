// The shown track report, top to bottom: the header with its actions, the opportunity matrix and
// cards, the supply side, the benchmark insight, the recommendation, the action plan, and saving
// and syncing it.
import { cva } from "class-variance-authority";
import { ArrowRight, FolderInput, RefreshCw } from "lucide-react";
import type { ReactNode } from "react";

import type { SupplyStats } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import { entriesOf, type KeywordAnalysis } from "../keywords/keyword-analysis";
import { OpportunityCards, OpportunityMatrix } from "./opportunity-matrix";
import { concentrationLabel, DENSITY_LABELS, supplyTiles } from "./report-figures";
import { filledTexts, type ActionStep, type TrackOpportunity, type TrackReportData } from "./track-report-data";
import type { SaveStatus } from "./use-track-report";

export interface TrackReportViewProps {
  report: TrackReportData;
  label: string;
  demandAnalysis: KeywordAnalysis | null;
  supply: SupplyStats;
  saveStatus: SaveStatus;
  synced: boolean;
  syncing: boolean;
  sinking: boolean;
  onSave: () => void;
  onSync: () => void;
  onSink: () => void;
  onRegenerate: () => void;
  onChooseTrack: () => void;
}

// S, A and B are squares in their colours; any other value the analysis sent reads in full on a
// wider neutral badge.
const priorityBadge = cva("inline-flex h-6 shrink-0 items-center justify-center rounded text-xs font-bold", {
  variants: {
    priority: {
      S: "w-6 bg-danger text-white",
      A: "w-6 bg-warning text-white",
      B: "w-6 bg-info text-white",
      other: "min-w-6 whitespace-nowrap bg-muted px-1.5 text-muted-foreground",
    },
  },
});

const priorityOf = (priority: unknown) => (priority === "S" || priority === "A" || priority === "B" ? priority : "other");

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-3 rounded-xl border bg-card p-5 shadow-sm">
      <h2 className="text-base font-semibold">{title}</h2>
      {children}
    </section>
  );
}

function Fact({ title, text }: { title: string; text: string | undefined }) {
  if (!text) return null;
  return (
    <div className="flex flex-col gap-0.5">
      <h3 className="text-xs font-semibold text-muted-foreground">{title}</h3>
      <p className="whitespace-pre-wrap text-sm leading-relaxed">{text}</p>
    </div>
  );
}

function Tile({ title, value, note }: { title: string; value: string; note: string }) {
  return (
    <div className="flex flex-col gap-0.5 rounded-lg bg-muted/50 p-3">
      <span className="text-xs text-muted-foreground">{title}</span>
      <span className="text-xl font-semibold tabular-nums">{value}</span>
      <span className="text-[11px] text-muted-foreground">{note}</span>
    </div>
  );
}

function SupplySection({ report, supply }: { report: TrackReportData; supply: SupplyStats }) {
  const insight = report.supplyInsight ?? {};
  const tiles = supplyTiles(supply.stats);
  const density = typeof insight.overallDensity === "string" ? DENSITY_LABELS[insight.overallDensity] : undefined;
  return (
    <Section title="供给现状">
      {supply.stats.length > 0 && (
        <div className="grid grid-cols-3 gap-3">
          <Tile title="独立创作者" value={String(tiles.authorCount)} note={`${tiles.noteCount} 篇笔记`} />
          <Tile title="头部集中度" value={concentrationLabel(tiles.topRatio)} note={`Top10%占 ${Math.round(tiles.topRatio * 100)}%`} />
          <Tile title="近 7 天更新" value={String(tiles.recentCount)} note={`占比 ${tiles.recentPercent}%`} />
        </div>
      )}
      {density && (
        <p className="text-sm">
          供给密度：<span className="font-semibold">{density}</span>
        </p>
      )}
      <Fact title="天花板" text={insight.ceiling} />
      <Fact title="同质化" text={insight.homogeneity} />
      <Fact title="评论洞察" text={insight.commentInsight} />
    </Section>
  );
}

function saveLabel(status: SaveStatus): string {
  if (status === "saving") return "保存中...";
  if (status === "saved") return "已保存";
  return "保存报告";
}

export function TrackReportView(props: TrackReportViewProps) {
  const { report, label, demandAnalysis, supply, saveStatus, synced, syncing } = props;
  const opportunities = entriesOf<TrackOpportunity>(report.opportunities);
  const competitor = report.competitorInsight ?? {};
  const recommendation = report.recommendation;
  const steps = entriesOf<ActionStep>(report.actionPlan);
  const saved = saveStatus === "saved";
  const { noteCount } = supplyTiles(supply.stats);
  const directions = filledTexts(recommendation?.contentDirection);
  const avoidance = filledTexts(recommendation?.avoidance);

  return (
    <article aria-label="赛道机会报告" className="flex flex-col gap-4">
      <header className="flex flex-wrap items-start gap-3">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <h1 className="text-xl font-semibold">「{label}」赛道机会报告</h1>
          {(demandAnalysis || supply.stats.length > 0) && (
            <p className="text-sm text-muted-foreground">
              基于 {noteCount} 篇笔记 + {entriesOf(demandAnalysis?.taskClusters).length} 个需求族综合分析
            </p>
          )}
        </div>
        <Button size="sm" variant="outline" disabled={!saved || props.sinking} title={saved ? undefined : "请先保存报告"} onClick={props.onSink}>
          <FolderInput aria-hidden />
          沉淀选题
        </Button>
        <Button size="sm" variant="outline" onClick={props.onRegenerate}>
          <RefreshCw aria-hidden />
          重新生成
        </Button>
      </header>

      <Section title="机会矩阵">
        <OpportunityMatrix opportunities={opportunities} />
        <OpportunityCards opportunities={opportunities} />
      </Section>

      <SupplySection report={report} supply={supply} />

      {(competitor.topPlayers || competitor.contentGap || competitor.benchmarkAdvice) && (
        <Section title="对标博主洞察">
          <Fact title="头部博主特征" text={competitor.topPlayers} />
          <Fact title="差异化切入点" text={competitor.contentGap} />
          <Fact title="对标学习建议" text={competitor.benchmarkAdvice} />
        </Section>
      )}

      {recommendation && (
        <Section title="AI 赛道推荐">
          {recommendation.primaryTrack && <p className="text-lg font-semibold text-primary">{recommendation.primaryTrack}</p>}
          {recommendation.reason && <p className="whitespace-pre-wrap text-sm leading-relaxed">{recommendation.reason}</p>}
          <Fact title="切入策略" text={recommendation.entryStrategy} />
          {directions.length > 0 && (
            <div className="flex flex-col gap-1.5">
              <h3 className="text-xs font-semibold text-muted-foreground">内容方向</h3>
              <ul aria-label="内容方向" className="flex flex-wrap gap-1.5">
                {directions.map((direction, index) => (
                  <li key={index} className="rounded-full border border-primary/20 bg-primary/5 px-2.5 py-0.5 text-xs">
                    {direction}
                  </li>
                ))}
              </ul>
            </div>
          )}
          <Fact title="变现路径" text={recommendation.monetizePath} />
          {avoidance.length > 0 && (
            <div className={cn("flex flex-col gap-1 rounded-lg border px-3 py-2", calloutClasses("warning"))}>
              <h3 className="text-xs font-semibold">避坑指南</h3>
              <ul aria-label="避坑指南" className="list-disc pl-5 text-sm">
                {avoidance.map((point, index) => (
                  <li key={index}>{point}</li>
                ))}
              </ul>
            </div>
          )}
        </Section>
      )}

      {steps.length > 0 && (
        <Section title="行动计划">
          <ol aria-label="行动计划" className="flex flex-col gap-2">
            {steps.map((step, index) => (
              <li key={index} className="flex items-start gap-3">
                <span className={priorityBadge({ priority: priorityOf(step.priority) })}>{step.priority ?? "·"}</span>
                <span className="flex min-w-0 flex-col">
                  <span className="text-sm font-medium">{step.step}</span>
                  {step.detail && <span className="text-xs leading-relaxed text-muted-foreground">{step.detail}</span>}
                </span>
              </li>
            ))}
          </ol>
        </Section>
      )}

      <Section title="保存与运营画像同步">
        <p className="text-sm text-muted-foreground">保存报告后可在左侧历史中随时查看。同步到运营画像后，AI 后续对话会自动参考这些结论。</p>
        <div className="flex flex-wrap items-center gap-2">
          <Button variant={saved ? "outline" : "default"} disabled={saveStatus === "saving" || saved} onClick={props.onSave}>
            {saveLabel(saveStatus)}
          </Button>
          <Button variant="outline" disabled={!saved || synced || syncing || !recommendation} onClick={props.onSync}>
            {syncing ? "同步中..." : synced ? "已同步画像" : "同步到运营画像"}
          </Button>
          {saveStatus === "error" && (
            <span role="alert" className="text-sm text-danger">
              保存失败，请重试
            </span>
          )}
          <span className="flex-1" />
          <Button onClick={props.onChooseTrack}>
            选定赛道，开始找爆款
            <ArrowRight aria-hidden />
          </Button>
        </div>
      </Section>
    </article>
  );
}
