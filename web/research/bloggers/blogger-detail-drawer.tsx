// The side drawer of one blogger: the cached profile with its latest notes, the keywords they were
// found for, and the benchmark button.
import * as Dialog from "@radix-ui/react-dialog";
import { Heart, MessageCircle, Star, X } from "lucide-react";
import { useEffect, useState } from "react";

import {
  type BloggerFeed,
  type BloggerKeyword,
  type BloggerProfileData,
  fetchKeywordsByBlogger,
  fetchUserProfile,
  type KeywordBlogger,
} from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import { BloggerAvatar, isVideo, NoteCover } from "./blogger-images";
import { compactCount } from "./discovery-texts";

const SHOWN_FEEDS = 10;

export interface BloggerDetailDrawerProps {
  blogger: KeywordBlogger | null;
  marked: boolean;
  pending: boolean;
  onMark(): void;
  onClose(): void;
}

interface Detail {
  userId: string;
  profile: BloggerProfileData | null;
  profileError: string;
  keywords: BloggerKeyword[];
}

function useBloggerDetail(userId: string | undefined): Detail | null {
  const [detail, setDetail] = useState<Detail | null>(null);
  useEffect(() => {
    if (!userId) return;
    let live = true;
    setDetail(null);
    void Promise.all([
      fetchUserProfile(userId, { cacheOnly: true }).catch((error: unknown) => ({ success: false as const, message: error instanceof Error ? error.message : "" })),
      fetchKeywordsByBlogger(userId).catch(() => ({ success: false, keywords: [] as BloggerKeyword[] })),
    ]).then(([profile, keywords]) => {
      if (!live) return;
      setDetail({
        userId,
        profile: profile.success ? profile.data : null,
        profileError: profile.success ? "" : profile.message || "暂无缓存数据",
        keywords: keywords.success ? keywords.keywords : [],
      });
    });
    return () => {
      live = false;
    };
  }, [userId]);
  return detail && detail.userId === userId ? detail : null;
}

function publishedText(value: BloggerFeed["publishedAt"]): string {
  if (value === undefined || value === "") return "";
  const number = Number(value);
  // Seconds or milliseconds since the epoch, or a date text.
  const date = Number.isFinite(number) ? new Date(number < 1e12 ? number * 1000 : number) : new Date(value);
  return Number.isNaN(date.getTime()) ? String(value) : date.toLocaleDateString("zh-CN");
}

export function BloggerDetailDrawer({ blogger, marked, pending, onMark, onClose }: BloggerDetailDrawerProps) {
  const detail = useBloggerDetail(blogger?.user_id);
  const profile = detail?.profile ?? null;
  const name = blogger?.nickname || profile?.nickname || blogger?.user_id || "";
  const redId = profile?.redId || blogger?.red_id;
  const figures: [string, string][] = [
    ["粉丝", compactCount(profile?.interactions?.fans ?? blogger?.fans)],
    ["关注", compactCount(profile?.interactions?.follows ?? blogger?.follows)],
    ["获赞", compactCount(profile?.interactions?.likes ?? blogger?.interactions)],
    ["笔记", compactCount(blogger?.note_count ?? profile?.feeds?.length)],
  ];

  return (
    <Dialog.Root open={blogger !== null} onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[1000] bg-black/30" />
        <Dialog.Content
          aria-describedby={undefined}
          data-testid="blogger-detail"
          className="fixed inset-y-0 right-0 z-[1001] flex w-[440px] max-w-full flex-col border-l bg-card text-card-foreground shadow-xl animate-fade-in focus:outline-none"
        >
          <header className="flex items-start gap-3 border-b p-5">
            <BloggerAvatar avatar={profile?.avatar || blogger?.avatar} name={name} className="size-12 text-lg" />
            <div className="flex min-w-0 flex-1 flex-col gap-1">
              <Dialog.Title className="truncate text-base font-semibold">{name}</Dialog.Title>
              <p className="truncate text-xs text-muted-foreground">{redId ? `小红书号: ${redId}` : `ID: ${blogger?.user_id ?? ""}`}</p>
            </div>
            <Dialog.Close className="cursor-pointer rounded p-1 text-muted-foreground hover:bg-accent" aria-label="关闭">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </header>

          <div className="flex min-h-0 flex-1 flex-col gap-5 overflow-auto p-5">
            <dl className="grid grid-cols-4 gap-2 text-center">
              {figures.map(([label, value]) => (
                <div key={label} className="rounded-lg bg-muted/60 py-2">
                  <dd className="text-base font-semibold">{value}</dd>
                  <dt className="text-xs text-muted-foreground">{label}</dt>
                </div>
              ))}
            </dl>

            <Button variant={marked ? "secondary" : "default"} disabled={marked || pending} onClick={onMark}>
              <Star className={marked ? "fill-current" : undefined} aria-hidden />
              {marked ? "已对标" : "加入对标"}
            </Button>

            {detail === null ? (
              <div className="flex items-center justify-center py-10">
                <Spinner size="md" />
              </div>
            ) : (
              <>
                <section className="flex flex-col gap-2">
                  <h3 className="text-sm font-semibold">关键词</h3>
                  {detail.keywords.length > 0 ? (
                    <ul className="flex flex-wrap gap-1.5">
                      {detail.keywords.map((entry) => (
                        <li key={entry.keyword} className="rounded-md bg-secondary px-2 py-0.5 text-xs">
                          {entry.keyword} · {entry.match_count}
                        </li>
                      ))}
                    </ul>
                  ) : (
                    <p className="text-xs text-muted-foreground">暂无关键词</p>
                  )}
                </section>

                <section className="flex flex-col gap-2">
                  <h3 className="text-sm font-semibold">最新笔记</h3>
                  {profile ? (
                    <ul className="flex flex-col divide-y">
                      {(profile.feeds ?? []).slice(0, SHOWN_FEEDS).map((feed, index) => (
                        <li key={`${feed.noteId ?? feed.id ?? ""}:${index}`} className="flex gap-3 py-2">
                          <NoteCover cover={feed.cover} video={isVideo(feed.type)} className="h-16 w-12" />
                          <div className="flex min-w-0 flex-1 flex-col gap-1">
                            <p className="line-clamp-2 text-sm">{feed.title?.trim() || "无标题"}</p>
                            <p className="flex flex-wrap items-center gap-x-2 text-xs text-muted-foreground">
                              <span className="inline-flex items-center gap-0.5">
                                <Heart className="size-3" aria-hidden />
                                {compactCount(feed.likes)}
                              </span>
                              <span className="inline-flex items-center gap-0.5">
                                <Star className="size-3" aria-hidden />
                                {compactCount(feed.collects)}
                              </span>
                              <span className="inline-flex items-center gap-0.5">
                                <MessageCircle className="size-3" aria-hidden />
                                {compactCount(feed.comments)}
                              </span>
                              <span>{publishedText(feed.publishedAt)}</span>
                            </p>
                          </div>
                        </li>
                      ))}
                    </ul>
                  ) : (
                    <p className="text-xs text-muted-foreground">{detail.profileError}</p>
                  )}
                </section>
              </>
            )}
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
