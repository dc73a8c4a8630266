// "AI 对比分析报告": the model's comparison in six sections; every field is shown as text.
import type { ReactNode } from "react";

import type { ComparisonReport } from "./comparison-report";

function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-1.5 rounded-lg bg-muted/40 p-3">
      <h4 className="text-xs font-semibold">{title}</h4>
      <div className="whitespace-pre-wrap text-xs leading-relaxed text-foreground/90">{children}</div>
    </section>
  );
}

function Paragraph({ title, text }: { title: string; text?: string }) {
  return text ? <Block title={title}>{text}</Block> : null;
}

export function ComparisonReportView({ report }: { report: ComparisonReport }) {
  const overlap = report.topicOverlap;
  const uniqueTopics = Object.entries(overlap?.unique ?? {});
  const advice = report.recommendation;
  return (
    <div className="grid grid-cols-1 gap-3 lg:grid-cols-2">
      <Paragraph title="内容结构对比" text={report.contentStructure} />
      <Paragraph title="封面风格对比" text={report.coverStyle} />
      <Paragraph title="标题公式对比" text={report.titleFormula} />
      {overlap && (overlap.shared.length > 0 || uniqueTopics.length > 0) && (
        <Block title="选题重叠分析">
          {overlap.shared.length > 0 && (
            <p>
              <span className="font-medium">共同选题: </span>
              {overlap.shared.join("、")}
            </p>
          )}
          {uniqueTopics.map(([nickname, topics]) => (
            <p key={nickname}>
              <span className="font-medium">{nickname} 独有: </span>
              {topics.join("、")}
            </p>
          ))}
        </Block>
      )}
      <Paragraph title="变现路径对比" text={report.monetization} />
      {advice && (advice.learnFrom.length > 0 || advice.avoid.length > 0 || advice.myStrategy) && (
        <Block title="对我的建议">
          <div className="flex flex-col gap-1.5">
            {advice.learnFrom.map(({ blogger, what }, index) => (
              <p key={`${blogger}-${index}`}>
                <span className="font-medium text-primary">学 {blogger}:</span> {what}
              </p>
            ))}
            {advice.avoid.length > 0 && (
              <div>
                <span className="font-medium text-danger">避坑:</span>
                <ul className="list-disc pl-5">
                  {advice.avoid.map((point, index) => (
                    <li key={index}>{point}</li>
                  ))}
                </ul>
              </div>
            )}
            {advice.myStrategy && <p className="rounded-md bg-primary/10 p-2 font-medium">{advice.myStrategy}</p>}
          </div>
        </Block>
      )}
    </div>
  );
}
