// The panel's own platform accounts: the list from the memory service, the one selected, its
// profile from the data service and the automatic note sync that falls due for it. Only the
// answer of the latest profile request counts, and none once the panel has closed, so that a slow
// answer for an account no longer selected never replaces the one shown.
import { useCallback, useEffect, useRef, useState } from "react";

import { errorText } from "../../lib/error-text";
import { memoryApi, type MyAccount } from "../../lib/memory-api";
import { createTagLogger } from "../../lib/tag-logger";
import {
  fetchUserProfile,
  listMyAccountSyncConfigs,
  syncPublishedNotes,
  type BloggerProfileData,
} from "../../lib/xiaohongshu-api";
import { errorMessage } from "../failure-text";
import { pickSelection, syncDue } from "./panel-figures";

const log = createTagLogger("UserAccountPanel");

const SYNC_LIMIT = 50;

export interface MyBloggers {
  accounts: MyAccount[];
  listLoading: boolean;
  selected: MyAccount | undefined;
  profile: BloggerProfileData | null;
  profileLoading: boolean;
  error: string;
  /** Reads the list and the active account again. */
  reload: () => Promise<void>;
  select: (userId: string) => void;
  refresh: () => void;
}

export function useMyBloggers(running: boolean): MyBloggers {
  const [accounts, setAccounts] = useState<MyAccount[]>([]);
  const [listLoading, setListLoading] = useState(true);
  const [selectedId, setSelectedId] = useState<string>();
  const [profile, setProfile] = useState<BloggerProfileData | null>(null);
  const [profileLoading, setProfileLoading] = useState(false);
  const [error, setError] = useState("");

  const mounted = useRef(false);
  const latestRequest = useRef(0);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const reload = useCallback(async () => {
    setListLoading(true);
    const [list, active] = await Promise.all([
      memoryApi.listMyAccounts().catch(() => [] as MyAccount[]),
      memoryApi.getActiveMyAccount().catch(() => null),
    ]);
    if (!mounted.current) return;
    setAccounts(list);
    setSelectedId((previous) => pickSelection(list, active?.userId, previous));
    setListLoading(false);
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const selected = accounts.find((account) => account.userId === selectedId);
  const userId = selected?.userId;
  const redId = selected?.redId || undefined;

  const loadProfile = useCallback(async (account: { userId: string; redId?: string }, refresh: boolean) => {
    const request = ++latestRequest.current;
    const stillWanted = () => mounted.current && latestRequest.current === request;
    setProfileLoading(true);
    setError("");
    try {
      const result = await fetchUserProfile(account.userId, {
        refresh,
        redId: account.redId,
        source: "dom",
        enrich: true,
        enrichLimit: 30,
      });
      if (!stillWanted()) return;
      if (result.success) setProfile(result.data);
      else setError(result.message || "获取数据失败");
    } catch (failure) {
      if (stillWanted()) setError(errorMessage(failure) ?? "网络错误");
    } finally {
      if (stillWanted()) setProfileLoading(false);
    }
  }, []);

  useEffect(() => {
    // Whatever is still on its way belongs to the account shown before.
    latestRequest.current += 1;
    setProfile(null);
    setError("");
    setProfileLoading(false);
    if (!userId || !running) return;
    void loadProfile({ userId, redId }, false);
  }, [userId, redId, running, loadProfile]);

  useEffect(() => {
    if (!userId || !running) return;
    let cancelled = false;
    void (async () => {
      let configs;
      try {
        configs = await listMyAccountSyncConfigs();
      } catch (failure) {
        log.warn("load sync configs failed:", failure);
        return;
      }
      if (cancelled || !syncDue(configs.find((config) => config.user_id === userId), Date.now())) return;
      void loadProfile({ userId, redId }, true);
      try {
        const synced = await syncPublishedNotes(userId, SYNC_LIMIT);
        if (!synced.success) log.warn("auto syncPublishedNotes failed:", synced.message);
      } catch (failure) {
        log.warn("auto syncPublishedNotes failed:", failure);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [userId, redId, running, loadProfile]);

  const select = useCallback((next: string) => {
    setSelectedId(next);
    memoryApi.setActiveMyAccount(next).catch((failure: unknown) => {
      log.warn(`同步 active 到 memory-mcp 失败: ${errorText(failure)}`);
    });
  }, []);

  const refresh = useCallback(() => {
    if (userId) void loadProfile({ userId, redId }, true);
  }, [userId, redId, loadProfile]);

  return { accounts, listLoading, selected, profile, profileLoading, error, reload, select, refresh };
}
