// Above the "我的账号" editor: the account the agents look at (and switching it), the sync from
// the marked accounts, and each account's background sync interval.
import { Sparkles } from "lucide-react";
import { useState } from "react";

import { proxiedImageUrl } from "../lib/image-utils";
import type { MyAccount } from "../lib/memory-api";
import { Button } from "../ui/button";
import { Popover, PopoverContent, PopoverTrigger } from "../ui/popover";
import { PRIMARY_BUTTON } from "./memory-look";
import { lastSyncText, SYNC_INTERVALS } from "./memory-rules";
import { syncAccountSnapshot } from "./sync-account-snapshot";
import { useAccountSnapshotData, type SyncConfigRow } from "./use-account-snapshot-data";

export interface AccountSnapshotToolsProps {
  text: string;
  onSynced: (text: string) => void;
  // The editor is saving: a sync now would be overwritten by the save's answer.
  blocked: boolean;
}

function Avatar({ account }: { account: MyAccount }) {
  if (account.avatar) return <img src={proxiedImageUrl(account.avatar)} alt="" className="size-10 shrink-0 rounded-full object-cover" />;
  return (
    <div aria-hidden className="flex size-10 shrink-0 items-center justify-center rounded-full bg-[#CF4217]/10 font-medium text-[#CF4217]">
      {account.nickname?.charAt(0) || "?"}
    </div>
  );
}

function CurrentAccount({ data }: { data: ReturnType<typeof useAccountSnapshotData> }) {
  const [open, setOpen] = useState(false);
  const { accounts, current } = data;
  if (!current) {
    return (
      <p className="rounded-lg border border-dashed border-black/10 bg-white p-3 text-xs text-muted-foreground">
        还没有任何"我的账号" — 去 看数据 → 博主资产库 给自己账号勾上「我的账号」标签, 就会自动同步到这里
      </p>
    );
  }
  return (
    <div aria-label="当前账号" className="flex items-center gap-3 rounded-lg border border-black/5 bg-white p-3">
      <Avatar account={current} />
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className="truncate text-sm font-medium">{current.nickname || "未命名账号"}</span>
          <span className="shrink-0 rounded bg-[#CF4217]/10 px-1.5 py-0.5 text-[10px] text-[#CF4217]">AI 当前看的就是这个</span>
        </div>
        <p className="mt-0.5 truncate text-xs text-muted-foreground">
          {`小红书号 ${current.redId || "(未填)"} · userId ${current.userId.slice(0, 8)}…`}
        </p>
      </div>
      {accounts.length > 1 && (
        <Popover open={open} onOpenChange={setOpen}>
          <PopoverTrigger asChild>
            <Button variant="outline" size="sm">{`切换 (${accounts.length})`}</Button>
          </PopoverTrigger>
          <PopoverContent align="end" className="w-56 p-1">
            <div role="menu" className="flex flex-col">
              {accounts.map((account) => (
                <button
                  key={account.userId}
                  type="button"
                  role="menuitemradio"
                  aria-checked={account.userId === current.userId}
                  onClick={() => {
                    setOpen(false);
                    if (account.userId !== current.userId) void data.switchTo(account);
                  }}
                  className="cursor-pointer truncate rounded px-2 py-1.5 text-left text-sm hover:bg-accent aria-checked:font-medium aria-checked:text-[#CF4217]"
                >
                  {account.nickname || account.userId}
                </button>
              ))}
            </div>
          </PopoverContent>
        </Popover>
      )}
    </div>
  );
}

function SyncConfigs({ rows, changing, onChange }: { rows: SyncConfigRow[]; changing: string | null; onChange: (userId: string, hours: number) => void }) {
  return (
    <section aria-label="「我的账号」自动同步" className="rounded-lg border border-black/5 bg-white p-3">
      <h3 className="flex items-baseline gap-2 text-sm font-medium">
        「我的账号」自动同步
        <span title="后端每小时检查一次, 命中周期则后台静默同步笔记数据到本地. 给 AI 看账号近况用." className="text-xs font-normal text-muted-foreground">
          后台静默运行 · 不占前台
        </span>
      </h3>
      <ul className="mt-2 flex flex-col divide-y divide-black/5">
        {rows.map((row) => (
          <li key={row.user_id} data-sync-row={row.user_id} className="flex items-center gap-3 py-2 text-sm">
            <span className="min-w-0 flex-1 truncate">{row.nickname || row.user_id}</span>
            <span className="shrink-0 text-xs text-muted-foreground">{lastSyncText(row.last_sync_at)}</span>
            <select
              aria-label={`${row.nickname || row.user_id} 自动同步周期`}
              value={row.sync_interval_hours}
              disabled={changing === row.user_id}
              onChange={(event) => onChange(row.user_id, Number(event.target.value))}
              className="h-8 shrink-0 rounded-md border border-black/10 bg-white px-2 text-xs disabled:opacity-50"
            >
              {SYNC_INTERVALS.map((interval) => (
                <option key={interval.hours} value={interval.hours}>
                  {interval.label}
                </option>
              ))}
            </select>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function AccountSnapshotTools({ text, onSynced, blocked }: AccountSnapshotToolsProps) {
  const data = useAccountSnapshotData();
  const [syncing, setSyncing] = useState(false);

  const sync = async () => {
    setSyncing(true);
    try {
      const synced = await syncAccountSnapshot(text);
      if (synced !== null) onSynced(synced);
    } finally {
      setSyncing(false);
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-3">
        <div className="min-w-0 flex-1">{!data.loading && <CurrentAccount data={data} />}</div>
        <Button
          size="sm"
          className={PRIMARY_BUTTON}
          disabled={syncing || blocked || data.loading}
          title="从博主管理打了「我的账号」标签的账号列表 + 已采集的账号档案合成内容. 不会自动保存, 编辑后点保存才生效."
          onClick={() => void sync()}
        >
          <Sparkles aria-hidden />
          {syncing ? "同步中..." : "从我的账号同步"}
        </Button>
      </div>
      {data.configs.length > 0 && <SyncConfigs rows={data.configs} changing={data.changing} onChange={(userId, hours) => void data.changeInterval(userId, hours)} />}
    </div>
  );
}
