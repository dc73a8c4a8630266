// The live view of a running suggestion collection: it follows the service's log stream while
// active (from its first line, kept by the shared stream when the collection began earlier) and shows the stage, the words found so far, the latest finds and the most frequent words.
import { Radar } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { cn } from "../../ui/cn";
import { CollectLog, type CollectStage, type FrequentWord, STAGE_CAPTIONS } from "./collect-log";
import { collectLogStream } from "./collect-log-stream";
import { useAnimatedNumber } from "./use-animated-number";

export interface CollectLogPanelProps {
  logsUrl: string;
  active: boolean;
  keyword: string | null;
  onTotalChange?: (total: number) => void;
  onPhaseChange?: (stage: CollectStage) => void;
  onHighFreq?: (words: FrequentWord[]) => void;
  onWordsChange?: (words: string[]) => void;
  className?: string;
}

interface LogView {
  stage: CollectStage | null;
  total: number;
  ticker: string[];
  newPerStep: number | null;
  duplicateRate: number | null;
  highFreq: FrequentWord[];
}

const EMPTY_VIEW: LogView = { stage: null, total: 0, ticker: [], newPerStep: null, duplicateRate: null, highFreq: [] };

// Messages may come many times a second; the page is redrawn and told at most this often.
const FLUSH_MS = 100;

export function CollectLogPanel({ logsUrl, active, keyword, className, ...callbacks }: CollectLogPanelProps) {
  const [view, setView] = useState<LogView>(EMPTY_VIEW);
  const latest = useRef(callbacks);
  latest.current = callbacks;

  useEffect(() => {
    if (!active) return;
    const log = new CollectLog();
    const pending = { words: false, total: false, highFreq: false };
    let timer: ReturnType<typeof setTimeout> | null = null;

    const flush = () => {
      timer = null;
      setView({
        stage: log.stage,
        total: log.total ?? 0,
        ticker: log.ticker,
        newPerStep: log.newPerStep,
        duplicateRate: log.duplicateRate,
        highFreq: log.highFreq,
      });
      const { onWordsChange, onTotalChange, onHighFreq } = latest.current;
      if (pending.words) onWordsChange?.(log.words.slice());
      if (pending.total && log.total !== null) onTotalChange?.(log.total);
      if (pending.highFreq) onHighFreq?.(log.highFreq);
      pending.words = pending.total = pending.highFreq = false;
    };

    const release = collectLogStream.acquire(logsUrl);
    const stopListening = collectLogStream.listen((data) => {
      const change = log.apply(data);
      if (change === null) return;
      if (change.stage !== undefined) latest.current.onPhaseChange?.(change.stage);
      pending.words ||= change.words;
      pending.total ||= change.total !== undefined;
      pending.highFreq ||= change.highFreq;
      timer ??= setTimeout(flush, FLUSH_MS);
    });
    return () => {
      stopListening();
      release();
      if (timer !== null) {
        clearTimeout(timer);
        flush();
      }
    };
  }, [active, logsUrl]);

  const shown = useAnimatedNumber(view.total);

  return (
    <section data-testid="collect-log-panel" aria-label="采集日志" className={cn("flex flex-col gap-5 rounded-xl border bg-card p-6 shadow-sm", className)}>
      <header className="flex items-start justify-between gap-4">
        <div className="flex flex-col gap-1">
          <h2 className="flex items-center gap-2 text-lg font-semibold">
            <Radar className="size-5 animate-pulse text-primary" aria-hidden />
            {keyword ? `正在挖掘「${keyword}」的用户需求` : "正在挖掘用户需求"}
          </h2>
          <p className="text-xs text-muted-foreground">预计采集 5-10 分钟，你可以先忙别的</p>
        </div>
        <span data-testid="collect-log-stage" className="shrink-0 rounded-full bg-primary/10 px-3 py-1 text-xs font-medium text-primary">
          {view.stage ? STAGE_CAPTIONS[view.stage] : "准备中"}
        </span>
      </header>

      <p className="text-sm text-muted-foreground">
        已发现{" "}
        <span data-testid="collect-log-total" data-total={view.total} className="text-3xl font-bold tabular-nums text-foreground">
          {shown}
        </span>{" "}
        个需求词
      </p>

      <div className="flex flex-col gap-2">
        <h3 className="text-xs font-medium text-muted-foreground">最新发现</h3>
        <ul aria-label="最新发现" data-testid="collect-log-ticker" className="flex min-h-8 flex-wrap gap-2">
          {view.ticker.map((word, index) => (
            <li
              key={`${word}-${index}`}
              className={cn("rounded-md border px-2 py-1 text-xs", index < 3 ? "border-primary/30 bg-primary/5 text-foreground" : "text-muted-foreground")}
            >
              {word}
            </li>
          ))}
        </ul>
      </div>

      <dl className="grid grid-cols-2 gap-3">
        <div className="rounded-lg bg-muted px-4 py-3">
          <dt className="text-xs text-muted-foreground">新词/次</dt>
          <dd data-testid="collect-log-new-per-step" className="text-xl font-semibold tabular-nums">
            {view.newPerStep === null ? "—" : view.newPerStep.toFixed(1)}
          </dd>
        </div>
        <div className="rounded-lg bg-muted px-4 py-3">
          <dt className="text-xs text-muted-foreground">去重率</dt>
          <dd data-testid="collect-log-duplicate-rate" className="text-xl font-semibold tabular-nums">
            {view.duplicateRate === null ? "—" : `${view.duplicateRate}%`}
          </dd>
        </div>
      </dl>

      <div className="flex flex-col gap-2">
        <h3 className="text-xs font-medium text-muted-foreground">高频需求 TOP10</h3>
        {view.highFreq.length === 0 ? (
          <p className="text-xs text-muted-foreground">等待更多数据…</p>
        ) : (
          <ol aria-label="高频需求 TOP10" data-testid="collect-log-high-freq" className="flex flex-col gap-1">
            {view.highFreq.map(({ word, count }, index) => (
              <li key={word} className="flex items-center gap-3 text-sm">
                <span className="w-5 text-right text-xs tabular-nums text-muted-foreground">{index + 1}</span>
                <span className="min-w-0 flex-1 truncate">{word}</span>
                <span className="text-xs tabular-nums text-muted-foreground">{count}</span>
              </li>
            ))}
          </ol>
        )}
      </div>
    </section>
  );
}
