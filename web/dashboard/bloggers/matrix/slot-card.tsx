// One compared blogger: who it is, its figures (the strong ones stand out), the weekly trends,
// its best notes and its keywords.
import { X } from "lucide-react";

import { proxiedImageUrl } from "../../../lib/image-utils";
import { firstCharacters } from "../../../notes";
import { cn } from "../../../ui/cn";
import { Avatar } from "../../avatar";
import { Sparkline } from "../sparkline";
import {
  matrixCount,
  rankedFeeds,
  STRONG_COLLECT_LIKE_RATIO,
  STRONG_ENGAGEMENT_RATE,
  STRONG_HIT_RATE,
  trendChangeText,
} from "./benchmark-metrics";
import type { MatrixSlot } from "./matrix-slot";

const TOP_SHOWN = 3;
const KEYWORDS_SHOWN = 5;
const COVER_TITLE_CHARS = 8;

function Cell({ label, value, strong }: { label: string; value: string; strong?: boolean }) {
  return (
    <div className={cn("flex min-w-0 flex-col rounded-md px-1.5 py-1", strong ? "bg-success/10" : "bg-muted/50")}>
      <dt className="truncate text-[10px] text-muted-foreground">{label}</dt>
      <dd title={value} className={cn("truncate text-xs font-semibold tabular-nums tracking-tight", strong && "text-success-on")}>
        {value}
      </dd>
    </div>
  );
}

function Trend({ label, values, color }: { label: string; values: number[]; color: string }) {
  const change = trendChangeText(values);
  return (
    <div className="flex items-center gap-2 text-[11px]">
      <span className="w-8 shrink-0 text-muted-foreground">{label}</span>
      <Sparkline values={values} width={120} height={18} color={color} label={`${label}趋势`} />
      <span className={cn("tabular-nums", change.startsWith("-") ? "text-danger" : "text-success-on")}>{change}</span>
    </div>
  );
}

export function SlotCard({ slot, color, onRemove }: { slot: MatrixSlot; color: string; onRemove: () => void }) {
  const { metrics } = slot;
  const top = rankedFeeds(slot.feeds).slice(0, TOP_SHOWN);
  const restKeywords = slot.keywords.length - KEYWORDS_SHOWN;
  return (
    <article aria-label={slot.nickname} data-testid="matrix-slot" className="flex min-w-0 flex-col gap-3 rounded-xl border border-t-4 bg-card p-2.5 shadow-sm" style={{ borderTopColor: color }}>
      <header className="flex items-center gap-2">
        <Avatar src={slot.avatar} name={slot.nickname} className="size-9" />
        <div className="min-w-0 flex-1">
          <h3 className="truncate text-sm font-semibold">{slot.nickname}</h3>
          {slot.ipLocation && <p className="text-[11px] text-muted-foreground">IP {slot.ipLocation}</p>}
        </div>
        <button
          type="button"
          aria-label={`移除 ${slot.nickname}`}
          onClick={onRemove}
          className="shrink-0 cursor-pointer rounded p-1 text-muted-foreground hover:bg-accent hover:text-danger"
        >
          <X className="size-4" />
        </button>
      </header>
      {slot.positioning && <p className="line-clamp-2 text-xs text-muted-foreground">{slot.positioning}</p>}
      <dl className="grid grid-cols-3 gap-1">
        <Cell label="粉丝" value={matrixCount(slot.fans)} />
        <Cell label="互动率" value={`${metrics.engagementRate}%`} strong={metrics.engagementRate >= STRONG_ENGAGEMENT_RATE} />
        <Cell label="收藏/赞" value={String(metrics.collectLikeRatio)} strong={metrics.collectLikeRatio >= STRONG_COLLECT_LIKE_RATIO} />
        <Cell label="爆文率" value={`${metrics.hitRate}%`} strong={metrics.hitRate >= STRONG_HIT_RATE} />
        <Cell label="图文:视频" value={metrics.imageVideoRatio} />
        <Cell label="均赞" value={matrixCount(metrics.avgLikes)} />
        <Cell label="均藏" value={matrixCount(metrics.avgCollects)} />
        <Cell label="均评" value={matrixCount(metrics.avgComments)} />
        <Cell label="均转" value={matrixCount(metrics.avgShares)} />
      </dl>
      {slot.snapshots.length >= 2 && (
        <section aria-label="周趋势" className="flex flex-col gap-1">
          <h4 className="text-[11px] font-medium text-muted-foreground">{slot.snapshots.length} 周趋势</h4>
          <Trend label="粉丝" values={slot.snapshots.map((row) => row.fans)} color={color} />
          <Trend label="互动" values={slot.snapshots.map((row) => row.interactions)} color={color} />
        </section>
      )}
      {top.length > 0 && (
        <section aria-label="热门笔记" className="flex flex-col gap-1">
          <h4 className="text-[11px] font-medium text-muted-foreground">TOP {top.length}</h4>
          <ul className="grid grid-cols-3 gap-1.5">
            {top.map((feed, index) => {
              const title = typeof feed.title === "string" ? feed.title : "";
              const cover = proxiedImageUrl(typeof feed.cover === "string" ? feed.cover : "");
              return (
                <li key={feed.id ?? feed.noteId ?? index} title={title} className="flex min-w-0 flex-col gap-0.5">
                  <span className="flex aspect-[3/4] items-center justify-center overflow-hidden rounded-md bg-muted p-1 text-center text-[10px] leading-tight text-muted-foreground">
                    {cover ? <img src={cover} alt="" className="size-full object-cover" /> : firstCharacters(title, COVER_TITLE_CHARS)}
                  </span>
                  <span className="text-[10px] tabular-nums text-muted-foreground">♥ {matrixCount(feed.likes)}</span>
                </li>
              );
            })}
          </ul>
        </section>
      )}
      {slot.keywords.length > 0 && (
        <ul aria-label="关联关键词" className="flex flex-wrap gap-1">
          {slot.keywords.slice(0, KEYWORDS_SHOWN).map((row) => (
            <li key={row.keyword} className="rounded bg-primary/10 px-1.5 py-0.5 text-[10px] text-primary">
              {row.keyword}
            </li>
          ))}
          {restKeywords > 0 && <li className="px-1 py-0.5 text-[10px] text-muted-foreground">+{restKeywords}</li>}
        </ul>
      )}
    </article>
  );
}
