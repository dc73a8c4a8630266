// The own accounts: the switcher with "管理账号", and the selected account's profile header; or,
// without any account yet, how to add one.
import { RefreshCw, Settings2, UserPlus } from "lucide-react";

import type { MyAccount } from "../../lib/memory-api";
import type { BloggerProfileData } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { Card } from "../../ui/card";
import { cn } from "../../ui/cn";
import { Avatar } from "../avatar";
import { formatHeaderCount } from "../../domain/scores";

export function NoAccounts({ onAdd, onPick }: { onAdd: () => void; onPick: () => void }) {
  return (
    <Card role="region" aria-label="我的账号" className="flex flex-col items-center gap-3 p-8 text-center">
      <UserPlus aria-hidden className="size-8 text-muted-foreground" />
      <p className="text-sm font-semibold">还没标记自己的账号</p>
      <p className="max-w-md text-xs text-muted-foreground">标记后这里会显示账号档案 + 已发笔记的复盘 (爆款规律 / TOP 板块 / 标签热度).</p>
      <div className="flex flex-wrap items-center justify-center gap-2">
        <Button size="sm" onClick={onAdd}>
          粘贴主页 URL 添加
        </Button>
        <Button size="sm" variant="link" onClick={onPick}>
          或去博主资产库挑一个
        </Button>
      </div>
    </Card>
  );
}

function Figure({ label, value }: { label: string; value: unknown }) {
  return (
    <div className="flex flex-col items-center">
      <span className="text-base font-semibold tabular-nums">{formatHeaderCount(Number(value) || 0)}</span>
      <span className="text-[11px] text-muted-foreground">{label}</span>
    </div>
  );
}

export interface AccountSectionProps {
  accounts: readonly MyAccount[];
  selected: MyAccount | null;
  profile: BloggerProfileData | null;
  profileLoading: boolean;
  analysisLoading: boolean;
  onSelect: (userId: string) => void;
  onManage: () => void;
  onRefreshProfile: () => void;
  onReloadAnalysis: () => void;
}

export function AccountSection({ accounts, selected, profile, profileLoading, analysisLoading, onSelect, onManage, onRefreshProfile, onReloadAnalysis }: AccountSectionProps) {
  const nickname = profile?.nickname || selected?.nickname || selected?.userId || "";
  const noteCount = Number((profile as { noteCount?: unknown } | null)?.noteCount) || profile?.feeds?.length || 0;
  return (
    <Card role="region" aria-label="我的账号" className="flex flex-col gap-4 p-5">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-xs font-medium text-muted-foreground">我的账号</span>
        <div role="radiogroup" aria-label="选择账号" className="flex flex-wrap gap-1">
          {accounts.map((account) => {
            const chosen = account.userId === selected?.userId;
            return (
              <button
                key={account.userId}
                type="button"
                role="radio"
                aria-checked={chosen}
                onClick={() => !chosen && onSelect(account.userId)}
                className={cn("rounded-full border px-3 py-1 text-xs", chosen ? "border-primary bg-primary/10 font-medium text-primary" : "hover:bg-accent")}
              >
                {account.nickname || account.userId}
              </button>
            );
          })}
        </div>
        <Button variant="ghost" size="sm" className="ml-auto" onClick={onManage}>
          <Settings2 aria-hidden />
          管理账号
        </Button>
      </div>
      <div className="flex flex-wrap items-center gap-4">
        <Avatar src={profile?.avatar || selected?.avatar} name={nickname} className="size-14 text-lg" />
        <div className="min-w-0 flex-1">
          <p className="truncate text-base font-semibold">{nickname}</p>
          {profile?.ipLocation && <p className="text-xs text-muted-foreground">IP {profile.ipLocation}</p>}
          {profile?.description && <p className="line-clamp-2 text-xs text-muted-foreground">{profile.description}</p>}
        </div>
        {profile && (
          <div className="flex gap-5">
            <Figure label="关注" value={profile.interactions?.follows} />
            <Figure label="粉丝" value={profile.interactions?.fans} />
            <Figure label="获赞" value={profile.interactions?.likes} />
            <Figure label="笔记" value={noteCount} />
          </div>
        )}
        <div className="flex gap-2">
          <Button variant="outline" size="sm" onClick={onRefreshProfile} disabled={profileLoading}>
            <RefreshCw aria-hidden className={profileLoading ? "animate-spin" : undefined} />
            更新档案
          </Button>
          <Button variant="outline" size="sm" onClick={onReloadAnalysis} disabled={analysisLoading}>
            重算复盘
          </Button>
        </div>
      </div>
    </Card>
  );
}
