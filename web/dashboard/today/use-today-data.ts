// What the workbench reads, all at once: the account's own platform profile (the cached one on
// opening, a fresh collection on "手动刷新"), the global memory and the drafts. Each part that
// fails keeps what was shown before; a part never read says so instead of looking empty.
import { useCallback, useEffect, useRef, useState } from "react";

import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { type GlobalMemory, memoryApi } from "../../lib/memory-api";
import { timeLimit } from "../../lib/time-limit";
import { type BloggerProfileData, type Draft, fetchUserProfile, listDrafts } from "../../lib/xiaohongshu-api";

// The memory service takes no time limit of its own; the web view gives a request none either.
const MEMORY_TIME_LIMIT_MS = 15_000;

export interface TodayData {
  profile: BloggerProfileData | null;
  /** Why the profile could not be read, while none has been. */
  profileError: string | null;
  memory: GlobalMemory | null;
  memoryFailed: boolean;
  drafts: Draft[] | null;
  draftsFailed: boolean;
}

const EMPTY: TodayData = { profile: null, profileError: null, memory: null, memoryFailed: false, drafts: null, draftsFailed: false };

const logFailure = (error: unknown) => console.error("[TodayWorkbench] load failed:", error);

async function readMemory(): Promise<GlobalMemory> {
  const limit = timeLimit(MEMORY_TIME_LIMIT_MS);
  try {
    return await memoryApi.getGlobalMemory({ signal: limit.signal });
  } finally {
    limit.clear();
  }
}

async function readDrafts(): Promise<Draft[]> {
  const result = await listDrafts();
  if (!result.success) throw new Error(result.message);
  return result.data;
}

export function useTodayData() {
  const [data, setData] = useState<TodayData>(EMPTY);
  const [firstLoad, setFirstLoad] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const mounted = useRef(true);
  const lastLoad = useRef(0);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const load = useCallback(async (refresh: boolean) => {
    const ticket = ++lastLoad.current;
    if (refresh) setRefreshing(true);
    const [profile, memory, drafts] = await Promise.allSettled([
      fetchUserProfile(undefined, refresh ? { refresh: true } : { cacheOnly: true }),
      readMemory(),
      readDrafts(),
    ]);
    for (const part of [profile, memory, drafts]) if (part.status === "rejected") logFailure(part.reason);
    if (!mounted.current || ticket !== lastLoad.current) return;

    const profileFailure =
      profile.status === "rejected" ? errorText(profile.reason) : profile.value.success ? null : profile.value.message || "获取失败";
    if (refresh && profileFailure !== null) toast.error(`刷新失败：${profileFailure}`);
    setData((before) => ({
      profile: profile.status === "fulfilled" && profile.value.success ? profile.value.data : before.profile,
      profileError: profileFailure,
      memory: memory.status === "fulfilled" ? memory.value : before.memory,
      memoryFailed: memory.status === "rejected" && before.memory === null,
      drafts: drafts.status === "fulfilled" ? drafts.value : before.drafts,
      draftsFailed: drafts.status === "rejected" && before.drafts === null,
    }));
    setFirstLoad(false);
    setRefreshing(false);
  }, []);

  useEffect(() => {
    void load(false);
  }, [load]);

  const refresh = useCallback(() => void load(true), [load]);
  return { ...data, firstLoad, refreshing, refresh };
}
