// "AI 完整推演": the analysis a topic came from, as the AI wrote it. Parts without content are left out.
import { ChevronDown } from "lucide-react";
import { cva } from "class-variance-authority";

import type { TrackReportContext } from "../topic-context";
import type { KeywordAnalysisContext, TopicItem } from "../topics/topic-item";
import { Card, Chip, Section, hasAny, levelText, listOfRecords, shown, textsIn } from "./detail-parts";

type Fields = Record<string, unknown>;

const quadrantVariants = cva("rounded px-1.5 py-0.5 text-[11px]", {
  variants: {
    quadrant: {
      blue_ocean: "bg-success-soft text-success-on",
      rising: "bg-warning-soft text-warning-on",
      red_ocean: "bg-danger-soft text-danger-on",
      niche: "bg-[#F2F3F5] text-[#4E5969]",
    },
  },
  defaultVariants: { quadrant: "niche" },
});

const quadrantOf = (value: unknown) => (value === "blue_ocean" || value === "rising" || value === "red_ocean" ? value : "niche");

const join = (...parts: unknown[]) =>
  parts
    .map(shown)
    .filter((part) => part !== undefined)
    .join(" ");

function KeywordAnalysisPart({ context }: { context: KeywordAnalysisContext }) {
  const profiles = listOfRecords<Fields>(context.audienceProfile);
  const clusters = listOfRecords<Fields>(context.taskClusters);
  const ideas = listOfRecords<Fields>(context.businessIdeas);
  const trends = listOfRecords<Fields>(context.trendSignals);
  const hotWords = listOfRecords<Fields>(context.topKeywords);
  const risks = listOfRecords<Fields>(context.risks);
  const keyword = shown(context.parentKeyword);
  const strategy = shown(context.strategy);
  return (
    <>
      {keyword && (
        <p className="flex items-center gap-2 text-[13px]">
          <span className="text-[#8F959E]">关键词分析</span>
          <Chip className="bg-[#DDE9FF] text-[#3370FF]">{keyword}</Chip>
        </p>
      )}
      {strategy && (
        <Section title="整体策略">
          <p className="whitespace-pre-wrap text-[13px] leading-relaxed text-[#1F2329]">{strategy}</p>
        </Section>
      )}
      {profiles.length > 0 && (
        <Section title={`核心人群 · ${profiles.length}`}>
          {profiles.map((profile, index) => (
            <Card key={index}>
              <span className="flex flex-wrap items-center gap-1.5">
                <span className="font-medium">{shown(profile.type)}</span>
                {shown(profile.percentage) && <Chip>{shown(profile.percentage)}%</Chip>}
                {levelText(profile.willingness) && <Chip>付费意愿 {levelText(profile.willingness)}</Chip>}
              </span>
              {shown(profile.painPoint) && <span className="text-[#4E5969]">{shown(profile.painPoint)}</span>}
              {shown(profile.contentPreference) && <span className="text-xs text-[#8F959E]">偏好：{shown(profile.contentPreference)}</span>}
            </Card>
          ))}
        </Section>
      )}
      {clusters.length > 0 && (
        <Section title={`任务族 · ${clusters.length}`}>
          {clusters.slice(0, 4).map((cluster, index) => {
            const total = shown((cluster.scores as Fields | undefined)?.total);
            const mvp = (cluster.mvpProduct ?? {}) as Fields;
            return (
              <Card key={index}>
                <span className="flex flex-wrap items-center gap-1.5">
                  <span className="font-medium">{shown(cluster.name)}</span>
                  {total && <Chip>总分 {total}</Chip>}
                  {shown(cluster.blueOceanScore) && <Chip>蓝海 {shown(cluster.blueOceanScore)}</Chip>}
                </span>
                {shown(cluster.taskMainline) && <span className="text-[#4E5969]">{shown(cluster.taskMainline)}</span>}
                {hasAny(mvp.form, mvp.pricingRange) && <span className="text-xs text-[#8F959E]">MVP：{join(mvp.form, mvp.pricingRange)}</span>}
              </Card>
            );
          })}
        </Section>
      )}
      {ideas.length > 0 && (
        <Section title={`商业方向 · ${ideas.length}`}>
          {ideas.slice(0, 4).map((idea, index) => {
            const funnel = (idea.contentFunnel ?? {}) as Fields;
            return (
              <Card key={index}>
                <span className="flex flex-wrap items-center gap-1.5">
                  <span className="font-medium">{shown(idea.direction)}</span>
                  {shown(idea.priority) && <Chip>{shown(idea.priority)}</Chip>}
                  {shown(idea.expectedROI) && <Chip>ROI {shown(idea.expectedROI)}</Chip>}
                </span>
                {shown(idea.productForm) && <span className="text-[#4E5969]">{shown(idea.productForm)}</span>}
                {hasAny(funnel.hook, funnel.nurture, funnel.convert) && (
                  <span className="text-xs text-[#8F959E]">{[funnel.hook, funnel.nurture, funnel.convert].map((part) => shown(part) ?? "—").join(" → ")}</span>
                )}
              </Card>
            );
          })}
        </Section>
      )}
      {trends.length > 0 && (
        <Section title="趋势信号">
          <ul className="flex flex-col gap-1 text-[13px]">
            {trends.map((trend, index) => (
              <li key={index}>
                <span className="font-medium">{shown(trend.trend)}</span>
                {shown(trend.businessMeaning) && <span className="text-[#4E5969]"> — {shown(trend.businessMeaning)}</span>}
              </li>
            ))}
          </ul>
        </Section>
      )}
      {hotWords.length > 0 && (
        <Section title={`高频热词 · ${hotWords.length}`}>
          <div className="flex flex-wrap gap-1.5">
            {hotWords.slice(0, 16).map((word, index) => (
              <Chip key={index}>
                #{shown(word.keyword)}
                {shown(word.count) && <span className="ml-1 text-[#8F959E]">×{shown(word.count)}</span>}
                {shown(word.heatLevel) && <span className="ml-1 text-[#8F959E]">{shown(word.heatLevel)}</span>}
              </Chip>
            ))}
          </div>
        </Section>
      )}
      {risks.length > 0 && (
        <Section title={`潜在风险 · ${risks.length}`}>
          <ul className="flex flex-col gap-1 text-[13px]">
            {risks.map((risk, index) => (
              <li key={index} className="flex items-start gap-1.5">
                {levelText(risk.severity) && <Chip className="bg-danger-soft text-danger-on">{levelText(risk.severity)}</Chip>}
                <span>
                  {shown(risk.type)}
                  {shown(risk.suggestion) && <span className="text-[#4E5969]"> — {shown(risk.suggestion)}</span>}
                </span>
              </li>
            ))}
          </ul>
        </Section>
      )}
    </>
  );
}

