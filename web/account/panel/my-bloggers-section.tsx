import { ChevronDown, Loader2, Plus, RefreshCw, Square } from "lucide-react";
import { useState } from "react";

import type { MyAccount } from "../../lib/memory-api";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { AccountAvatar } from "./avatar";
import { lastWeek, tileCount } from "./panel-figures";
import type { MyBloggers } from "./use-my-bloggers";

export interface ServiceControls {
  running: boolean;
  error: string | null;
  starting: boolean;
  isStopping: boolean;
  isLoggingIn: boolean;
  start: () => void;
  stop: () => void;
  openLogin: () => void;
}

function Tile({ label, value, hint, loading }: { label: string; value: string; hint: string; loading: boolean }) {
  return (
    <div title={hint} className="flex flex-col gap-0.5 rounded-md bg-muted/60 px-2 py-2" data-tile={label}>
      <span className="text-base font-semibold tabular-nums">{loading ? "..." : value}</span>
      <span className="text-[11px] text-muted-foreground">{label}</span>
    </div>
  );
}

function EmptyBloggers({ onAdd }: { onAdd: () => void }) {
  return (
    <div className="flex flex-col items-center gap-2 py-3 text-center">
      <p className="text-sm font-medium">还没标注"我的博主"</p>
      <p className="text-xs text-muted-foreground">标注后这里会显示你的发布、累计赞、近 7 天表现</p>
      <Button size="sm" variant="outline" onClick={onAdd}>
        <Plus aria-hidden />
        标注一个博主
      </Button>
    </div>
  );
}

function StoppedService({ service }: { service: ServiceControls }) {
  return (
    <div className="flex flex-col items-center gap-2 py-3 text-center">
      <p className="text-sm font-medium">小红书服务未启动</p>
      <p className="text-xs text-muted-foreground">启动后才能拉博主数据</p>
      {service.error && <p className="text-xs break-all text-danger">{service.error}</p>}
      <Button size="sm" disabled={service.starting || service.isStopping} onClick={service.start}>
        {service.isStopping ? "停止中..." : service.starting ? "启动中..." : "启动服务"}
      </Button>
    </div>
  );
}

function SelectedBlogger({ bloggers, service }: { bloggers: MyBloggers & { selected: MyAccount }; service: ServiceControls }) {
  const [listOpen, setListOpen] = useState(false);
  const { selected, profile, profileLoading, accounts } = bloggers;
  const week = lastWeek(profile?.feeds, Date.now());
  const interactions = profile?.interactions;
  const weekValue = profile ? `${week.count}篇` : "—";

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-2.5">
        <AccountAvatar account={selected} className="size-9" />
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-medium">{selected.nickname || "未命名"}</div>
          {selected.redId && <div className="truncate text-xs text-muted-foreground">小红书号 {selected.redId}</div>}
        </div>
        {accounts.length > 1 && (
          <Button size="sm" variant="ghost" className="h-7 px-2" aria-expanded={listOpen} onClick={() => setListOpen((open) => !open)}>
            切换
            <ChevronDown aria-hidden />
          </Button>
        )}
      </div>

      {listOpen && (
        <ul role="listbox" aria-label="我的博主" className="flex flex-col gap-0.5 rounded-md border p-1">
          {accounts.map((account) => (
            <li key={account.userId}>
              <button
                type="button"
                role="option"
                aria-selected={account.userId === selected.userId}
                onClick={() => {
                  setListOpen(false);
                  if (account.userId !== selected.userId) bloggers.select(account.userId);
                }}
                className={cn(
                  "flex w-full cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-left text-sm hover:bg-accent",
                  account.userId === selected.userId && "bg-accent font-medium",
                )}
              >
                <AccountAvatar account={account} className="size-6" />
                <span className="truncate">{account.nickname || account.userId}</span>
              </button>
            </li>
          ))}
        </ul>
      )}

      <div className="grid grid-cols-3 gap-2">
        <Tile label="已发布" value={profile?.feeds ? tileCount(profile.feeds.length) : "—"} hint="近期采集到的笔记" loading={profileLoading} />
        <Tile label="累计赞" value={tileCount(interactions?.likes)} hint="主页累计获赞数" loading={profileLoading} />
        <Tile
          label="7天新发"
          value={weekValue}
          hint={profile ? `近 7 天发布 ${week.count} 篇 · 累计获赞 ${tileCount(week.likes)}` : "近 7 天表现"}
          loading={profileLoading}
        />
      </div>

      {interactions && (
        <div className="flex flex-wrap gap-x-3 text-xs text-muted-foreground">
          <span>粉丝 {tileCount(interactions.fans)}</span>
          <span>关注 {tileCount(interactions.follows)}</span>
          {week.likes > 0 && <span>7天获赞 {tileCount(week.likes)}</span>}
        </div>
      )}

      {bloggers.error && <p role="alert" className="text-xs break-all text-danger">{bloggers.error}</p>}

      <div className="flex gap-2">
        <Button size="sm" variant="outline" className="flex-1" title="重新拉取最新数据" disabled={profileLoading} onClick={bloggers.refresh}>
          <RefreshCw aria-hidden className={cn(profileLoading && "animate-spin")} />
          刷新
        </Button>
        <Button size="sm" variant="outline" className="flex-1" title="切换浏览器登录账号" disabled={service.isLoggingIn} onClick={service.openLogin}>
          浏览器登录
        </Button>
        <Button size="sm" variant="outline" className="px-2" title="停止小红书服务" aria-label="停止小红书服务" disabled={service.isStopping} onClick={service.stop}>
          {service.isStopping ? <Loader2 className="animate-spin" aria-hidden /> : <Square aria-hidden />}
        </Button>
      </div>
    </div>
  );
}

export function MyBloggersSection({ bloggers, service, onManage }: { bloggers: MyBloggers; service: ServiceControls; onManage: () => void }) {
  const { selected } = bloggers;
  let body;
  if (!service.running) body = <StoppedService service={service} />;
  else if (bloggers.listLoading) body = <p className="py-3 text-center text-xs text-muted-foreground">加载博主列表...</p>;
  else if (!selected) body = <EmptyBloggers onAdd={onManage} />;
  else body = <SelectedBlogger bloggers={{ ...bloggers, selected }} service={service} />;

  return (
    <section className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <div className="flex items-center gap-1.5">
          <h3 className="text-xs font-semibold">我的博主</h3>
          <span
            title={service.running ? "小红书服务运行中" : "小红书服务已停止"}
            className={cn("size-1.5 rounded-full", service.running ? "bg-success" : "bg-[#C9CDD4]")}
          />
          <span className="text-[11px] text-muted-foreground">{service.running ? "在线" : "离线"}</span>
        </div>
        <Button size="sm" variant="link" className="text-xs" title="添加 / 移除我的博主" onClick={onManage}>
          管理
        </Button>
      </div>
      {body}
    </section>
  );
}
