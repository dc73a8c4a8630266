// "机会矩阵": each opportunity as a numbered dot over demand (up) and supply (left: little), and
// one card per opportunity with a few library notes of its keyword.
import { cva } from "class-variance-authority";
import { useEffect, useState } from "react";

import { openUrl } from "../../lib/shell";
import { fetchFeedsByKeyword, mapTrendingItem, type TrendingItem } from "../../lib/xiaohongshu-api";
import { notePageUrl } from "../../notes";
import { dotPosition, likesLabel, quadrantOf, type QuadrantLook } from "./report-figures";
import type { TrackOpportunity } from "./track-report-data";

const NOTES_PER_OPPORTUNITY = 3;

const dot = cva("absolute flex size-7 -translate-x-1/2 -translate-y-1/2 items-center justify-center rounded-full text-xs font-semibold text-white shadow ring-2 ring-card", {
  variants: {
    tone: { success: "bg-success", info: "bg-info", danger: "bg-danger", muted: "bg-muted-foreground" },
  },
});

const badge = cva("rounded px-1.5 py-0.5 text-[11px] font-medium", {
  variants: {
    tone: { success: "bg-success-soft text-success-on", info: "bg-info-soft text-info-on", danger: "bg-danger-soft text-danger-on", muted: "bg-muted text-muted-foreground" },
  },
});

export function QuadrantBadge({ look }: { look: QuadrantLook }) {
  return <span className={badge({ tone: look.tone })}>{look.label}</span>;
}

const corner = "absolute text-xs font-semibold text-muted-foreground/70";

export function OpportunityMatrix({ opportunities }: { opportunities: readonly TrackOpportunity[] }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-center text-[11px] text-muted-foreground">需求高</span>
      <div className="flex items-center gap-2">
        <span className="text-[11px] text-muted-foreground [writing-mode:vertical-rl]">供给少</span>
        <div data-testid="opportunity-matrix" className="relative aspect-[2/1] flex-1 overflow-hidden rounded-lg border bg-muted/30">
          <div className="absolute inset-y-0 left-1/2 border-l border-dashed" />
          <div className="absolute inset-x-0 top-1/2 border-t border-dashed" />
          <span className={`${corner} left-3 top-2`}>蓝海</span>
          <span className={`${corner} right-3 top-2`}>红海</span>
          <span className={`${corner} bottom-2 left-3`}>冷门</span>
          <span className={`${corner} bottom-2 right-3`}>瓶颈</span>
          {opportunities.map((opportunity, index) => {
            const { left, top } = dotPosition(opportunity);
            const look = quadrantOf(opportunity.quadrant);
            return (
              <span
                key={index}
                data-testid="opportunity-dot"
                title={`${opportunity.keyword} · ${look.label}`}
                className={dot({ tone: look.tone })}
                style={{ left: `${left}%`, top: `${top}%` }}
              >
                {index + 1}
              </span>
            );
          })}
        </div>
        <span className="text-[11px] text-muted-foreground [writing-mode:vertical-rl]">供给多</span>
      </div>
      <span className="text-center text-[11px] text-muted-foreground">需求低</span>
    </div>
  );
}

function LibraryNotes({ keyword }: { keyword: string }) {
  const [notes, setNotes] = useState<TrendingItem[]>([]);
  useEffect(() => {
    let current = true;
    fetchFeedsByKeyword({ keyword, limit: NOTES_PER_OPPORTUNITY })
      .then((answer) => {
        if (current && answer.success) setNotes(answer.data.slice(0, NOTES_PER_OPPORTUNITY).map(mapTrendingItem).filter((note) => note.noteId));
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [keyword]);
  if (notes.length === 0) return null;
  return (
    <ul aria-label={`「${keyword}」的笔记`} className="flex gap-2">
      {notes.map((note) => (
        <li key={note.id}>
          <button
            type="button"
            title={`${note.title}\n@${note.author}\n${note.likes} 赞`}
            onClick={() => void openUrl(notePageUrl(note.noteId!, note.xsecToken))}
            className="relative flex size-16 cursor-pointer items-center justify-center overflow-hidden rounded-md border bg-muted text-[11px] text-muted-foreground hover:ring-2 hover:ring-primary/40"
          >
            {note.cover ? <img src={note.cover} alt="" className="size-full object-cover" /> : <span className="px-1">{Array.from(note.title).slice(0, 6).join("")}</span>}
            <span className="absolute bottom-0 right-0 rounded-tl bg-black/60 px-1 text-[10px] text-white">{likesLabel(note.likes)}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}

export function OpportunityCards({ opportunities }: { opportunities: readonly TrackOpportunity[] }) {
  return (
    <ol aria-label="机会列表" className="grid gap-3 md:grid-cols-2">
      {opportunities.map((opportunity, index) => (
        <li key={index} data-testid="opportunity-card" className="flex flex-col gap-2 rounded-lg border bg-card p-3">
          <div className="flex items-center gap-2">
            <span className="flex size-5 items-center justify-center rounded-full bg-muted text-[11px] font-semibold">{index + 1}</span>
            <span className="min-w-0 flex-1 truncate text-sm font-semibold">{opportunity.keyword}</span>
            <QuadrantBadge look={quadrantOf(opportunity.quadrant)} />
          </div>
          {opportunity.reason && <p className="text-xs leading-relaxed text-muted-foreground">{opportunity.reason}</p>}
          <div className="flex gap-3 text-xs tabular-nums">
            <span>需求 {opportunity.demandScore}</span>
            <span>供给 {opportunity.supplyScore}</span>
          </div>
          <LibraryNotes keyword={opportunity.keyword} />
        </li>
      ))}
    </ol>
  );
}
