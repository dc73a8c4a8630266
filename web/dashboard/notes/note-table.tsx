// A table of notes ranked by engagement: sortable figure columns, highlighted cells past the
// thresholds, and per row the hand-over to an agent. A row opens the note's detail.
import { ArrowDown, ArrowUp } from "lucide-react";
import { memo, useMemo, useState } from "react";

import { cn } from "../../ui/cn";
import {
  collectDensity,
  commentDensity,
  DEFAULT_SORT,
  fanRate,
  formatCount,
  formatPercent,
  HIGHLIGHT,
  nextSort,
  noteCes,
  publishDate,
  sortNotes,
  type NoteSort,
  type SortField,
} from "../../domain/scores";
import type { TableNote } from "./note-rows";

export const LIBRARY_COLUMN_TITLES: Partial<Record<SortField, string>> = {
  fan_rate: "(赞+藏+评)/粉丝, 业内 ≥5% 加价线",
  comment_density: "评论/点赞, ≥10% 高讨论度",
  collect_density: "收藏/点赞, ≥30% 干货信号",
};

interface Column {
  field: SortField;
  label: string;
}

const FIGURE_COLUMNS: Column[] = [
  { field: "ces", label: "CES" },
  { field: "likes", label: "赞" },
  { field: "collects", label: "藏" },
  { field: "comments", label: "评" },
  { field: "shares", label: "转" },
  { field: "fan_rate", label: "粉互比" },
  { field: "comment_density", label: "评论密度" },
  { field: "collect_density", label: "收藏密度" },
  { field: "published_at", label: "发布日期" },
];

// Fixed column widths (the title takes the rest), and rows out of view skip their layout: a new
// order of hundreds of rows costs about what the rows in view cost.
const ROW_GRID = "grid grid-cols-[40px_48px_minmax(120px,1fr)_52px_48px_44px_40px_40px_56px_64px_64px_84px_112px] items-center";
const BODY_ROW = "cursor-pointer border-b [contain-intrinsic-size:auto_53px] [content-visibility:auto] last:border-0 hover:bg-accent/50";

const RANK_BADGES = ["bg-amber-400 text-white", "bg-slate-400 text-white", "bg-orange-700/80 text-white"];

const marked = (on: boolean) => (on ? "font-semibold text-primary" : undefined);

function FigureCells({ note }: { note: TableNote }) {
  const ces = noteCes(note);
  const rate = fanRate(note.likes, note.collects, note.comments, note.fans);
  const comments = commentDensity(note.comments, note.likes);
  const collects = collectDensity(note.collects, note.likes);
  const withLikes = note.likes > 0;
  return (
    <>
      <div role="cell" className={cn("px-1.5 py-2 text-right tabular-nums", ces >= HIGHLIGHT.ces && "font-semibold text-danger")}>{formatCount(ces)}</div>
      <div role="cell" className="px-1.5 py-2 text-right tabular-nums">{formatCount(note.likes)}</div>
      <div role="cell" className="px-1.5 py-2 text-right tabular-nums">{formatCount(note.collects)}</div>
      <div role="cell" className="px-1.5 py-2 text-right tabular-nums">{formatCount(note.comments)}</div>
      <div role="cell" className="px-1.5 py-2 text-right tabular-nums">{note.shares > 0 ? formatCount(note.shares) : "—"}</div>
      <div role="cell" className={cn("px-1.5 py-2 text-right tabular-nums", note.fans > 0 && marked(rate >= HIGHLIGHT.fanRate))}>{note.fans > 0 ? formatPercent(rate) : "—"}</div>
      <div role="cell" className={cn("px-1.5 py-2 text-right tabular-nums", withLikes && marked(comments >= HIGHLIGHT.commentDensity))}>{withLikes ? formatPercent(comments) : "—"}</div>
      <div role="cell" className={cn("px-1.5 py-2 text-right tabular-nums", withLikes && marked(collects >= HIGHLIGHT.collectDensity))}>{withLikes ? formatPercent(collects) : "—"}</div>
      <div role="cell" className="whitespace-nowrap px-1.5 py-2 text-right tabular-nums text-muted-foreground">{publishDate(note.publishedAt)}</div>
    </>
  );
}

