// The library's table: the live rows of a running collection on top, then the page of notes, each
// row with its actions. Only the rows of one page are in the DOM; a row is drawn again only when
// its note, its marks or the readiness of the agents change.
import { AlertTriangle, CloudDownload, FilePlus2, ImageOff, Loader2, Sparkles, Trash2 } from "lucide-react";
import { memo, type MouseEvent, type ReactNode } from "react";

import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { publishDate } from "../../domain/scores";
import { compactCount } from "../../lib/compact-count";
import { needsDetail } from "../../notes";
import { libraryNoteId } from "./library-actions";
import { noteTime } from "./library-rows";
import type { LiveRow } from "./live-rows";

export interface RowActions {
  onOpen: (note: TrendingItem) => void;
  onToggle: (note: TrendingItem) => void;
  onAuthor: (note: TrendingItem) => void;
  onEnrich: (note: TrendingItem) => void;
  onReplicate: (note: TrendingItem) => void;
  onAddToDraft: (note: TrendingItem) => void;
  onDelete: (note: TrendingItem) => void;
}

const HEAD = [
  ["封面", "w-16 py-2 font-normal"],
  ["标题", "py-2 font-normal"],
  ["博主", "w-28 py-2 font-normal"],
  ["点赞", "w-16 py-2 text-right font-normal"],
  ["收藏", "w-16 py-2 text-right font-normal"],
  ["评论", "w-16 py-2 text-right font-normal"],
  ["发布", "w-24 py-2 pl-3 font-normal"],
  ["采集", "w-24 py-2 font-normal"],
  ["操作", "w-36 py-2 pr-3 text-right font-normal"],
] as const;

// The four looks of a row, worked out once: [selected][highlighted].
const rowBase = "cursor-pointer border-b text-sm transition-colors hover:bg-accent/40";
const ROW_LOOKS = [
  [rowBase, `${rowBase} bg-warning/15 ring-1 ring-inset ring-warning/50`],
  [`${rowBase} bg-primary/5`, `${rowBase} bg-primary/5 bg-warning/15 ring-1 ring-inset ring-warning/50`],
] as const;

const actionLook = "inline-flex size-7 cursor-pointer items-center justify-center rounded-md text-muted-foreground transition-colors hover:bg-accent hover:text-foreground disabled:cursor-not-allowed disabled:opacity-40";

// The same elements every render, so that React leaves the icons of a patched row alone.
const ICONS = {
  enrich: <CloudDownload className="size-4" aria-hidden />,
  enriching: <Loader2 className="size-4 animate-spin" aria-hidden />,
  replicate: <Sparkles className="size-4 text-primary" aria-hidden />,
  sink: <FilePlus2 className="size-4" aria-hidden />,
  remove: <Trash2 className="size-4 hover:text-danger" aria-hidden />,
  noCover: <ImageOff className="size-4 text-muted-foreground" aria-hidden />,
  missing: <AlertTriangle className="size-3.5" aria-label="待补全" />,
};

// The cover looks the same in every row and has a fixed size: contained, a new page of rows that
// moves it lays out and paints none of its insides again.
function Cover({ src, video }: { src: string; video: boolean }) {
  return (
    <span className="relative flex h-14 w-11 shrink-0 items-center justify-center overflow-hidden rounded-md bg-muted [contain:strict]">
      {src ? <img src={src} alt="封面" loading="lazy" className="size-full object-cover" /> : ICONS.noCover}
      <span hidden={!video} className="absolute bottom-0.5 right-0.5 rounded bg-black/60 px-1 text-[9px] leading-3 text-white">
        视频
      </span>
    </span>
  );
}

function Action({ label, title, disabled, onClick, children }: { label: string; title?: string; disabled?: boolean; onClick: () => void; children: ReactNode }) {
  const click = (event: MouseEvent) => {
    event.stopPropagation();
    onClick();
  };
  return (
    <button type="button" aria-label={label} title={title ?? label} disabled={disabled} onClick={click} className={actionLook}>
      {children}
    </button>
  );
}

