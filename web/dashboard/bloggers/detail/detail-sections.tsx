// The main column's sections: the snapshot at a glance, the content overview, the works matrix,
// the hot notes, the notes the analysis reads with their CES badges and like trends, what the AI
// profile says about topics, titles and visuals, the top tags and the keyword links.
import { memo } from "react";

import { benchmarkAge } from "../../ages";
import { formatCount } from "../../../domain/scores";
import { Section, StatCard } from "../../notes/board-parts";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import type { BloggerKeyword, NoteCesRow } from "../../../lib/xiaohongshu-api";
import type { BloggerProfileAnalysis } from "../blogger-profile-api";
import { Sparkline } from "../sparkline";
import { cesBadge, type ContentOverview, type DetailNote, type LikeTrend, type RecentActivity, type WorksGroup } from "./blogger-figures";
import type { ProfileMeta } from "./use-blogger-detail";

export function GlanceSection({ activity, total, enriched, profile, meta, now, onEnrichPending, onJumpToProfile }: {
  activity: RecentActivity | null;
  total: number;
  enriched: number;
  profile: BloggerProfileAnalysis | null;
  meta: ProfileMeta | null;
  now: number;
  onEnrichPending: () => void;
  onJumpToProfile: () => void;
}) {
  const pending = total - enriched;
  const counted = meta?.noteCountAtAnalysis;
  const added = counted !== undefined ? total - counted : 0;
  return (
    <Section title="概况快照">
      <div className="grid grid-cols-2 gap-3 xl:grid-cols-4">
        <div className="flex flex-col gap-0.5 rounded-lg border bg-muted/30 px-4 py-3">
          <span className="text-xs text-muted-foreground">最近活跃</span>
          <span className="text-lg font-semibold">{activity?.last ?? "—"}</span>
          {activity && (
            <span className="text-[11px] text-muted-foreground">
              {activity.month} · {activity.pace} {activity.basis}
            </span>
          )}
        </div>
        <div className="flex flex-col gap-0.5 rounded-lg border bg-muted/30 px-4 py-3">
          <span className="text-xs text-muted-foreground">笔记</span>
          <span className="text-lg font-semibold">共 {total} 篇</span>
          <span className="text-[11px] text-muted-foreground">
            已补全 {enriched}
            {pending > 0 && (
              <button type="button" className="ml-1.5 text-primary hover:underline" onClick={onEnrichPending}>
                {pending} 篇待补全
              </button>
            )}
          </span>
        </div>
        <div className="flex flex-col gap-0.5 rounded-lg border bg-muted/30 px-4 py-3">
          <span className="text-xs text-muted-foreground">分析状态</span>
          {profile ? (
            <>
              <span className="text-lg font-semibold text-success">已生成画像</span>
              <span className="text-[11px] text-muted-foreground">
                {meta?.analyzedAt && `分析 ${benchmarkAge(meta.analyzedAt, now) ?? ""} · `}
                {counted !== undefined && `基于 ${counted} 篇`}
                {added > 0 && ` · 已新增 ${added} 篇`}
              </span>
            </>
          ) : (
            <>
              <span className="text-lg font-semibold text-muted-foreground">未生成画像</span>
              <button type="button" className="w-fit text-[11px] text-primary hover:underline" onClick={onJumpToProfile}>
                点击跳到 AI 画像区 →
              </button>
            </>
          )}
        </div>
        <div className="flex flex-col gap-0.5 rounded-lg border bg-muted/30 px-4 py-3">
          <span className="text-xs text-muted-foreground">人设</span>
          {profile ? (
            <>
              <span className="text-lg font-semibold">{profile.accountStatus.stage || "未知阶段"}</span>
              <span className="line-clamp-2 text-[11px] text-muted-foreground">{profile.audienceProfile}</span>
            </>
          ) : (
            <>
              <span className="text-lg font-semibold text-muted-foreground">画像未生成</span>
              <span className="text-[11px] text-muted-foreground">生成后这里会显示阶段 + 受众</span>
            </>
          )}
        </div>
      </div>
    </Section>
  );
}

export function OverviewSection({ overview }: { overview: ContentOverview }) {
  return (
    <Section title="内容概览">
      <div className="grid grid-cols-4 gap-3 lg:grid-cols-8">
        <StatCard label="笔记" value={String(overview.total)} />
        <StatCard label="图文" value={String(overview.images)} />
        <StatCard label="视频" value={String(overview.videos)} />
        <StatCard label="平均赞" value={formatCount(overview.likes)} />
        <StatCard label="平均藏" value={formatCount(overview.collects)} />
        <StatCard label="平均评" value={formatCount(overview.comments)} />
        <StatCard label="平均转" value={formatCount(overview.shares)} />
        <StatCard label="互动率" value={overview.engagement} />
      </div>
    </Section>
  );
}

