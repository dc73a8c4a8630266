// The "详情" tab: the topic's figures and scores, its four-part brief, risks, the benchmark notes
// of its keyword and the analysis it came from.
import type { TopicItem } from "../topics/topic-item";
import { Chip, Field, Section, hasAny, shown, textsIn } from "./detail-parts";
import { FullReasoning } from "./full-reasoning";
import { InspirationNotes } from "./inspiration-notes";
import { priorityDotVariants, priorityKey } from "./topic-row";

function Figure({ label, value, suffix = "" }: { label: string; value: unknown; suffix?: string }) {
  const text = shown(value);
  if (text === undefined) return null;
  return <span className="rounded-md bg-[#F5F8FF] px-2 py-1 text-xs font-medium text-[#3370FF]">{`${label} ${text}${suffix}`}</span>;
}

const positive = (value: unknown) => (typeof value === "number" && value > 0 ? value : undefined);

export function TopicOverview({ topic }: { topic: TopicItem }) {
  const { demand, business, content, evidence } = topic;
  const scores = evidence.scores ?? {};
  const funnel = content.funnel ?? {};
  const keywords = textsIn(content.keywords);
  const steps = (content.actionSteps ?? []).filter((step) => shown(step?.step) !== undefined);
  const risks = textsIn(evidence.risks);
  const priority = shown(evidence.priority);
  const total = shown(scores.total);

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2" data-slot="figures">
        {priority && (
          <span className="flex items-center gap-1.5 rounded-md border border-[#DEE0E3] px-2 py-1 text-sm font-semibold">
            <span aria-hidden className={priorityDotVariants({ priority: priorityKey(priority) })} />
            {priority}
          </span>
        )}
        <Figure label="热度" value={evidence.heatLevel} />
        <Figure label="人群" value={evidence.audiencePct} suffix="%" />
        <Figure label="真博主" value={positive(evidence.realData?.bloggerCount)} />
        <Figure label="爆款" value={positive(evidence.realData?.hotNoteCount)} />
      </div>
      {hasAny(scores.total, scores.blueOcean, scores.monetizable, scores.contentizable) && (
        <div className="flex flex-wrap gap-1.5" data-slot="scores">
          {total && <Chip className="bg-[#DDE9FF] text-[#3370FF]">5维 {total}/50</Chip>}
          {shown(scores.blueOcean) && <Chip>蓝海 {shown(scores.blueOcean)}</Chip>}
          {shown(scores.monetizable) && <Chip>变现 {shown(scores.monetizable)}</Chip>}
          {shown(scores.contentizable) && <Chip>内容 {shown(scores.contentizable)}</Chip>}
        </div>
      )}
      {hasAny(demand.targetAudience, demand.painPoint, demand.searchIntent) && (
        <Section title="需求洞察">
          <Field label="目标人群" value={demand.targetAudience} />
          <Field label="用户痛点" value={demand.painPoint} />
          <Field label="搜索意图" value={demand.searchIntent} />
        </Section>
      )}
      {hasAny(business.productForm, business.monetizeAngle, business.expectedROI) && (
        <Section title="商业变现">
          <Field label="产品形态" value={business.productForm} />
          <Field label="变现路径" value={business.monetizeAngle} />
          <Field label="预期 ROI" value={business.expectedROI} />
        </Section>
      )}
      {(hasAny(content.titleSuggestion, content.contentType, funnel.hook, funnel.nurture, funnel.convert) || keywords.length > 0 || steps.length > 0) && (
        <Section title="内容策略">
          <Field label="标题建议" value={content.titleSuggestion} />
          <Field label="内容形式" value={content.contentType} />
          {keywords.length > 0 && (
            <div className="flex gap-2 text-[13px]">
              <span className="w-16 shrink-0 text-[#8F959E]">埋词</span>
              <span className="flex flex-wrap gap-1">
                {keywords.map((keyword) => (
                  <Chip key={keyword}>#{keyword}</Chip>
                ))}
              </span>
            </div>
          )}
          {hasAny(funnel.hook, funnel.nurture, funnel.convert) && (
            <div className="grid grid-cols-3 gap-1.5" data-slot="funnel">
              {(
                [
                  ["HOOK", funnel.hook],
                  ["NURTURE", funnel.nurture],
                  ["CONVERT", funnel.convert],
                ] as const
              ).map(([stage, text]) => (
                <div key={stage} className="flex flex-col gap-0.5 rounded-md bg-[#F7F8FA] p-2">
                  <span className="text-[10px] font-semibold tracking-wide text-[#3370FF]">{stage}</span>
                  <span className="text-xs text-[#1F2329]">{shown(text) ?? "—"}</span>
                </div>
              ))}
            </div>
          )}
          {steps.length > 0 && (
            <ol className="flex flex-col gap-1">
              {steps.map((step, index) => (
                <li key={index} className="flex gap-2 text-[13px]">
                  <span className="text-[#8F959E]">{index + 1}.</span>
                  <span className="min-w-0 flex-1">
                    {shown(step.step)}
                    {shown(step.detail) && <span className="text-[#4E5969]"> — {shown(step.detail)}</span>}
                  </span>
                </li>
              ))}
            </ol>
          )}
        </Section>
      )}
      {keywords[0] && <InspirationNotes keyword={keywords[0]} />}
      {risks.length > 0 && (
        <Section title="风险提示">
          <ul className="flex list-disc flex-col gap-0.5 pl-5 text-[13px] text-[#1F2329]">
            {risks.map((risk, index) => (
              <li key={index}>{risk}</li>
            ))}
          </ul>
        </Section>
      )}
      <FullReasoning context={topic.analysisContext} />
    </div>
  );
}
