// One blogger of the library: who they are, the profile state, figures, the card's actions, tags
// and best notes. The card opens the blogger's page, or is picked in select mode.
import { Heart, Loader2, Play, Sparkles, Star, Tag, Trash2 } from "lucide-react";
import { type ReactNode, useRef, useState } from "react";

import { compactCount } from "../../../lib/compact-count";
import { proxiedImageUrl } from "../../../lib/image-utils";
import type { BloggerTag, QueriedUser } from "../../../lib/xiaohongshu-api";
import { cn } from "../../../ui/cn";
import { Avatar } from "../../avatar";
import { BloggerTagEditor } from "./blogger-tag-editor";
import { firstCharacters } from "../../../notes";
import { lookedUpAgo } from "./library-texts";
import { bloggerName, hasMyAccountTag, type ProfileStatus, readTags } from "./library-rows";
import { TagChip } from "./tag-chip";
import type { AppliedTags } from "./use-blogger-library";

type TopFeed = QueriedUser["top_feeds"][number] & { content_type?: string; type?: string };

export interface LibraryCardProps {
  row: QueriedUser;
  status: ProfileStatus;
  now: number;
  allTags: BloggerTag[];
  benchmark: boolean;
  benchmarkPending: boolean;
  deleting: boolean;
  selectMode: boolean;
  selected: boolean;
  onOpen(autoAnalyze: boolean): void;
  onToggleSelected(): void;
  onToggleBenchmark(): void;
  onDelete(): void;
  onTagsApplied(applied: AppliedTags): void;
}

function ActionButton({ label, onClick, disabled, active, children }: { label: string; onClick: () => void; disabled?: boolean; active?: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={active}
      disabled={disabled}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className={cn(
        "flex size-7 cursor-pointer items-center justify-center rounded-md text-muted-foreground transition-colors hover:bg-accent hover:text-foreground disabled:cursor-default disabled:opacity-50 [&_svg]:size-4",
        active && "text-amber-500 hover:text-amber-600",
      )}
    >
      {children}
    </button>
  );
}

function ProfileBadge({ status }: { status: ProfileStatus }) {
  if (status.state === "ready") {
    return (
      <span title={`画像生成于 ${(status.analyzedAt ?? "").slice(0, 10)}`} className="shrink-0 rounded bg-success/10 px-1.5 text-[11px] font-medium leading-5 text-success">
        画像
      </span>
    );
  }
  if (status.state === "failed") {
    return (
      <span title={`画像分析失败：${firstCharacters(status.error ?? "", 120) || "未知错误"}`} className="shrink-0 rounded bg-danger/10 px-1.5 text-[11px] font-medium leading-5 text-danger">
        画像失败
      </span>
    );
  }
  return null;
}

function FeedThumb({ feed }: { feed: TopFeed }) {
  const [broken, setBroken] = useState(false);
  const cover = proxiedImageUrl(feed.cover_url);
  const video = feed.content_type === "video" || feed.type === "video";
  return (
    <li className="flex min-w-0 flex-col gap-0.5">
      <div className="relative aspect-[3/4] w-full overflow-hidden rounded bg-muted">
        {cover && !broken && <img src={cover} alt="" loading="lazy" onError={() => setBroken(true)} className="size-full object-cover" />}
        {video && (
          <span title="视频" className="absolute right-0.5 top-0.5 flex size-4 items-center justify-center rounded-full bg-black/55 text-white">
            <Play className="size-2.5 fill-current" aria-label="视频" />
          </span>
        )}
      </div>
      <span className="truncate text-[11px] leading-4">{firstCharacters(feed.title || "", 8)}</span>
      <span className="flex items-center gap-0.5 text-[10px] text-muted-foreground">
        <Heart className="size-2.5" aria-hidden />
        {compactCount(Number(feed.like_count) || 0)}
      </span>
    </li>
  );
}

