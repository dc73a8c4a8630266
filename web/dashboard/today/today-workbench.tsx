// "今日工作台" (/dashboard/today): today's date and the operating subject, what the account
// published yesterday and today, the drafts still to publish, and whether the promoted items
// are filled in. Platform texts and the memory's texts are shown as text.
import { ArrowRight, FileText, ImageOff, Megaphone, RefreshCw, Send } from "lucide-react";
import type { ReactNode } from "react";
import { Link } from "react-router";

import { proxiedImageUrl } from "../../lib/image-utils";
import type { BloggerFeed } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { Card } from "../../ui/card";
import { cn } from "../../ui/cn";
import { ScrollArea } from "../../ui/scroll-area";
import { Spinner } from "../../ui/spinner";
import { operatingSubject } from "./operating-subject";
import { countOf, splitFeedsByDay } from "./published-feeds";
import { todayHeading } from "./today-dates";
import { useTodayData } from "./use-today-data";

const PROFILE_LINK = "/onboarding/profile";
const REFRESH_HINT = "主动触发一次采集，从小红书拉最新数据（会消耗账号行为额度）";

function InlineLink({ to, children }: { to: string; children: ReactNode }) {
  return (
    <Link to={to} className="inline-flex items-center gap-0.5 font-medium text-primary underline-offset-4 hover:underline">
      {children}
    </Link>
  );
}

function Panel({ title, icon: Icon, aside, className, children }: { title: string; icon: typeof Send; aside?: ReactNode; className?: string; children: ReactNode }) {
  return (
    <Card className={cn("flex flex-col gap-3 p-5", className)}>
      <div className="flex items-center justify-between gap-2">
        <h2 className="flex items-center gap-2 text-sm font-semibold">
          <Icon className="size-4 text-muted-foreground" aria-hidden />
          {title}
        </h2>
        {aside}
      </div>
      {children}
    </Card>
  );
}

function FeedRow({ feed, counts }: { feed: BloggerFeed; counts: string }) {
  const cover = proxiedImageUrl(feed.cover);
  return (
    <li className="flex items-center gap-3 py-2">
      <div className="flex size-10 shrink-0 items-center justify-center overflow-hidden rounded-md bg-muted">
        {cover ? <img src={cover} alt="" loading="lazy" className="size-full object-cover" /> : <ImageOff className="size-4 text-muted-foreground" aria-hidden />}
      </div>
      <div className="flex min-w-0 flex-col">
        <p className="truncate text-sm font-medium">{feed.title?.trim() || "无标题"}</p>
        <p className="text-xs text-muted-foreground">{counts}</p>
      </div>
    </li>
  );
}

const fullCounts = (feed: BloggerFeed) => `赞 ${countOf(feed.likes)} · 收 ${countOf(feed.collects)} · 评 ${countOf(feed.comments)}`;
const shortCounts = (feed: BloggerFeed) => `赞 ${countOf(feed.likes)} · 收 ${countOf(feed.collects)}`;
const feedKey = (feed: BloggerFeed, index: number) => `${feed.noteId ?? feed.id ?? ""}:${index}`;

function StatusBadge({ filled, children }: { filled: boolean; children: ReactNode }) {
  return (
    <span className={cn("rounded-md px-1.5 py-0.5 text-xs font-medium", filled ? "bg-success-soft text-success-on" : "bg-warning-soft text-warning-on")}>
      {children}
    </span>
  );
}

