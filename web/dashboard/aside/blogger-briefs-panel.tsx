// "对标博主简介": the last looked-up bloggers with their figures, keywords and top notes. Every text
// the platform wrote is shown as text; a top note opens on the platform's site.
import { useCallback, useEffect, useState } from "react";

import { proxiedImageUrl } from "../../lib/image-utils";
import { openUrl } from "../../lib/shell";
import { notePageUrl } from "../../notes";
import { Card } from "../../ui/card";
import { formatBriefLikes, formatCount } from "../../domain/scores";
import { BloggerHeading } from "../avatar";
import { BRIEFS_CHANGED_EVENT, loadBloggerBriefs, type BloggerBrief } from "./blogger-briefs";

const EMPTY_TEXT = "还没采集对标博主，去调研循环的「图文采集」页面采集博主后，这里会显示粉丝 / 互动等数据。";

function useBloggerBriefs(): BloggerBrief[] | null {
  const [briefs, setBriefs] = useState<BloggerBrief[] | null>(null);
  const load = useCallback((isCurrent: () => boolean) => {
    loadBloggerBriefs().then(
      (loaded) => isCurrent() && setBriefs(loaded),
      () => isCurrent() && setBriefs([]),
    );
  }, []);
  useEffect(() => {
    let current = true;
    const isCurrent = () => current;
    load(isCurrent);
    const reload = () => load(isCurrent);
    window.addEventListener(BRIEFS_CHANGED_EVENT, reload);
    return () => {
      current = false;
      window.removeEventListener(BRIEFS_CHANGED_EVENT, reload);
    };
  }, [load]);
  return briefs;
}

function BriefCard({ brief }: { brief: BloggerBrief }) {
  return (
    <li className="flex flex-col gap-2 rounded-lg border p-3" aria-label={brief.nickname}>
      <BloggerHeading avatar={brief.avatar} name={brief.nickname} ipLocation={brief.ipLocation} className="size-8" />
      {brief.description && <p className="line-clamp-2 text-xs text-muted-foreground">{brief.description}</p>}
      <p className="text-xs">
        {formatCount(brief.fans)} 粉丝 · {formatCount(brief.interactions)} 互动 · {brief.noteCount} 篇
      </p>
      {brief.keywords.length > 0 && (
        <ul aria-label="关键词" className="flex flex-wrap gap-1">
          {brief.keywords.map((keyword) => (
            <li key={keyword} className="rounded bg-muted px-1.5 py-0.5 text-[11px] text-muted-foreground">
              {keyword}
            </li>
          ))}
        </ul>
      )}
      {brief.topFeeds.length > 0 && (
        <ul aria-label="热门笔记" className="grid grid-cols-5 gap-1">
          {brief.topFeeds.map((feed) => (
            <li key={feed.note_id}>
              <button
                type="button"
                title={feed.title}
                onClick={() => void openUrl(notePageUrl(feed.note_id))}
                className="group relative block aspect-[3/4] w-full overflow-hidden rounded bg-muted"
              >
                {feed.cover_url && <img src={proxiedImageUrl(feed.cover_url)} alt="" loading="lazy" className="size-full object-cover" />}
                <span className="absolute inset-x-0 bottom-0 text-center bg-black/55 text-[9px] text-white">
                  {formatBriefLikes(feed.like_count)}♡
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </li>
  );
}

export function BloggerBriefsPanel() {
  const briefs = useBloggerBriefs();
  return (
    <Card role="region" aria-label="对标博主简介" className="flex flex-col gap-3 p-4">
      <h2 className="text-sm font-semibold">对标博主简介</h2>
      {briefs === null ? (
        <p className="py-4 text-center text-xs text-muted-foreground">正在加载数据...</p>
      ) : briefs.length === 0 ? (
        <p className="py-4 text-center text-xs leading-relaxed text-muted-foreground">{EMPTY_TEXT}</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {briefs.map((brief) => (
            <BriefCard key={brief.userId} brief={brief} />
          ))}
        </ul>
      )}
    </Card>
  );
}