const SEND_BUTTON =
  "inline-flex h-7 items-center gap-1 whitespace-nowrap rounded-md px-1.5 text-xs font-medium transition-colors hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

interface RowCellsProps {
  note: TableNote;
  canSend: boolean;
  onSend: (note: TableNote) => void;
}

// Everything of a row but its rank: a new order moves the rows without drawing them again.
const RowCells = memo(function RowCells({ note, canSend, onSend }: RowCellsProps) {
  return (
    <>
      <div role="cell" className="px-1.5 py-1.5">
        <span className="flex h-10 w-8 items-center justify-center overflow-hidden rounded bg-muted">
          {note.cover && <img src={note.cover} alt="" loading="lazy" className="size-full object-cover" />}
        </span>
      </div>
      <div role="cell" className="min-w-0 px-1.5 py-2">
        <p className="line-clamp-2 font-medium">{note.title || "无标题"}</p>
      </div>
      <FigureCells note={note} />
      <div role="cell" className="px-1.5 py-2 text-right">
        {canSend ? (
          <button
            type="button"
            className={SEND_BUTTON}
            onClick={(event) => {
              event.stopPropagation();
              onSend(note);
            }}
          >
            发送给智能体
          </button>
        ) : (
          "—"
        )}
      </div>
    </>
  );
});

export interface NoteTableProps {
  label: string;
  notes: readonly TableNote[];
  canSend: boolean;
  onOpen: (note: TableNote) => void;
  onSend: (note: TableNote) => void;
  columnTitles?: Partial<Record<SortField, string>>;
}

export function NoteTable({ label, notes, canSend, onOpen, onSend, columnTitles = {} }: NoteTableProps) {
  const [sort, setSort] = useState<NoteSort>(DEFAULT_SORT);
  const sorted = useMemo(() => sortNotes(notes, sort), [notes, sort]);
  return (
    <div className="overflow-x-auto">
      <div role="table" aria-label={label} className="min-w-[760px] text-xs">
        <div role="rowgroup">
          <div role="row" className={cn(ROW_GRID, "border-b text-muted-foreground")}>
            <div role="columnheader" className="whitespace-nowrap px-1.5 py-2 font-medium">排名</div>
            <div role="columnheader" className="whitespace-nowrap px-1.5 py-2 font-medium">封面</div>
            <div role="columnheader" className="whitespace-nowrap px-1.5 py-2 font-medium">标题</div>
            {FIGURE_COLUMNS.map((column) => {
              const active = sort.field === column.field;
              return (
                <div
                  key={column.field}
                  role="columnheader"
                  title={columnTitles[column.field]}
                  aria-sort={active ? (sort.order === "desc" ? "descending" : "ascending") : undefined}
                  className="px-0.5 py-1 text-right font-medium"
                >
                  <button
                    type="button"
                    onClick={() => setSort((now) => nextSort(now, column.field))}
                    className={cn("inline-flex items-center gap-0.5 whitespace-nowrap rounded px-1 py-1 hover:bg-accent", active && "text-foreground")}
                  >
                    {column.label}
                    {active && (sort.order === "desc" ? <ArrowDown aria-hidden className="size-3" /> : <ArrowUp aria-hidden className="size-3" />)}
                  </button>
                </div>
              );
            })}
            <div role="columnheader" className="whitespace-nowrap px-1.5 py-2 text-right font-medium">操作</div>
          </div>
        </div>
        <div role="rowgroup" data-rows>
          {sorted.map((note, index) => (
            <div role="row" key={note.key} onClick={() => onOpen(note)} className={cn(ROW_GRID, BODY_ROW)}>
              <div role="cell" className="px-1.5 py-2">
                <span className={cn("inline-flex size-5 items-center justify-center rounded-full text-[11px] font-semibold", RANK_BADGES[index] ?? "text-muted-foreground")}>
                  {index + 1}
                </span>
              </div>
              <RowCells note={note} canSend={canSend} onSend={onSend} />
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
