// The left column of the track report page: the data to analyse, the generate button with its
// counter and cancel, and the saved reports.
import { CheckCircle2, Loader2, Sparkles } from "lucide-react";

import type { KeywordHistoryRow, StoredTrackReport } from "../../lib/xiaohongshu-api";
import { revisionTimeAgo } from "../../notes";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { RowDeleteButton } from "../layout/row-delete-button";
import { CANCEL_AFTER_MS } from "./track-analysis";
import type { TrackPhase } from "./use-track-report";

export interface TrackReportSidebarProps {
  labels: readonly string[];
  checkedLabels: readonly string[];
  onToggleLabel: (label: string) => void;
  mapKeywords: readonly KeywordHistoryRow[];
  checkedMapKeywords: readonly string[];
  onToggleMapKeyword: (keyword: string) => void;
  phase: TrackPhase;
  elapsed: number;
  onGenerate: () => void;
  onCancel: () => void;
  savedReports: readonly StoredTrackReport[];
  openId: number | string | null;
  now: number;
  onOpen: (id: number | string) => void;
  onDelete: (id: number | string) => void;
}

const heading = "px-1 text-xs font-semibold text-muted-foreground";
const checkRow = "flex cursor-pointer items-center gap-2 rounded-lg px-2 py-1.5 text-sm hover:bg-accent";
const checkBox = "size-3.5 shrink-0 accent-[hsl(var(--primary))]";

export function generateLabel(phase: TrackPhase, elapsed: number): string {
  if (phase === "analyzing") return `AI 分析中 · 已用 ${elapsed} 秒`;
  if (phase === "loading-data") return `加载数据 · ${elapsed} 秒`;
  return "生成赛道报告";
}

export function TrackReportSidebar(props: TrackReportSidebarProps) {
  const { labels, checkedLabels, mapKeywords, checkedMapKeywords, phase, elapsed, savedReports, openId, now } = props;
  const busy = phase === "loading-data" || phase === "analyzing";
  const canCancel = busy && elapsed * 1000 >= CANCEL_AFTER_MS;
  return (
    <aside aria-label="赛道报告数据" className="flex w-72 shrink-0 flex-col gap-5 overflow-y-auto border-r bg-card px-3 py-4">
      <section className="flex flex-col gap-3">
        <h2 className="px-1 text-sm font-semibold">选择数据源</h2>
        <div className="flex flex-col gap-1">
          <h3 className={heading}>关键词需求</h3>
          {labels.length === 0 ? (
            <p className="px-1 text-xs text-muted-foreground">暂无数据，请先完成关键词需求分析</p>
          ) : (
            <ul aria-label="关键词需求" className="flex flex-col">
              {labels.map((label) => (
                <li key={label}>
                  <label className={checkRow}>
                    <input type="checkbox" className={checkBox} checked={checkedLabels.includes(label)} disabled={busy} onChange={() => props.onToggleLabel(label)} />
                    <span className="min-w-0 flex-1 truncate">{label}</span>
                  </label>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div className="flex flex-col gap-1">
          <h3 className={heading}>博主数据（可选）</h3>
          {mapKeywords.length === 0 ? (
            <p className="px-1 text-xs text-muted-foreground">暂无对标博主数据</p>
          ) : (
            <ul aria-label="博主数据" className="flex flex-col">
              {mapKeywords.map((row) => (
                <li key={row.keyword}>
                  <label className={checkRow}>
                    <input
                      type="checkbox"
                      className={checkBox}
                      checked={checkedMapKeywords.includes(row.keyword)}
                      disabled={busy}
                      onChange={() => props.onToggleMapKeyword(row.keyword)}
                    />
                    <span className="min-w-0 flex-1 truncate">{row.keyword}</span>
                    <span className="shrink-0 text-[11px] text-muted-foreground">{row.blogger_count}人</span>
                  </label>
                </li>
              ))}
            </ul>
          )}
        </div>
        <Button disabled={busy || checkedLabels.length === 0} onClick={props.onGenerate}>
          {busy ? <Loader2 className="animate-spin" aria-hidden /> : <Sparkles aria-hidden />}
          {generateLabel(phase, elapsed)}
        </Button>
        {canCancel && (
          <Button variant="outline" size="sm" onClick={props.onCancel}>
            取消生成
          </Button>
        )}
        <p className="px-1 text-xs text-muted-foreground">
          已选 {checkedLabels.length} 个关键词{checkedMapKeywords.length > 0 ? ` + ${checkedMapKeywords.length} 批博主` : ""}
        </p>
      </section>

      <section className="flex flex-col gap-2">
        <h2 className="px-1 text-sm font-semibold">历史报告 ({savedReports.length})</h2>
        {savedReports.length === 0 ? (
          <p className="px-1 text-xs text-muted-foreground">保存报告后会在这里显示</p>
        ) : (
          <ul aria-label="历史报告" className="flex flex-col gap-1">
            {savedReports.map((row) => {
              const active = row.id === openId;
              const title = row.title || row.keywords;
              return (
                <li key={row.id} className={cn("group flex items-start gap-2 rounded-lg px-2 py-1.5", active ? "bg-primary/10" : "hover:bg-accent")}>
                  <button
                    type="button"
                    disabled={busy}
                    aria-current={active ? "true" : undefined}
                    onClick={() => props.onOpen(row.id)}
                    className="flex min-w-0 flex-1 cursor-pointer flex-col items-start gap-0.5 text-left disabled:cursor-not-allowed"
                  >
                    <span className={cn("w-full truncate text-sm", active && "font-semibold text-primary")}>{title}</span>
                    <span className="flex items-center gap-1.5 text-[11px] text-muted-foreground">
                      {revisionTimeAgo(row.created_at, now)}
                      {Number(row.synced_to_profile) === 1 && (
                        <span className="inline-flex items-center gap-0.5 text-success-on">
                          <CheckCircle2 className="size-3" aria-hidden />
                          已同步
                        </span>
                      )}
                    </span>
                    {row.summary && <span className="line-clamp-2 w-full text-[11px] text-muted-foreground">{row.summary}</span>}
                  </button>
                  <RowDeleteButton label={`删除「${title}」`} disabled={busy} onClick={() => props.onDelete(row.id)} />
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </aside>
  );
}
