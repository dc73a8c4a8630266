// "最近报告": the archived comparisons (the first four, or all), each with its bloggers' pictures,
// date, names and summary; one opens the report, the bin deletes it.
import { CheckCircle2, Trash2 } from "lucide-react";
import { useMemo, useState } from "react";

import type { QueriedUser, StoredBenchmarkReport } from "../../../lib/xiaohongshu-api";
import { cn } from "../../../ui/cn";
import { Avatar } from "../../avatar";
import { storedTexts } from "./comparison-report";

const FIRST_SHOWN = 4;
const AVATARS_SHOWN = 3;

/** The local date of a creation time, or the text itself when it is no time. */
export function reportDate(createdAt: string): string {
  const moment = new Date(createdAt);
  if (!createdAt || Number.isNaN(moment.getTime())) return createdAt ?? "";
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${moment.getFullYear()}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}

export interface ReportArchiveProps {
  reports: readonly StoredBenchmarkReport[];
  candidates: readonly QueriedUser[];
  openReportId: number | null;
  onOpen: (report: StoredBenchmarkReport) => void;
  onDelete: (report: StoredBenchmarkReport) => void;
}

export function ReportArchive({ reports, candidates, openReportId, onOpen, onDelete }: ReportArchiveProps) {
  const [expanded, setExpanded] = useState(false);
  const shown = expanded ? reports : reports.slice(0, FIRST_SHOWN);
  const candidateById = useMemo(() => new Map(candidates.map((candidate) => [candidate.user_id, candidate])), [candidates]);
  return (
    <section aria-label="最近报告" className="flex flex-col gap-2">
      <div className="flex items-baseline justify-between gap-2">
        <h2 className="text-sm font-semibold">
          最近报告 <span className="text-[11px] font-normal text-muted-foreground">生成即归档</span>
        </h2>
        {reports.length > FIRST_SHOWN && (
          <button type="button" onClick={() => setExpanded((value) => !value)} className="cursor-pointer text-xs text-primary hover:underline">
            {expanded ? "收起" : `查看全部 (${reports.length})`}
          </button>
        )}
      </div>
      <ul aria-label="归档报告" className="grid grid-cols-1 gap-2 md:grid-cols-2 xl:grid-cols-4">
        {shown.map((row) => {
          const ids = storedTexts(row.blogger_ids);
          const names = storedTexts(row.blogger_names);
          const label = names.join(" vs ") || "对比报告";
          const active = row.id === openReportId;
          return (
            <li key={row.id} className={cn("group flex items-start gap-1 rounded-lg border bg-card p-2", active && "border-primary bg-primary/5")}>
              <button type="button" onClick={() => onOpen(row)} aria-current={active ? "true" : undefined} className="flex min-w-0 flex-1 cursor-pointer flex-col gap-1 text-left">
                <span className="flex items-center gap-1">
                  <span className="flex -space-x-1.5">
                    {ids.slice(0, AVATARS_SHOWN).map((id, index) => {
                      const known = candidateById.get(id);
                      return <Avatar key={id} src={known?.avatar} name={known?.nickname || names[index] || id} className="size-5 text-[10px] ring-2 ring-card" />;
                    })}
                  </span>
                  {names.length > AVATARS_SHOWN && <span className="text-[10px] text-muted-foreground">+{names.length - AVATARS_SHOWN}</span>}
                  <span className="ml-auto text-[10px] text-muted-foreground">{reportDate(row.created_at)}</span>
                </span>
                <span className="truncate text-xs font-medium">{label}</span>
                <span className="line-clamp-2 text-[11px] text-muted-foreground">{row.summary || "（未生成摘要）"}</span>
                {Number(row.synced_to_profile) === 1 && (
                  <span className="inline-flex items-center gap-0.5 text-[10px] text-success-on">
                    <CheckCircle2 className="size-3" aria-hidden />
                    已同步画像
                  </span>
                )}
              </button>
              <button
                type="button"
                aria-label="删除报告"
                title="删除报告"
                onClick={() => onDelete(row)}
                className="shrink-0 cursor-pointer rounded p-1 text-muted-foreground opacity-60 hover:text-danger group-hover:opacity-100"
              >
                <Trash2 className="size-3.5" />
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