export function LibraryCard(props: LibraryCardProps) {
  const { row, status, now, allTags, benchmark, benchmarkPending, deleting, selectMode, selected } = props;
  const [editingTags, setEditingTags] = useState(false);
  const tagButton = useRef<HTMLDivElement>(null);
  const name = bloggerName(row);
  const tags = readTags(row.tags);
  const own = hasMyAccountTag(tags);
  const feeds = (Array.isArray(row.top_feeds) ? row.top_feeds : []).slice(0, 5) as TopFeed[];
  const ago = lookedUpAgo(row.last_queried_at, now);
  const figures: [string, number][] = [
    ["粉丝", row.fans],
    ["获赞", row.interactions],
    ["关注", row.follows],
  ];

  return (
    <article
      aria-label={name}
      aria-busy={deleting || undefined}
      data-selected={selectMode ? selected : undefined}
      onClick={() => (selectMode ? props.onToggleSelected() : props.onOpen(false))}
      className={cn(
        "relative flex h-full cursor-pointer flex-col gap-2.5 rounded-xl border bg-card p-3.5 shadow-flat transition-colors hover:border-primary/40",
        own && "border-primary ring-1 ring-primary",
        selectMode && selected && "bg-primary/5",
        deleting && "opacity-60",
      )}
    >
      <div className="flex items-start gap-2.5">
        {selectMode && (
          <input
            type="checkbox"
            aria-label={`选择 ${name}`}
            checked={selected}
            onClick={(event) => event.stopPropagation()}
            onChange={props.onToggleSelected}
            className="mt-3 size-4 shrink-0 accent-primary"
          />
        )}
        <Avatar src={row.avatar} name={name} className="size-11 text-base" />
        <div className="flex min-w-0 flex-1 flex-col gap-0.5">
          <div className="flex min-w-0 items-center gap-1.5">
            <span className="truncate text-sm font-semibold">{name}</span>
            <ProfileBadge status={status} />
          </div>
          {row.red_id && <span className="truncate text-xs text-muted-foreground">@{row.red_id}</span>}
          <dl className="flex flex-wrap gap-x-2.5 text-xs text-muted-foreground">
            {figures.map(([label, value]) => (
              <div key={label} className="flex gap-1">
                <dt>{label}</dt>
                <dd className="font-medium text-foreground">{compactCount(Number(value) || 0)}</dd>
              </div>
            ))}
          </dl>
          <span className="text-[11px] text-muted-foreground">
            采集 {Number(row.queried_count) || 0} 次{ago && ` · ${ago}`}
          </span>
        </div>
        {selectMode && deleting && <Loader2 className="size-4 shrink-0 animate-spin text-muted-foreground" role="status" aria-label="删除中" />}
        {!selectMode && (
          <div className="flex shrink-0 items-center gap-0.5">
            {status.state !== "ready" && (
              <ActionButton label={status.state === "failed" ? "重新分析（上次失败）" : "生成画像"} onClick={() => props.onOpen(true)}>
                <Sparkles className={cn(status.state === "failed" && "text-danger")} aria-hidden />
              </ActionButton>
            )}
            <div ref={tagButton} className="relative">
              <ActionButton label="编辑标签" onClick={() => setEditingTags((open) => !open)}>
                <Tag aria-hidden />
              </ActionButton>
              {editingTags && (
                <BloggerTagEditor
                  userId={row.user_id}
                  currentTags={tags}
                  allTags={allTags}
                  anchorRef={tagButton}
                  onClose={() => setEditingTags(false)}
                  onApplied={props.onTagsApplied}
                />
              )}
            </div>
            <ActionButton label={benchmark ? "点击取消对标" : "加入对标"} active={benchmark} disabled={benchmarkPending} onClick={props.onToggleBenchmark}>
              <Star className={cn(benchmark && "fill-current")} aria-hidden />
            </ActionButton>
            <ActionButton label="删除博主及关联数据" disabled={deleting} onClick={props.onDelete}>
              {deleting ? <Loader2 className="animate-spin" role="status" aria-label="删除中" /> : <Trash2 aria-hidden />}
            </ActionButton>
          </div>
        )}
      </div>
      {tags.length > 0 && (
        <div className="flex flex-wrap gap-1" aria-label="标签">
          {tags.map((tag) => (
            <TagChip key={String(tag.id)} tag={tag} />
          ))}
        </div>
      )}
      {feeds.length > 0 && (
        <ul className="grid grid-cols-5 gap-1.5" aria-label="热门笔记">
          {feeds.map((feed, index) => (
            <FeedThumb key={`${feed.note_id}:${index}`} feed={feed} />
          ))}
        </ul>
      )}
    </article>
  );
}