export function WorksSection({ groups, classified }: { groups: readonly WorksGroup[]; classified: number }) {
  if (groups.length === 0) return null;
  return (
    <Section title={`作品矩阵 · 共 ${classified} 篇已分类`} subtitle="按小红书官方 CES 公式 (赞×1 + 藏×1 + 评×4 + 转×4) 与博主自身基线对照分类">
      <ul aria-label="作品矩阵" className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        {groups.map((group) => (
          <li key={group.archetype} className="flex flex-col gap-1 rounded-lg border px-4 py-3">
            <span className="text-sm font-medium">{group.archetype}</span>
            <span className="text-xl font-semibold tabular-nums">{group.total}</span>
            <span className="text-[11px] text-muted-foreground">
              S {group.s} · A {group.a}
            </span>
          </li>
        ))}
      </ul>
    </Section>
  );
}

// Fixed class lists: a row's marks are drawn for hundreds of notes at once.
const BADGE = "shrink-0 rounded px-1.5 py-0.5 text-[11px] font-medium bg-warning-soft text-warning-on";
const HOT_BADGE = "shrink-0 rounded px-1.5 py-0.5 text-[11px] font-medium bg-danger text-white";
const TREND = "flex w-28 items-center justify-end gap-1 text-[11px] tabular-nums";
const TREND_TONE = { up: `${TREND} text-success`, down: `${TREND} text-danger`, flat: `${TREND} text-muted-foreground` } as const;

function CesMark({ row }: { row: NoteCesRow | undefined }) {
  if (!row) return null;
  const badge = cesBadge(row);
  if (badge.kind === "dot") return <span title={badge.title} aria-label={badge.title} className="inline-block size-2 shrink-0 rounded-full bg-muted-foreground/40" />;
  if (badge.kind === "muted") return <span title={badge.title} className="shrink-0 text-[11px] text-muted-foreground">{badge.text}</span>;
  return (
    <span title={badge.title} className={badge.hot ? HOT_BADGE : BADGE}>
      {badge.text}
    </span>
  );
}

const counts = (note: DetailNote) => `赞 ${formatCount(note.likes)} · 藏 ${formatCount(note.collects)} · 评 ${formatCount(note.comments)} · 转 ${formatCount(note.shares)}`;

export function TopNotesSection({ notes, ces }: { notes: readonly DetailNote[]; ces: Record<string, NoteCesRow> }) {
  if (notes.length === 0) return null;
  return (
    <Section title={`爆款 TOP ${notes.length}`}>
      <ol aria-label="爆款" className="flex flex-col divide-y">
        {notes.map((note, index) => (
          <li key={note.id} className="flex items-center gap-3 py-2 text-sm">
            <span className="w-5 text-center font-semibold text-muted-foreground">{index + 1}</span>
            <span className="min-w-0 flex-1 truncate">{note.title || "无标题"}</span>
            <CesMark row={ces[note.id]} />
            <span className="shrink-0 text-xs tabular-nums text-muted-foreground">{counts(note)}</span>
          </li>
        ))}
      </ol>
    </Section>
  );
}

// The trend arrows: one element each, shared by every row (a list of hundreds of notes draws them).
const arrow = (points: string) => (
  <svg viewBox="0 0 12 12" width={12} height={12} fill="none" stroke="currentColor" strokeWidth={1.5} strokeLinecap="round" strokeLinejoin="round" aria-hidden>
    <polyline points={points} />
  </svg>
);
const RISING = arrow("1,9 5,5 7,7 11,3 8,3 11,3 11,6");
const FALLING = arrow("1,3 5,7 7,5 11,9 8,9 11,9 11,6");
const FLAT = arrow("2,6 10,6");

function TrendCell({ trend }: { trend: LikeTrend }) {
  if (trend.kind === "none") return <span title="暂无历史快照" className="w-28 text-right text-[11px] text-muted-foreground">新采集</span>;
  if (trend.kind === "one") return <span title="仅 1 次采集" className="w-28 text-right text-[11px] text-muted-foreground">首周</span>;
  const rising = trend.delta > 0;
  const falling = trend.delta < 0;
  return (
    <span title={trend.tooltip} className={TREND_TONE[rising ? "up" : falling ? "down" : "flat"]}>
      <Sparkline values={trend.values} width={48} height={18} />
      {rising ? RISING : falling ? FALLING : FLAT}
      {rising ? `+${trend.delta}` : String(Math.abs(trend.delta))}
    </span>
  );
}

export interface SourceRow {
  note: DetailNote;
  ces: NoteCesRow | undefined;
  trend: LikeTrend;
}

const SourceLine = memo(function SourceLine({ row }: { row: SourceRow }) {
  return (
    <li className="flex items-center gap-3 py-1.5 text-sm [content-visibility:auto] [contain-intrinsic-size:auto_32px]">
      <span className="min-w-0 flex-1 truncate">{row.note.title || "无标题"}</span>
      <CesMark row={row.ces} />
      <span className="shrink-0 text-xs tabular-nums text-muted-foreground">{counts(row.note)}</span>
      <TrendCell trend={row.trend} />
    </li>
  );
});

