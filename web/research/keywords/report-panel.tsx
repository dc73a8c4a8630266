// The shown demand report: cards or plain text, and what can be done with it.
import { AlertTriangle, Copy, FolderInput, RefreshCw, UserRoundCheck } from "lucide-react";
import { useState } from "react";

import { toast } from "../../lib/dialogs";
import { copyText } from "../../messages";
import { Button } from "../../ui/button";
import { calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";
import { type KeywordAnalysis, strategyText } from "./keyword-analysis";
import { ReportCards } from "./report-cards";
import { hasParseError, PARSE_ERROR_WARNING, plainReportText, plainSections } from "./report-fields";

export type ReportMode = "cards" | "text";

export interface ReportPanelProps {
  report: KeywordAnalysis;
  revealCount: number;
  /** While the report is still being revealed or anything else runs, its actions wait. */
  busy: boolean;
  syncing: boolean;
  sinking: boolean;
  onSyncProfile: () => void;
  onSinkTopics: () => void;
  onRegenerate: () => void;
}

const modeButton = (active: boolean) =>
  cn("cursor-pointer rounded-md px-3 py-1 text-xs transition-colors", active ? "bg-card font-semibold text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground");

export function ReportPanel({ report, revealCount, busy, syncing, sinking, onSyncProfile, onSinkTopics, onRegenerate }: ReportPanelProps) {
  const [mode, setMode] = useState<ReportMode>("cards");

  return (
    <section aria-label="需求分析报告" className="flex flex-col gap-4">
      <header className="flex flex-wrap items-center gap-2">
        <h2 className="text-lg font-semibold">JTBD 需求洞察报告</h2>
        <div role="group" aria-label="报告视图" className="flex rounded-lg bg-muted p-0.5">
          <button type="button" aria-pressed={mode === "cards"} className={modeButton(mode === "cards")} onClick={() => setMode("cards")}>
            卡片版
          </button>
          <button type="button" aria-pressed={mode === "text"} className={modeButton(mode === "text")} onClick={() => setMode("text")}>
            纯享版
          </button>
        </div>
        <span className="flex-1" />
        <Button size="sm" variant="outline" disabled={busy || syncing} onClick={onSyncProfile}>
          <UserRoundCheck aria-hidden />
          同步画像
        </Button>
        <Button size="sm" variant="outline" disabled={busy || sinking} onClick={onSinkTopics}>
          <FolderInput aria-hidden />
          沉淀选题
        </Button>
        <Button size="sm" variant="outline" disabled={busy} onClick={onRegenerate}>
          <RefreshCw aria-hidden />
          重新生成
        </Button>
      </header>
      {mode === "cards" ? <ReportCards report={report} revealCount={revealCount} onShowText={() => setMode("text")} /> : <ReportText report={report} />}
    </section>
  );
}

function ReportText({ report }: { report: KeywordAnalysis }) {
  const strategy = strategyText(report).trim();
  const copyAll = async () => {
    if (await copyText(plainReportText(report))) toast.success("已复制全文到剪贴板");
    else toast.error("复制失败，请手动选择复制");
  };
  return (
    <article data-testid="report-text" className="flex flex-col gap-5 rounded-xl border bg-card p-6 shadow-sm">
      <div className="flex justify-end">
        <Button size="sm" variant="outline" onClick={() => void copyAll()}>
          <Copy aria-hidden />
          复制全文
        </Button>
      </div>
      {hasParseError(report) && strategy && (
        <div className="flex flex-col gap-2">
          <p role="alert" className={cn("flex items-center gap-2 rounded-lg border px-3 py-2 text-sm", calloutClasses("warning"))}>
            <AlertTriangle className="size-4 shrink-0" aria-hidden />
            {PARSE_ERROR_WARNING}
          </p>
          <pre className="whitespace-pre-wrap break-words rounded-lg bg-muted p-4 font-sans text-sm leading-relaxed">{strategy}</pre>
        </div>
      )}
      {plainSections(report).map((section) => (
        <section key={section.title} className="flex flex-col gap-1.5">
          <h3 className="text-base font-semibold">{section.title}</h3>
          {section.lines.map((line, index) => (
            <p key={index} className="whitespace-pre-wrap text-sm leading-relaxed">
              {line}
            </p>
          ))}
        </section>
      ))}
    </article>
  );
}
