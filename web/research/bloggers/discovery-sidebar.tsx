// The left column of blogger discovery: the keyword and the search choices, and the keywords
// collected so far.
import { Play, Search, Square, Trash2 } from "lucide-react";
import { type ReactNode, useState } from "react";

import type { KeywordHistoryRow } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Input } from "../../ui/input";
import {
  clampNoteCount,
  choicesSummary,
  type DiscoveryChoices,
  ENRICH_LIMIT_CHOICES,
  enrichLimitLabel,
  MAX_NOTE_COUNT,
  MIN_NOTE_COUNT,
  NOTE_TYPE_CHOICES,
  relativeTime,
  SORT_CHOICES,
  startLabel,
  TIME_RANGE_CHOICES,
} from "./discovery-texts";

const selectClass =
  "h-9 w-full rounded-md border border-input bg-card px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-50";

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-muted-foreground">
      {label}
      {children}
    </label>
  );
}

export interface DiscoverySidebarProps {
  choices: DiscoveryChoices;
  onChoicesChange(choices: DiscoveryChoices): void;
  isRunning: boolean;
  onStart(keyword: string): void;
  onStop(): void;
  history: KeywordHistoryRow[];
  activeKeyword: string | null;
  runningKeyword: string | null;
  onSelect(keyword: string): void;
  onDelete(keyword: string): void;
}

export function DiscoverySidebar(props: DiscoverySidebarProps) {
  const { choices, onChoicesChange, isRunning, onStart, onStop, history, activeKeyword, runningKeyword, onSelect, onDelete } = props;
  const [keyword, setKeyword] = useState("");
  // The count is typed freely and settles within 1–20 when the field is left.
  const [countText, setCountText] = useState(String(choices.noteCount));
  const change = <K extends keyof DiscoveryChoices>(key: K, value: DiscoveryChoices[K]) => onChoicesChange({ ...choices, [key]: value });
  const start = () => {
    if (!isRunning && keyword.trim()) onStart(keyword.trim());
  };
  const settleCount = () => {
    const noteCount = clampNoteCount(countText);
    setCountText(String(noteCount));
    change("noteCount", noteCount);
  };
  const now = Date.now();

  return (
    <aside className="flex w-80 shrink-0 flex-col gap-4 overflow-auto border-r bg-card/60 p-4">
      <div className="flex flex-col gap-3">
        <div className="relative">
          <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
          <Input
            aria-label="关键词"
            placeholder="输入关键词，找对标博主"
            value={keyword}
            disabled={isRunning}
            onChange={(event) => setKeyword(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !event.nativeEvent.isComposing) start();
            }}
            className="pl-9"
          />
        </div>
        <div className="grid grid-cols-2 gap-2">
          <Field label="排序">
            <select className={selectClass} value={choices.sort} disabled={isRunning} onChange={(event) => change("sort", event.target.value as DiscoveryChoices["sort"])}>
              {SORT_CHOICES.map((value) => (
                <option key={value}>{value}</option>
              ))}
            </select>
          </Field>
          <Field label="笔记类型">
            <select className={selectClass} value={choices.noteType} disabled={isRunning} onChange={(event) => change("noteType", event.target.value as DiscoveryChoices["noteType"])}>
              {NOTE_TYPE_CHOICES.map((value) => (
                <option key={value}>{value}</option>
              ))}
            </select>
          </Field>
          <Field label="时间范围">
            <select className={selectClass} value={choices.timeRange} disabled={isRunning} onChange={(event) => change("timeRange", event.target.value as DiscoveryChoices["timeRange"])}>
              {TIME_RANGE_CHOICES.map((value) => (
                <option key={value}>{value}</option>
              ))}
            </select>
          </Field>
          <Field label="搜索笔记数">
            <Input
              type="number"
              min={MIN_NOTE_COUNT}
              max={MAX_NOTE_COUNT}
              value={countText}
              disabled={isRunning}
              onChange={(event) => setCountText(event.target.value)}
              onBlur={settleCount}
              className="h-9"
            />
          </Field>
          <Field label="博主笔记数">
            <select
              className={selectClass}
              value={choices.enrichLimit}
              disabled={isRunning}
              onChange={(event) => change("enrichLimit", Number(event.target.value) as DiscoveryChoices["enrichLimit"])}
            >
              {ENRICH_LIMIT_CHOICES.map((value) => (
                <option key={value} value={value}>
                  {enrichLimitLabel(value)}
                </option>
              ))}
            </select>
          </Field>
        </div>
        <p className="text-xs text-muted-foreground" data-testid="choices-summary">
          {choicesSummary(choices)}
        </p>
        {isRunning ? (
          <Button variant="danger" onClick={onStop}>
            <Square aria-hidden />
            停止采集
          </Button>
        ) : (
          <Button disabled={!keyword.trim()} onClick={start}>
            <Play aria-hidden />
            {startLabel(choices.noteCount)}
          </Button>
        )}
        <p className="text-xs leading-relaxed text-muted-foreground">按单个博主采集？前往「看数据 → 博主资产库」搜索框粘贴主页链接</p>
      </div>

      <section className="flex min-h-0 flex-col gap-2 border-t pt-4">
        <h2 className="text-sm font-semibold">采集记录 ({history.length})</h2>
        <ul className="flex flex-col gap-1" aria-label="采集记录">
          {history.map((row) => (
            <li key={row.keyword}>
              <div
                className={cn(
                  "group flex items-center gap-2 rounded-md px-2 py-1.5 hover:bg-accent",
                  row.keyword === activeKeyword && "bg-accent",
                )}
              >
                <button type="button" onClick={() => onSelect(row.keyword)} className="flex min-w-0 flex-1 cursor-pointer flex-col items-start text-left">
                  <span className="w-full truncate text-sm font-medium">{row.keyword}</span>
                  <span className="text-xs text-muted-foreground">
                    {`${row.blogger_count} 博主 · ${row.total_matches} 笔记 · ${relativeTime(row.last_seen_at, now)}`}
                  </span>
                </button>
                <button
                  type="button"
                  title="删除关键词"
                  aria-label={`删除 ${row.keyword}`}
                  disabled={row.keyword === runningKeyword}
                  onClick={() => onDelete(row.keyword)}
                  className="shrink-0 cursor-pointer rounded p-1 text-muted-foreground opacity-60 hover:bg-danger-soft hover:text-danger-on group-hover:opacity-100 disabled:pointer-events-none disabled:opacity-30"
                >
                  <Trash2 className="size-3.5" aria-hidden />
                </button>
              </div>
            </li>
          ))}
        </ul>
      </section>
    </aside>
  );
}
