// The research page's side list: the collected roots (to open, delete or analyse together), the
// seeds still waiting, and the stored reports.
import { FileText, GitMerge, Hourglass } from "lucide-react";

import type { CollectedRoot, KeywordAnalysisRow } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { RowDeleteButton } from "../layout/row-delete-button";
import { relativeTime, rootSummary } from "./collected-roots";

export interface KeywordSideListProps {
  roots: CollectedRoot[];
  activeRoot: string | null;
  checked: readonly string[];
  pendingSeeds: readonly string[];
  reports: readonly KeywordAnalysisRow[];
  /** While a collection runs the roots cannot be opened, deleted or merged. */
  locked: boolean;
  /** While anything runs no report can be opened or merge started. */
  busy: boolean;
  now: number;
  onOpen: (root: string) => void;
  onDelete: (root: string) => void;
  onToggle: (root: string) => void;
  onMerge: () => void;
  onOpenReport: (label: string) => void;
  onDeleteReport: (label: string) => void;
}

const heading = "flex items-center gap-1.5 px-1 text-xs font-semibold text-muted-foreground";

export function KeywordSideList(props: KeywordSideListProps) {
  const { roots, activeRoot, checked, pendingSeeds, reports, locked, busy, now } = props;
  return (
    <aside aria-label="关键词记录" className="flex w-72 shrink-0 flex-col gap-5 overflow-y-auto border-r bg-card px-3 py-4">
      <section className="flex flex-col gap-2">
        <h2 className={heading}>已采集 ({roots.length})</h2>
        <ul aria-label="已采集关键词" className="flex flex-col gap-1">
          {roots.map((row) => {
            const active = row.root_keyword === activeRoot;
            return (
              <li
                key={row.root_keyword}
                className={cn("group flex items-center gap-2 rounded-lg px-2 py-1.5", active ? "bg-primary/10" : "hover:bg-accent")}
              >
                <input
                  type="checkbox"
                  aria-label={`合并「${row.root_keyword}」`}
                  className="size-3.5 shrink-0 accent-[hsl(var(--primary))]"
                  checked={checked.includes(row.root_keyword)}
                  disabled={locked}
                  onChange={() => props.onToggle(row.root_keyword)}
                />
                <button
                  type="button"
                  disabled={locked}
                  aria-current={active ? "true" : undefined}
                  onClick={() => props.onOpen(row.root_keyword)}
                  className="flex min-w-0 flex-1 cursor-pointer flex-col items-start text-left disabled:cursor-not-allowed"
                >
                  <span className={cn("w-full truncate text-sm", active && "font-semibold text-primary")}>{row.root_keyword}</span>
                  <span className="text-[11px] text-muted-foreground">
                    {rootSummary(row)} · {relativeTime(row.last_collected_at, now)}
                  </span>
                </button>
                <RowDeleteButton label={`删除「${row.root_keyword}」`} disabled={locked} onClick={() => props.onDelete(row.root_keyword)} />
              </li>
            );
          })}
        </ul>
        {checked.length >= 2 && (
          <Button size="sm" variant="outline" disabled={locked || busy} onClick={props.onMerge}>
            <GitMerge aria-hidden />
            合并分析 {checked.length} 个关键词
          </Button>
        )}
      </section>

      {pendingSeeds.length > 0 && (
        <section className="flex flex-col gap-2">
          <h2 className={heading}>
            <Hourglass className="size-3.5" aria-hidden />
            待采集 ({pendingSeeds.length})
          </h2>
          <ul aria-label="待采集" className="flex flex-col gap-1">
            {pendingSeeds.map((seed) => (
              <li key={seed} className="rounded-lg border border-dashed px-2 py-1.5 text-sm text-muted-foreground">
                {seed}
              </li>
            ))}
          </ul>
        </section>
      )}

      {reports.length > 0 && (
        <section className="flex flex-col gap-2">
          <h2 className={heading}>
            <FileText className="size-3.5" aria-hidden />
            报告记录
          </h2>
          <ul aria-label="报告记录" className="flex flex-col gap-1">
            {reports.map((row) => (
              <li key={row.parent_keyword} className="group flex items-center gap-2 rounded-lg px-2 py-1.5 hover:bg-accent">
                <button
                  type="button"
                  disabled={busy}
                  onClick={() => props.onOpenReport(row.parent_keyword)}
                  className="flex min-w-0 flex-1 cursor-pointer flex-col items-start text-left disabled:cursor-not-allowed"
                >
                  <span className="w-full truncate text-sm">{row.parent_keyword}</span>
                  <span className="text-[11px] text-muted-foreground">{relativeTime(row.analyzed_at, now)}</span>
                </button>
                <RowDeleteButton label={`删除报告「${row.parent_keyword}」`} disabled={busy} onClick={() => props.onDeleteReport(row.parent_keyword)} />
              </li>
            ))}
          </ul>
        </section>
      )}
    </aside>
  );
}
