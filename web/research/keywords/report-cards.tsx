// The demand report as cards, one section after another as they are revealed.
import { AlertTriangle, Lightbulb, PieChart, ShieldAlert, Target, TrendingUp, Users, Wallet } from "lucide-react";
import type { ReactNode } from "react";

import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import { type KeywordAnalysis, presentSections, type ReportSection, strategyText } from "./keyword-analysis";
import {
  BIZ_TYPE_LABELS,
  entryFields,
  entryList,
  type Fields,
  hasParseError,
  JOURNEY_LABELS,
  numberOf,
  SCORE_DIMENSIONS,
  SEVERITY_LABELS,
  textOf,
  textsOf,
  urgencyLabel,
  WILLINGNESS_LABELS,
} from "./report-fields";

export interface ReportCardsProps {
  report: KeywordAnalysis;
  revealCount: number;
  onShowText: () => void;
}

const SECTION_TITLES: Record<ReportSection, string> = {
  taskClusters: "JTBD 任务族分析",
  clusters: "需求分类",
  audienceProfile: "人群画像",
  businessIdeas: "商业方向",
  trendSignals: "趋势信号",
  risks: "风险预警",
  titleIdeas: "选题建议",
  strategy: "策略总结",
};

const SECTION_ICONS: Record<ReportSection, typeof Target> = {
  taskClusters: Target,
  clusters: PieChart,
  audienceProfile: Users,
  businessIdeas: Wallet,
  trendSignals: TrendingUp,
  risks: ShieldAlert,
  titleIdeas: Lightbulb,
  strategy: Lightbulb,
};

export function ReportCards({ report, revealCount, onShowText }: ReportCardsProps) {
  const sections = presentSections(report).slice(0, Math.max(0, revealCount));
  return (
    <div className="flex flex-col gap-4">
      {hasParseError(report) && (
        <div role="alert" className={cn("flex items-center gap-3 rounded-lg border px-4 py-3 text-sm", calloutClasses("warning"))}>
          <AlertTriangle className="size-4 shrink-0" aria-hidden />
          <span className="min-w-0 flex-1">AI 返回了非标准格式</span>
          <Button size="sm" variant="outline" onClick={onShowText}>
            切换纯享版
          </Button>
        </div>
      )}
      {sections.map((section) => (
        <SectionCard key={section} section={section}>
          <SectionBody section={section} report={report} />
        </SectionCard>
      ))}
    </div>
  );
}

function SectionCard({ section, children }: { section: ReportSection; children: ReactNode }) {
  const Icon = SECTION_ICONS[section];
  const title = SECTION_TITLES[section];
  return (
    <section aria-label={title} className="animate-fade-in rounded-xl border bg-card p-5 shadow-sm">
      <h3 className="mb-4 flex items-center gap-2 text-base font-semibold">
        <Icon className="size-4 text-primary" aria-hidden />
        {title}
      </h3>
      {children}
    </section>
  );
}

function SectionBody({ section, report }: { section: ReportSection; report: KeywordAnalysis }) {
  switch (section) {
    case "taskClusters":
      return <TaskClusters clusters={entryList(report, "taskClusters")} />;
    case "clusters":
      return <DemandClusters clusters={entryList(report, "clusters")} />;
    case "audienceProfile":
      return <Audience profiles={entryList(report, "audienceProfile", "type")} />;
    case "businessIdeas":
      return <BusinessIdeas ideas={entryList(report, "businessIdeas", "direction")} />;
    case "trendSignals":
      return <Trends signals={entryList(report, "trendSignals", "trend")} />;
    case "risks":
      return <Risks risks={entryList(report, "risks", "type")} />;
    case "titleIdeas":
      return <TitleIdeas ideas={entryList(report, "titleIdeas", "title")} />;
    case "strategy":
      return <p className="whitespace-pre-wrap text-sm leading-relaxed">{strategyText(report).trim()}</p>;
  }
}

function Chips({ words, className }: { words: string[]; className?: string }) {
  if (words.length === 0) return null;
  return (
    <ul className={cn("flex flex-wrap gap-1.5", className)}>
      {words.map((word, index) => (
        <li key={`${word}-${index}`} className="rounded bg-muted px-1.5 py-0.5 text-xs text-muted-foreground">
          {word}
        </li>
      ))}
    </ul>
  );
}