export function TodayWorkbench() {
  const today = useTodayData();
  const now = new Date();
  const subject = operatingSubject(today.memory?.profile?.subject);
  const shelf = today.memory?.preferences?.shelf;
  const shelfText = typeof shelf === "string" && shelf.trim() !== "" ? shelf : null;
  const feeds = splitFeedsByDay(today.profile?.feeds, now);
  const waiting = today.drafts?.filter((draft) => draft.status === "draft").length ?? 0;

  return (
    <ScrollArea className="h-full bg-background">
      <div className="mx-auto flex w-full max-w-5xl flex-col gap-6 px-6 py-6">
        <header className="flex flex-wrap items-start justify-between gap-4">
          <div className="flex min-w-0 flex-col gap-1">
            <p className="text-sm text-muted-foreground">{todayHeading(now)}</p>
            <h1 className="text-2xl font-semibold">今日工作台</h1>
            {subject !== null ? (
              <p className="truncate text-sm" data-testid="operating-subject">
                {subject}
              </p>
            ) : today.memoryFailed ? (
              <p className="text-sm text-danger-on">运营主体读取失败 · 记忆服务暂时没有响应</p>
            ) : (
              !today.firstLoad && (
                <p className="text-sm text-muted-foreground">
                  未设置运营主体 · <InlineLink to={PROFILE_LINK}>立即填写 <ArrowRight className="size-3.5" aria-hidden /></InlineLink>
                </p>
              )
            )}
          </div>
          <Button variant="outline" size="sm" title={REFRESH_HINT} disabled={today.refreshing || today.firstLoad} onClick={today.refresh}>
            <RefreshCw className={cn(today.refreshing && "animate-spin")} aria-hidden />
            {today.refreshing ? "刷新中…" : "手动刷新"}
          </Button>
        </header>

        {today.firstLoad ? (
          <div className="flex items-center justify-center gap-2 py-20 text-sm text-muted-foreground">
            <Spinner />
            加载中…
          </div>
        ) : (
          <div className="grid items-start gap-4 md:grid-cols-3">
            <Panel
              title="昨日发布"
              icon={Send}
              className="md:col-span-2"
              aside={<span className="text-xs text-muted-foreground">{`${feeds.yesterdayKey} · ${feeds.yesterday.length} 篇`}</span>}
            >
              {feeds.yesterday.length > 0 ? (
                <ul aria-label="昨日发布" className="flex flex-col divide-y">
                  {feeds.yesterday.map((feed, index) => (
                    <FeedRow key={feedKey(feed, index)} feed={feed} counts={fullCounts(feed)} />
                  ))}
                </ul>
              ) : (
                <p className="text-sm text-muted-foreground">暂无昨日发布 · 如果你昨天确实发了, 点右上「手动刷新」从小红书重新拉一次数据</p>
              )}
              {today.profile === null && today.profileError !== null && (
                <p className="text-xs text-danger-on">小红书数据读取失败：{today.profileError}</p>
              )}
              {feeds.today.length > 0 && (
                <div className="flex flex-col gap-1 border-t pt-3">
                  <h3 className="text-xs font-semibold text-muted-foreground">今日已发 {feeds.today.length} 篇</h3>
                  <ul aria-label="今日已发" className="flex flex-col divide-y">
                    {feeds.today.map((feed, index) => (
                      <FeedRow key={feedKey(feed, index)} feed={feed} counts={shortCounts(feed)} />
                    ))}
                  </ul>
                </div>
              )}
            </Panel>

            <div className="flex flex-col gap-4">
              <Panel title="草稿箱" icon={FileText}>
                {today.draftsFailed ? (
                  <p className="text-sm text-danger-on">草稿读取失败 · 点右上「手动刷新」再试一次</p>
                ) : (
                  <>
                    <p className="text-sm">
                      待发布 <span className="text-lg font-semibold">{waiting}</span> 篇
                    </p>
                    {waiting === 0 ? (
                      <p className="text-sm text-muted-foreground">没有待发布的草稿</p>
                    ) : (
                      <p className="text-sm">
                        <InlineLink to="/ops/drafts">去草稿箱继续处理 →</InlineLink>
                      </p>
                    )}
                  </>
                )}
              </Panel>

              <Panel
                title="推广项"
                icon={Megaphone}
                aside={today.memoryFailed ? <StatusBadge filled={false}>读取失败</StatusBadge> : <StatusBadge filled={shelfText !== null}>{shelfText !== null ? "已填写" : "未填写"}</StatusBadge>}
              >
                {today.memoryFailed ? (
                  <p className="text-sm text-danger-on">记忆服务暂时没有响应，推广项未能读取</p>
                ) : shelfText !== null ? (
                  <p className="max-h-48 overflow-y-auto whitespace-pre-wrap break-words text-sm" data-testid="shelf">
                    {shelfText}
                  </p>
                ) : (
                  <>
                    <p className="text-sm text-muted-foreground">还没填推广项 — 智能体在选题 / 对标 / 复刻 / 归因时都会读这张表, 没填会拿不到品类约束.</p>
                    <p className="text-sm">
                      <InlineLink to={PROFILE_LINK}>立即填写</InlineLink>
                    </p>
                  </>
                )}
              </Panel>
            </div>
          </div>
        )}
      </div>
    </ScrollArea>
  );
}
