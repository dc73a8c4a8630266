// One blogger found for a keyword: who they are, how often they matched, their best notes, and the
// benchmark toggle.
import { Heart, Star } from "lucide-react";

import type { KeywordBlogger } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { Card } from "../../ui/card";
import { cn } from "../../ui/cn";
import { BloggerAvatar, isVideo, NoteCover } from "./blogger-images";
import { compactCount } from "./discovery-texts";

// A blogger whose profile has not been loaded yet has no figures.
const knownCount = (value: unknown) => (value === undefined || value === null ? "-" : compactCount(value));

type TopFeed = NonNullable<KeywordBlogger["top_feeds"]>[number] & { content_type?: string };

export interface BloggerCardProps {
  blogger: KeywordBlogger;
  marked: boolean;
  pending: boolean;
  onToggleBenchmark(): void;
  onOpen(): void;
}

export function BloggerCard({ blogger, marked, pending, onToggleBenchmark, onOpen }: BloggerCardProps) {
  const name = blogger.nickname || blogger.user_id;
  const feeds = (blogger.top_feeds ?? []) as TopFeed[];
  const figures: [string, string][] = [
    ["粉丝", knownCount(blogger.fans)],
    ["获赞", knownCount(blogger.interactions)],
    ["笔记", knownCount(blogger.note_count)],
    ["IP", blogger.ip_location || "-"],
  ];
  return (
    // The whole card opens the detail; the name is its keyboard way in.
    <Card
      role="article"
      aria-label={name}
      onClick={onOpen}
      className="flex cursor-pointer flex-col gap-3 p-4 transition-colors hover:border-primary/40"
    >
      <div className="flex items-start gap-3">
        <BloggerAvatar avatar={blogger.avatar} name={name} className="size-11 text-base" />
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <div className="flex items-center gap-2">
            <button
              type="button"
              onClick={(event) => {
                event.stopPropagation();
                onOpen();
              }}
              className="cursor-pointer truncate rounded-sm font-semibold hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
            >
              {name}
            </button>
            <span className="shrink-0 rounded-md bg-primary/10 px-1.5 py-0.5 text-xs font-medium text-primary">命中 {blogger.match_count}</span>
          </div>
          <dl className="flex flex-wrap gap-x-3 gap-y-0.5 text-xs text-muted-foreground">
            {figures.map(([label, value]) => (
              <div key={label} className="flex gap-1">
                <dt>{label}</dt>
                <dd className="font-medium text-foreground">{value}</dd>
              </div>
            ))}
          </dl>
        </div>
        <Button
          size="sm"
          variant={marked ? "secondary" : "outline"}
          disabled={pending}
          title={marked ? "点击取消对标" : "加入对标"}
          aria-pressed={marked}
          onClick={(event) => {
            event.stopPropagation();
            onToggleBenchmark();
          }}
          className={cn(marked && "text-primary")}
        >
          <Star className={cn(marked && "fill-current")} aria-hidden />
          {marked ? "点击取消对标" : "加入对标"}
        </Button>
      </div>
      {blogger.description && <p className="line-clamp-2 whitespace-pre-line text-xs text-muted-foreground">{blogger.description}</p>}
      {feeds.length > 0 && (
        <ul className="grid grid-cols-3 gap-2" aria-label="代表笔记">
          {feeds.slice(0, 3).map((feed, index) => (
            <li key={`${feed.note_id}:${index}`} className="flex flex-col gap-1">
              <NoteCover cover={feed.cover_url} video={isVideo(feed.content_type)} className="aspect-[4/3] w-full" />
              <span className="flex items-center gap-1 text-xs text-muted-foreground">
                <Heart className="size-3" aria-hidden />
                {compactCount(feed.like_count)}
              </span>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
