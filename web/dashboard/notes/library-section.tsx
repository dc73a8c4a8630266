// "赛道爆款库分析": the whole collected library, whoever wrote it: totals, the hot-note rate of its
// top notes, the content types and top tags, and the 20 most engaging notes.
import { RefreshCw } from "lucide-react";

import type { TrendingAnalytics } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import { formatCount, formatHotRate, hotCount } from "../../domain/scores";
import { Section, StatCard } from "./board-parts";
import { LibraryCharts } from "./library-charts";
import type { TableNote } from "./note-rows";
import { LIBRARY_COLUMN_TITLES, NoteTable } from "./note-table";


const TOP_LIMIT = 20;

export interface LibrarySectionProps {
  analysis: TrendingAnalytics | null;
  loading: boolean;
  topNotes: readonly TableNote[];
  canSend: boolean;
  /** "重算复盘" here only when no account header carries it. */
  onReload?: () => void;
  onOpen: (note: TableNote) => void;
  onSend: (note: TableNote) => void;
}

export function LibrarySection({ analysis, loading, topNotes, canSend, onReload, onOpen, onSend }: LibrarySectionProps) {
  const reload = onReload && (
    <Button variant="outline" size="sm" onClick={onReload} disabled={loading}>
      <RefreshCw aria-hidden className={loading ? "animate-spin" : undefined} />
      重算复盘
    </Button>
  );
  if (!analysis) {
    return (
      <Section title="赛道爆款库分析" subtitle="基于已采集赛道笔记库 · 不限作者 · 看赛道整体规律" aside={reload}>
        {loading ? (
          <div className="flex justify-center py-8">
            <Spinner />
          </div>
        ) : (
          <div className="py-8 text-center">
            <p className="text-sm font-medium">暂无分析数据</p>
            <p className="text-xs text-muted-foreground">还没采集自己的笔记数据</p>
          </div>
        )}
      </Section>
    );
  }
  const total = analysis.total_notes ?? 0;
  const hot = hotCount(topNotes);
  return (
    <Section
      title="赛道爆款库分析"
      subtitle={`基于已采集赛道笔记库 · 不限作者 · 看赛道整体规律 · 共 ${total} 篇赛道库笔记`}
      aside={reload}
    >
      <div className="grid grid-cols-2 gap-3 xl:grid-cols-4">
        <StatCard label="总点赞" value={formatCount(analysis.total_likes)} />
        <StatCard label="总收藏" value={formatCount(analysis.total_collects)} />
        <StatCard label="总评论" value={formatCount(analysis.total_comments)} />
        <StatCard label={`爆款率 (${hot}/${total})`} value={formatHotRate(hot, total)} sublabel="CES ≥ 2000" />
      </div>
      <LibraryCharts analysis={analysis} />
      <div className="flex flex-col gap-2">
        <h3 className="text-sm font-medium">互动 TOP 20</h3>
        <NoteTable
          label="互动 TOP 20"
          notes={topNotes.slice(0, TOP_LIMIT)}
          canSend={canSend}
          onOpen={onOpen}
          onSend={onSend}
          columnTitles={LIBRARY_COLUMN_TITLES}
        />
      </div>
    </Section>
  );
}
