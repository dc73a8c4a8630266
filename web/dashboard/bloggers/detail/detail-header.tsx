// The page's header: back, the blogger's name, the refresh and enrich menus, and sinking the
// blogger into a draft.
import { ArrowLeft, ChevronDown, FilePlus2, RefreshCw, Sparkles } from "lucide-react";
import { useState, type ReactNode } from "react";

import { Button } from "../../../ui/button";
import { Popover, PopoverContent, PopoverTrigger } from "../../../ui/popover";
import { QUICK_ENRICH, type Busy } from "./use-blogger-detail";

const SLOW_ENRICH_FROM = 30;

interface MenuChoice {
  label: string;
  hint: string;
  slow?: boolean;
  onPick: () => void;
}

function SplitMenu({ label, busyLabel, icon, busy, disabled, choices }: { label: string; busyLabel: string; icon: ReactNode; busy: boolean; disabled: boolean; choices: MenuChoice[] }) {
  const [open, setOpen] = useState(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild disabled={disabled}>
        <Button variant="outline" size="sm">
          {icon}
          {busy ? busyLabel : label}
          <ChevronDown aria-hidden />
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" aria-label={label} className="flex w-64 flex-col gap-1 p-1.5">
        {choices.map((choice) => (
          <button
            key={choice.label}
            type="button"
            className="flex flex-col items-start gap-0.5 rounded-md px-3 py-2 text-left hover:bg-accent"
            onClick={() => {
              setOpen(false);
              choice.onPick();
            }}
          >
            <span className="flex items-center gap-2 text-sm font-medium">
              {choice.label}
              {choice.slow && <span className="rounded bg-warning/15 px-1.5 text-[10px] text-warning">较慢</span>}
            </span>
            <span className="text-xs text-muted-foreground">{choice.hint}</span>
          </button>
        ))}
      </PopoverContent>
    </Popover>
  );
}

export interface DetailHeaderProps {
  nickname: string;
  noteCount: number;
  busy: Busy | null;
  onBack: () => void;
  onRefresh: (mode: "fast" | "full") => void;
  onEnrich: (count: number) => void;
  onSink: () => void;
}

export function DetailHeader({ nickname, noteCount, busy, onBack, onRefresh, onEnrich, onSink }: DetailHeaderProps) {
  return (
    <header className="flex flex-wrap items-center gap-3 border-b bg-card px-5 py-3">
      <Button variant="ghost" size="icon" aria-label="返回" onClick={onBack}>
        <ArrowLeft />
      </Button>
      <div className="min-w-0 flex-1">
        <h1 className="truncate text-base font-semibold">{nickname || "博主"}</h1>
        <p className="text-xs text-muted-foreground">博主分析</p>
      </div>
      <SplitMenu
        label="更新列表"
        busyLabel="刷新中…"
        icon={<RefreshCw className={busy === "refresh" ? "animate-spin" : undefined} aria-hidden />}
        busy={busy === "refresh"}
        disabled={busy !== null}
        choices={[
          { label: "快速刷新", hint: "只采第一页 ~30–60 篇 · 数秒", onPick: () => onRefresh("fast") },
          { label: "全量补采", hint: "翻页到 200 篇为止 ~2–3 分钟 · 易触发风控", onPick: () => onRefresh("full") },
        ]}
      />
      <SplitMenu
        label="补全详情"
        busyLabel="补全中…"
        icon={<Sparkles aria-hidden />}
        busy={busy === "enrich"}
        disabled={busy !== null || noteCount === 0}
        choices={[
          { label: `前 ${QUICK_ENRICH} 篇`, hint: "高 CES 候选 · 通常够分析", onPick: () => onEnrich(QUICK_ENRICH) },
          { label: `全部 ${noteCount} 篇`, hint: "逐篇打开笔记读取详情", slow: noteCount > SLOW_ENRICH_FROM, onPick: () => onEnrich(noteCount) },
        ]}
      />
      <Button size="sm" onClick={onSink}>
        <FilePlus2 aria-hidden />
        沉淀到草稿
      </Button>
    </header>
  );
}