interface NoteRowProps {
  note: TrendingItem;
  selected: boolean;
  enriching: boolean;
  highlighted: boolean;
  agentsReady: boolean;
  actions: RowActions;
}

const NoteRow = memo(function NoteRow({ note, selected, enriching, highlighted, agentsReady, actions }: NoteRowProps) {
  const missing = needsDetail(note);
  const extraTags = note.tags.length - 3;
  const stop = (event: MouseEvent) => event.stopPropagation();
  return (
    <tr aria-label={note.title} aria-selected={selected} onClick={() => actions.onOpen(note)} className={ROW_LOOKS[selected ? 1 : 0][highlighted ? 1 : 0]}>
      <td className="w-10 px-3" onClick={stop}>
        <input type="checkbox" aria-label={`选择《${note.title}》`} checked={selected} onChange={() => actions.onToggle(note)} className="size-4 cursor-pointer accent-primary" />
      </td>
      <td className="w-16 py-2">
        <Cover src={note.cover} video={note.type === "video"} />
      </td>
      <td className="min-w-0 py-2 pr-3">
        <div className="flex min-w-0 items-center gap-1.5">
          {/* Kept in place and hidden, so that a new order patches rows without making icons. */}
          <span hidden={!missing} title="正文或图片未抓取,点击行右侧「补全」按钮" className="shrink-0 text-warning">
            {ICONS.missing}
          </span>
          <span className="line-clamp-2 font-medium leading-snug">{note.title}</span>
        </div>
        {note.tags.length > 0 && (
          <div className="mt-1 flex flex-wrap items-center gap-1">
            {/* Keyed by place, like the rows: another note's tags patch these spans. */}
            {note.tags.slice(0, 3).map((tag, index) => (
              <span key={index} className="rounded bg-muted px-1.5 text-[11px] leading-4 text-muted-foreground">
                {tag}
              </span>
            ))}
            {extraTags > 0 && <span className="text-[11px] text-muted-foreground">+{extraTags}</span>}
          </div>
        )}
      </td>
      <td className="w-28 py-2 pr-2" onClick={stop}>
        <button
          type="button"
          title="只看此博主 · 侧栏自动跳转到对应分页"
          onClick={() => actions.onAuthor(note)}
          className="max-w-full cursor-pointer truncate text-left text-xs text-muted-foreground hover:text-primary hover:underline"
        >
          {note.author || "未知"}
        </button>
      </td>
      <td className="w-16 py-2 text-right tabular-nums">{compactCount(note.likes)}</td>
      <td className="w-16 py-2 text-right tabular-nums">{compactCount(note.collects)}</td>
      <td className="w-16 py-2 text-right tabular-nums">{compactCount(note.comments)}</td>
      <td className="w-24 py-2 pl-3 text-xs text-muted-foreground tabular-nums">{note.publishedAt ? publishDate(noteTime(note)) : "—"}</td>
      <td className="w-24 py-2 text-xs text-muted-foreground tabular-nums">{publishDate(noteTime({ createdAt: note.createdAt }))}</td>
      <td className="w-36 py-2 pr-3">
        <div className="flex items-center justify-end gap-0.5">
          <Action label="补全" title="补全正文、标签和图片" disabled={enriching} onClick={() => actions.onEnrich(note)}>
            {enriching ? ICONS.enriching : ICONS.enrich}
          </Action>
          <Action label="一键拆解" title={agentsReady ? "一键拆解 → ChatPage" : "智能体加载中"} disabled={!agentsReady} onClick={() => actions.onReplicate(note)}>
            {ICONS.replicate}
          </Action>
          <Action label="加入草稿研究区" onClick={() => actions.onAddToDraft(note)}>
            {ICONS.sink}
          </Action>
          <Action label="从爆款库移除" onClick={() => actions.onDelete(note)}>
            {ICONS.remove}
          </Action>
        </div>
      </td>
    </tr>
  );
});