function LabelledLine({ label, value }: { label: string; value: unknown }) {
  const text = shown(value);
  if (!text) return null;
  return (
    <p className="text-[13px] leading-relaxed">
      <span className="text-[#8F959E]">{label}</span>
      {text}
    </p>
  );
}

function TextList({ items }: { items: string[] }) {
  return (
    <ul className="flex list-disc flex-col gap-0.5 pl-5 text-[13px] text-[#1F2329]">
      {items.map((item, index) => (
        <li key={index}>{item}</li>
      ))}
    </ul>
  );
}

function TrackReportPart({ context }: { context: TrackReportContext }) {
  const recommendation = (context.recommendation ?? {}) as Fields;
  const supply = (context.supplyInsight ?? {}) as Fields;
  const competitor = (context.competitorInsight ?? {}) as Fields;
  const opportunities = listOfRecords<Fields>(context.opportunities);
  const steps = listOfRecords<Fields>(context.actionPlan);
  const directions = textsIn(recommendation.contentDirection);
  const avoidance = textsIn(recommendation.avoidance);
  const title = shown(context.reportTitle);
  return (
    <>
      {title && (
        <p className="flex items-center gap-2 text-[13px]">
          <span className="text-[#8F959E]">赛道报告</span>
          <Chip className="bg-[#DDE9FF] text-[#3370FF]">{title}</Chip>
        </p>
      )}
      {hasAny(recommendation.primaryTrack, recommendation.reason) && (
        <Section title="主赛道">
          <Card>
            {shown(recommendation.primaryTrack) && <span className="font-medium">{shown(recommendation.primaryTrack)}</span>}
            {shown(recommendation.reason) && <span className="text-[#4E5969]">{shown(recommendation.reason)}</span>}
          </Card>
        </Section>
      )}
      {shown(recommendation.entryStrategy) && (
        <Section title="入场策略">
          <p className="whitespace-pre-wrap text-[13px] leading-relaxed">{shown(recommendation.entryStrategy)}</p>
        </Section>
      )}
      {directions.length > 0 && (
        <Section title="内容方向">
          <TextList items={directions} />
        </Section>
      )}
      {shown(recommendation.monetizePath) && (
        <Section title="变现路径">
          <p className="whitespace-pre-wrap text-[13px] leading-relaxed">{shown(recommendation.monetizePath)}</p>
        </Section>
      )}
      {avoidance.length > 0 && (
        <Section title="避坑要点">
          <TextList items={avoidance} />
        </Section>
      )}
      {hasAny(supply.overallDensity, supply.ceiling, supply.homogeneity, supply.commentInsight) && (
        <Section title="供给现状">
          <LabelledLine label="市场密度 " value={levelText(supply.overallDensity)} />
          <LabelledLine label="天花板 " value={supply.ceiling} />
          <LabelledLine label="同质化 " value={supply.homogeneity} />
          <LabelledLine label="评论洞察 " value={supply.commentInsight} />
        </Section>
      )}
      {hasAny(competitor.topPlayers, competitor.contentGap, competitor.benchmarkAdvice) && (
        <Section title="对标洞察">
          <LabelledLine label="头部玩家 " value={competitor.topPlayers} />
          <LabelledLine label="内容缺口 " value={competitor.contentGap} />
          <LabelledLine label="对标建议 " value={competitor.benchmarkAdvice} />
        </Section>
      )}
      {opportunities.length > 0 && (
        <Section title={`机会矩阵 · ${opportunities.length}`}>
          {opportunities.slice(0, 5).map((opportunity, index) => (
            <Card key={index}>
              <span className="flex flex-wrap items-center gap-1.5">
                <span className="font-medium">{shown(opportunity.keyword)}</span>
                <span className="text-xs text-[#8F959E]">
                  需求 {shown(opportunity.demandScore) ?? "-"} / 供给 {shown(opportunity.supplyScore) ?? "-"}
                </span>
                {shown(opportunity.label) && (
                  <span data-quadrant={quadrantOf(opportunity.quadrant)} className={quadrantVariants({ quadrant: quadrantOf(opportunity.quadrant) })}>
                    {shown(opportunity.label)}
                  </span>
                )}
              </span>
              {shown(opportunity.reason) && <span className="text-[#4E5969]">{shown(opportunity.reason)}</span>}
            </Card>
          ))}
        </Section>
      )}
      {steps.length > 0 && (
        <Section title={`行动步骤 · ${steps.length}`}>
          <ol className="flex flex-col gap-1.5">
            {steps.slice(0, 6).map((step, index) => (
              <li key={index} className="flex gap-2 text-[13px]">
                <span className="flex size-5 shrink-0 items-center justify-center rounded-full bg-[#DDE9FF] text-[11px] text-[#3370FF]">{index + 1}</span>
                <span className="flex min-w-0 flex-col">
                  <span className="flex items-center gap-1.5">
                    <span className="font-medium">{shown(step.step)}</span>
                    {levelText(step.priority) && <Chip>{levelText(step.priority)}</Chip>}
                  </span>
                  {shown(step.detail) && <span className="text-[#4E5969]">{shown(step.detail)}</span>}
                </span>
              </li>
            ))}
          </ol>
        </Section>
      )}
    </>
  );
}

export function FullReasoning({ context }: { context: TopicItem["analysisContext"] }) {
  const { keywordAnalysis, trackReport } = context;
  if (!keywordAnalysis && !trackReport) return null;
  return (
    <details open className="group rounded-lg border border-[#DEE0E3] bg-[#FAFBFC]">
      <summary className="flex cursor-pointer list-none items-center gap-1.5 px-3 py-2 text-[13px] font-semibold text-[#1F2329] [&::-webkit-details-marker]:hidden">
        AI 完整推演
        <ChevronDown aria-hidden className="ml-auto size-4 text-[#8F959E] transition-transform group-open:rotate-180" />
      </summary>
      <div className="flex flex-col gap-3 border-t border-[#DEE0E3] px-3 py-3">
        {keywordAnalysis && <KeywordAnalysisPart context={keywordAnalysis} />}
        {trackReport && <TrackReportPart context={trackReport} />}
      </div>
    </details>
  );
}