export function SourcesSection({ rows, total, pending, busy, onEnrichAll }: { rows: readonly SourceRow[]; total: number; pending: number; busy: boolean; onEnrichAll: () => void }) {
  return (
    <Section
      title={`数据源 (${rows.length} 篇已补全)`}
      subtitle={`共 ${total} 篇，${pending} 篇待补全`}
      aside={
        pending > 0 && (
          <Button size="sm" variant="outline" disabled={busy} onClick={onEnrichAll}>
            补全全部
          </Button>
        )
      }
    >
      {rows.length > 0 && (
        <ul aria-label="已补全笔记" className="flex max-h-[420px] flex-col divide-y overflow-y-auto pr-1">
          {rows.map((row) => (
            <SourceLine key={row.note.id} row={row} />
          ))}
        </ul>
      )}
      <p className="text-[11px] text-muted-foreground">AI 画像用的是按发布时间最近 20 篇(仅已补全的),当前共 {rows.length} 篇可用。</p>
    </Section>
  );
}

function Labelled({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex flex-col gap-0.5">
      <span className="text-xs text-muted-foreground">{label}</span>
      <span className="text-sm leading-relaxed">{value || "—"}</span>
    </div>
  );
}

const EFFECT_WORD = { high: "高效", medium: "中效", low: "低效" } as const;
const EFFECT_TONE = { high: "bg-danger-soft text-danger-on", medium: "bg-warning-soft text-warning-on", low: "bg-muted text-muted-foreground" } as const;

export function StrategySections({ profile }: { profile: BloggerProfileAnalysis }) {
  const { topicStrategy, titleFormulas, visualStyle } = profile;
  return (
    <>
      <Section title="选题策略">
        <div className="grid gap-3 md:grid-cols-3">
          <Labelled label="主攻方向" value={topicStrategy.mainThemes.join("、")} />
          <Labelled label="选题方法论" value={topicStrategy.topicPatterns} />
          <Labelled label="最佳选题" value={topicStrategy.bestPerformingTheme} />
        </div>
      </Section>
      <Section title="标题公式">
        {titleFormulas.length > 0 ? (
          <ul aria-label="标题公式" className="flex flex-col gap-2">
            {titleFormulas.map((formula, index) => (
              <li key={index} className="flex flex-col gap-1 rounded-lg border px-3 py-2">
                <span className="flex items-center gap-2 text-sm font-medium">
                  {formula.pattern}
                  <span className={cn("rounded px-1.5 py-0.5 text-[10px]", EFFECT_TONE[formula.effectiveness])}>{EFFECT_WORD[formula.effectiveness]}</span>
                </span>
                {formula.examples.length > 0 && <span className="text-xs text-muted-foreground">{formula.examples.map((example) => `「${example}」`).join(" ")}</span>}
              </li>
            ))}
          </ul>
        ) : (
          <p className="text-xs text-muted-foreground">—</p>
        )}
      </Section>
      <Section title="视觉风格">
        <div className="grid gap-3 md:grid-cols-3">
          <Labelled label="封面风格" value={visualStyle.coverStyle} />
          <Labelled label="图文视频占比" value={visualStyle.contentMix} />
          <Labelled label="制作思路" value={visualStyle.imageStrategy} />
        </div>
      </Section>
    </>
  );
}

export function TagsSection({ tags }: { tags: readonly { tag: string; count: number }[] }) {
  if (tags.length === 0) return null;
  return (
    <Section title="高频标签">
      <ul aria-label="高频标签" className="flex flex-wrap gap-1.5">
        {tags.map(({ tag, count }) => (
          <li key={tag} className="rounded-full bg-muted px-2 py-0.5 text-xs">
            #{tag}
            <span className="ml-1 text-muted-foreground">{count}</span>
          </li>
        ))}
      </ul>
    </Section>
  );
}

const SHOWN_LINKS = 10;

/** The track report of a keyword, the keyword percent-encoded. */
export const reportAddress = (keyword: string) => `/research/report?keyword=${encodeURIComponent(keyword)}`;

export function KeywordLinksSection({ keywords, onOpen }: { keywords: readonly BloggerKeyword[]; onOpen: (address: string) => void }) {
  if (keywords.length === 0) return null;
  const rest = keywords.length - SHOWN_LINKS;
  return (
    <Section title="关键词关联" subtitle={`来自 ${keywords.length} 个关键词的命中记录（按命中次数降序）`}>
      <div className="flex flex-wrap items-center gap-1.5">
        {keywords.slice(0, SHOWN_LINKS).map((link) => (
          <Button key={link.keyword} size="sm" variant="outline" onClick={() => onOpen(reportAddress(link.keyword))}>
            {link.keyword}
            <span className="text-muted-foreground">x{link.match_count}</span>
          </Button>
        ))}
        {rest > 0 && <span className="text-xs text-muted-foreground">+{rest}</span>}
      </div>
    </Section>
  );
}
