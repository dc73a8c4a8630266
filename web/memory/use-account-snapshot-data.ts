// What the account snapshot shows beside its editor: the accounts marked as the user's own, the
// one agents look at, and the background sync settings. Loaded each time the field is opened.
import { useEffect, useState } from "react";

import { toast } from "../lib/dialogs";
import { errorText } from "../lib/error-text";
import { memoryApi, type MyAccount } from "../lib/memory-api";
import { createTagLogger } from "../lib/tag-logger";
import { listMyAccountSyncConfigs, updateMyAccountSyncInterval, type AccountSyncConfig } from "../lib/xiaohongshu-api";
import { intervalChangedText } from "./memory-rules";

const log = createTagLogger("MemoryPage");

export type SyncConfigRow = AccountSyncConfig & { nickname?: string };

export function useAccountSnapshotData() {
  const [accounts, setAccounts] = useState<MyAccount[]>([]);
  const [currentId, setCurrentId] = useState<string | null>(null);
  const [configs, setConfigs] = useState<SyncConfigRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [changing, setChanging] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    listMyAccountSyncConfigs()
      .then((rows) => live && setConfigs(rows))
      .catch((error: unknown) => log.error("load sync configs failed:", error));
    Promise.all([memoryApi.listMyAccounts(), memoryApi.getActiveMyAccount().catch(() => null)])
      .then(([list, active]) => {
        if (!live) return;
        const known = list ?? [];
        setAccounts(known);
        const chosen = known.find((account) => account.userId === active?.userId) ?? known[0];
        setCurrentId(chosen?.userId ?? null);
      })
      .catch((error: unknown) => log.error("load my-accounts failed:", error))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, []);

  const switchTo = async (account: MyAccount) => {
    const before = currentId;
    setCurrentId(account.userId);
    try {
      await memoryApi.setActiveMyAccount(account.userId);
      toast.success(`已切到「${account.nickname || account.userId}」, AI 调工具时只看这个账号`);
    } catch (error) {
      // The card must keep naming the account the agents actually look at.
      setCurrentId(before);
      toast.error(`切换失败: ${errorText(error)}`);
    }
  };

  const changeInterval = async (userId: string, hours: number) => {
    setChanging(userId);
    try {
      const answer = await updateMyAccountSyncInterval(userId, hours);
      if (answer.success) {
        setConfigs((rows) => rows.map((row) => (row.user_id === userId ? { ...row, sync_interval_hours: hours } : row)));
        toast.success(intervalChangedText(hours));
      } else {
        toast.error(answer.message || "保存失败");
      }
    } catch (error) {
      toast.error((error instanceof Error && error.message) || "网络错误");
    } finally {
      setChanging(null);
    }
  };

  const current = accounts.find((account) => account.userId === currentId) ?? null;
  return { accounts, current, configs, loading, changing, switchTo, changeInterval };
}