function Line({ label, value }: { label: string; value: string }) {
  if (!value) return null;
  return (
    <p className="text-sm">
      <span className="text-muted-foreground">{label}：</span>
      {value}
    </p>
  );
}

const badge = "rounded-full px-2 py-0.5 text-xs font-medium";

function scoreTone(total: number): string {
  if (total >= 20) return "bg-success-soft text-success-on";
  if (total >= 15) return "bg-warning-soft text-warning-on";
  return "bg-muted text-muted-foreground";
}

function blueOceanTone(score: number): string {
  if (score >= 4) return "bg-info text-white";
  if (score >= 3) return "bg-info-soft text-info-on";
  return "bg-muted text-muted-foreground";
}

function TaskClusters({ clusters }: { clusters: Fields[] }) {
  return (
    <ol className="flex flex-col gap-4">
      {clusters.map((cluster, index) => {
        const scores = entryFields(cluster.scores);
        const total = numberOf(scores.total);
        const blueOcean = numberOf(cluster.blueOceanScore);
        const mvp = entryFields(cluster.mvpProduct);
        const journey = textOf(cluster.buyerJourney);
        return (
          <li key={index} className="flex flex-col gap-2 rounded-lg border p-4">
            <div className="flex flex-wrap items-center gap-2">
              <span className="font-medium">{textOf(cluster.name) || `任务族 ${index + 1}`}</span>
              {total !== null && <span className={cn(badge, scoreTone(total))}>{total} 分</span>}
              {blueOcean !== null && <span className={cn(badge, blueOceanTone(blueOcean))}>蓝海 {blueOcean}</span>}
              {journey && <span className={cn(badge, "bg-muted text-muted-foreground")}>{JOURNEY_LABELS[journey] ?? journey}</span>}
            </div>
            <Line label="任务主线" value={textOf(cluster.taskMainline)} />
            <Line label="任务约束" value={textOf(cluster.taskConstraint)} />
            <div className="grid grid-cols-1 gap-1.5 sm:grid-cols-2">
              {SCORE_DIMENSIONS.map(([key, label]) => {
                const value = numberOf(scores[key]);
                if (value === null) return null;
                return (
                  <div key={key} className="flex items-center gap-2 text-xs">
                    <span className="w-20 shrink-0 text-muted-foreground">{label}</span>
                    <span className="h-1.5 min-w-0 flex-1 overflow-hidden rounded-full bg-muted">
                      <span className="block h-full rounded-full bg-primary" style={{ width: `${Math.min(100, Math.max(0, value * 20))}%` }} />
                    </span>
                    <span className="w-4 text-right tabular-nums">{value}</span>
                  </div>
                );
              })}
            </div>
            <Line label="付费信号" value={textsOf(cluster.paySignals).join("、")} />
            <Line label="MVP 产品" value={[textOf(mvp.form), textOf(mvp.deliverable), textOf(mvp.pricingRange)].filter(Boolean).join(" · ")} />
            <Chips words={textsOf(cluster.taskExpressions)} />
            <Line label="搜索词建议" value={textOf(cluster.searchKeywordSuggestion)} />
          </li>
        );
      })}
    </ol>
  );
}

function DemandClusters({ clusters }: { clusters: Fields[] }) {
  return (
    <ul className="grid grid-cols-1 gap-3 md:grid-cols-2">
      {clusters.map((cluster, index) => {
        const percentage = numberOf(cluster.percentage);
        return (
          <li key={index} className="flex flex-col gap-1.5 rounded-lg border p-3">
            <div className="flex items-center justify-between gap-2">
              <span className="font-medium">{textOf(cluster.name)}</span>
              {percentage !== null && <span className="text-sm tabular-nums text-primary">{percentage}%</span>}
            </div>
            {textOf(cluster.description) && <p className="text-sm text-muted-foreground">{textOf(cluster.description)}</p>}
            <Chips words={textsOf(cluster.keywords)} />
          </li>
        );
      })}
    </ul>
  );
}