function LiveRowLine({ row, position }: { row: LiveRow; position: number }) {
  if (row.state !== "collected") {
    const text = row.state === "skipped" ? "(已跳过)" : row.state === "loading" ? "采集中..." : "等待采集";
    return (
      <tr aria-label={`第 ${position} 条 ${text}`} data-live={row.state} className="border-b bg-primary/[0.03] text-sm text-muted-foreground">
        <td className="w-10 px-3" />
        <td className="w-16 py-2">
          <span className="flex h-14 w-11 items-center justify-center rounded-md bg-muted">
            {row.state === "loading" && <Loader2 className="size-4 animate-spin" aria-hidden />}
          </span>
        </td>
        <td colSpan={8} className="py-2 text-xs">
          {text}
        </td>
      </tr>
    );
  }
  const { note } = row;
  return (
    <tr aria-label={note.title} data-live="collected" className="border-b bg-primary/[0.03] text-sm">
      <td className="w-10 px-3" />
      <td className="w-16 py-2">
        <Cover src={note.cover} video={note.type === "video"} />
      </td>
      <td className="py-2 pr-3">
        <span className="line-clamp-2 font-medium leading-snug">{note.title}</span>
      </td>
      <td className="w-28 truncate py-2 pr-2 text-xs text-muted-foreground">{note.author || "未知"}</td>
      <td className="w-16 py-2 text-right tabular-nums">{compactCount(note.likes)}</td>
      <td className="w-16 py-2 text-right tabular-nums">{compactCount(note.collects)}</td>
      <td className="w-16 py-2 text-right tabular-nums">{compactCount(note.comments)}</td>
      <td className="w-24 py-2 pl-3 text-xs text-muted-foreground">—</td>
      <td className="w-24 py-2 text-xs font-medium text-primary">刚采集</td>
      <td className="w-36" />
    </tr>
  );
}

export interface LibraryTableProps {
  rows: readonly TrendingItem[];
  live: readonly LiveRow[];
  selected: ReadonlySet<string>;
  enriching: ReadonlySet<string>;
  highlightedNoteId: string | null;
  agentsReady: boolean;
  allSelected: boolean;
  onToggleAll: () => void;
  actions: RowActions;
  empty: ReactNode;
}

export function LibraryTable({ rows, live, selected, enriching, highlightedNoteId, agentsReady, allSelected, onToggleAll, actions, empty }: LibraryTableProps) {
  return (
    <table aria-label="爆款笔记" className="w-full table-fixed border-collapse">
      <thead className="sticky top-0 z-10 bg-card text-left text-xs text-muted-foreground shadow-[0_1px_0_var(--color-border)]">
        <tr>
          <th className="w-10 px-3 py-2 font-normal">
            <input type="checkbox" aria-label="全选本页" checked={allSelected} onChange={onToggleAll} disabled={rows.length === 0} className="size-4 cursor-pointer accent-primary" />
          </th>
          {HEAD.map(([label, look]) => (
            <th key={label} scope="col" className={look}>
              {label}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {live.map((row, index) => (
          <LiveRowLine key={`live-${index}`} row={row} position={index + 1} />
        ))}
        {rows.map((note, position) => (
          <NoteRow
            // Keyed by place: a new order or filter patches the ten rows instead of making new ones.
            key={position}
            note={note}
            selected={selected.has(note.id)}
            enriching={enriching.has(note.id)}
            highlighted={highlightedNoteId !== null && libraryNoteId(note) === highlightedNoteId}
            agentsReady={agentsReady}
            actions={actions}
          />
        ))}
        {rows.length === 0 && live.length === 0 && (
          <tr>
            <td colSpan={10}>{empty}</td>
          </tr>
        )}
      </tbody>
    </table>
  );
}