function Audience({ profiles }: { profiles: Fields[] }) {
  return (
    <ul className="grid grid-cols-1 gap-3 md:grid-cols-2">
      {profiles.map((profile, index) => {
        const percentage = numberOf(profile.percentage);
        const willingness = textOf(profile.willingness);
        return (
          <li key={index} className="flex flex-col gap-1.5 rounded-lg border p-3">
            <div className="flex flex-wrap items-center gap-2">
              <span className="font-medium">{textOf(profile.type)}</span>
              {percentage !== null && <span className="text-sm tabular-nums text-primary">{percentage}%</span>}
              {willingness && <span className={cn(badge, "bg-muted text-muted-foreground")}>{WILLINGNESS_LABELS[willingness] ?? willingness}</span>}
            </div>
            <Line label="痛点" value={textOf(profile.painPoint)} />
            <Line label="内容偏好" value={textOf(profile.contentPreference)} />
            <Chips words={textsOf(profile.typicalKeywords)} />
          </li>
        );
      })}
    </ul>
  );
}

function BusinessIdeas({ ideas }: { ideas: Fields[] }) {
  return (
    <ul className="flex flex-col gap-3">
      {ideas.map((idea, index) => {
        const funnel = entryFields(idea.contentFunnel);
        const bizType = textOf(idea.bizType);
        return (
          <li key={index} className="flex flex-col gap-1.5 rounded-lg border p-3">
            <div className="flex flex-wrap items-center gap-2">
              {textOf(idea.priority) && <span className={cn(badge, "bg-primary/10 text-primary")}>{textOf(idea.priority)}</span>}
              <span className="font-medium">{textOf(idea.direction)}</span>
              {bizType && <span className={cn(badge, "bg-muted text-muted-foreground")}>{BIZ_TYPE_LABELS[bizType] ?? bizType}</span>}
            </div>
            <Line label="产品形态" value={textOf(idea.productForm)} />
            <Line label="目标人群" value={textOf(idea.targetAudience)} />
            <Line label="钩子" value={textOf(funnel.hook)} />
            <Line label="培育" value={textOf(funnel.nurture)} />
            <Line label="转化" value={textOf(funnel.convert)} />
            <Line label="预期回报" value={textOf(idea.expectedROI)} />
          </li>
        );
      })}
    </ul>
  );
}

function Trends({ signals }: { signals: Fields[] }) {
  return (
    <ul className="flex flex-col gap-3">
      {signals.map((signal, index) => (
        <li key={index} className="flex flex-col gap-1.5 rounded-lg border p-3">
          <div className="flex flex-wrap items-center gap-2">
            <span className={cn(badge, signal.urgency === "now" ? "bg-danger-soft text-danger-on" : "bg-muted text-muted-foreground")}>
              {urgencyLabel(signal.urgency)}
            </span>
            <span className="font-medium">{textOf(signal.trend)}</span>
          </div>
          <Line label="商业含义" value={textOf(signal.businessMeaning)} />
          <Chips words={textsOf(signal.evidence)} />
        </li>
      ))}
    </ul>
  );
}

function Risks({ risks }: { risks: Fields[] }) {
  return (
    <ul className="flex flex-col gap-3">
      {risks.map((risk, index) => {
        const severity = textOf(risk.severity);
        return (
          <li key={index} className="flex flex-col gap-1.5 rounded-lg border p-3">
            <div className="flex flex-wrap items-center gap-2">
              {severity && (
                <span className={cn(badge, severity === "high" ? "bg-danger-soft text-danger-on" : severity === "medium" ? "bg-warning-soft text-warning-on" : "bg-muted text-muted-foreground")}>
                  {SEVERITY_LABELS[severity] ?? severity}
                </span>
              )}
              <span className="font-medium">{textOf(risk.type)}</span>
            </div>
            <Line label="建议" value={textOf(risk.suggestion)} />
            <Chips words={textsOf(risk.relatedKeywords)} />
          </li>
        );
      })}
    </ul>
  );
}

function TitleIdeas({ ideas }: { ideas: Fields[] }) {
  return (
    <ol className="flex flex-col gap-2">
      {ideas.map((idea, index) => (
        <li key={index} className="flex items-start gap-3 rounded-lg border px-3 py-2">
          {textOf(idea.priority) && <span className={cn(badge, "shrink-0 bg-primary/10 text-primary")}>{textOf(idea.priority)}</span>}
          <span className="flex min-w-0 flex-col">
            <span className="text-sm font-medium">{textOf(idea.title)}</span>
            {textOf(idea.targetAudience) && <span className="text-xs text-muted-foreground">{textOf(idea.targetAudience)}</span>}
          </span>
        </li>
      ))}
    </ol>
  );
}
