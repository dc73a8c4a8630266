// Everything the notes board reads, each part loaded on its own so that one failing read leaves
// only its section empty: the own accounts and the selected one's profile, the library analysis,
// the radar's notes, the benchmark bloggers and the looked-up bloggers' figures.
import { useCallback, useEffect, useRef, useState } from "react";

import { pickSelection } from "../../account";
import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { useMounted } from "../../lib/use-mounted";
import { memoryApi, type BenchmarkBlogger, type MyAccount } from "../../lib/memory-api";
import {
  batchEnrichUserProfileFeeds,
  enrichMyNote,
  fetchQueriedUsers,
  fetchTrending,
  fetchTrendingAnalytics,
  fetchUserProfile,
  type BloggerProfileData,
  type TrendingAnalytics,
  type TrendingItem,
} from "../../lib/xiaohongshu-api";
import type { EnrichedNotes } from "./note-rows";

export interface BloggerFacts {
  avatar: string;
  ipLocation: string;
  fans: number;
  interactions: number;
  noteCount: number;
}

const RADAR_PAGE_SIZE = 200;
const FACTS_LIMIT = 50;
const PROFILE_RELOAD_MS = 5000;

/** The active account when listed, else the previous choice when still listed, else the first. */
export const pickAccount = (accounts: readonly MyAccount[], activeId: string | null | undefined, previousId: string | null): string | null =>
  pickSelection(accounts, activeId ?? undefined, previousId ?? undefined) ?? null;

/** Newest first by publish time, else by collect time. */
const radarOrder = (notes: readonly TrendingItem[]) =>
  [...notes].sort((a, b) => (b.publishedAt ?? b.createdAt) - (a.publishedAt ?? a.createdAt));

// One read into one piece of state, dropped once the board is gone.
function useLoad<T>(read: () => Promise<T>, fallback: T) {
  const mounted = useMounted();
  const [value, setValue] = useState<T>(fallback);
  const [loading, setLoading] = useState(true);
  const load = useCallback(() => {
    setLoading(true);
    read().then(
      (answer) => mounted.current && setValue(answer),
      () => mounted.current && setValue(fallback),
    ).finally(() => mounted.current && setLoading(false));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `read` and `fallback` are module constants of the callers
  }, []);
  useEffect(load, [load]);
  return { value, loading, reload: load };
}

async function readAnalysis(): Promise<TrendingAnalytics | null> {
  const answer = await fetchTrendingAnalytics();
  return answer.success ? answer.data : null;
}

async function readRadar(): Promise<TrendingItem[]> {
  const page = await fetchTrending(1, RADAR_PAGE_SIZE, undefined, undefined, undefined, false);
  return radarOrder(page.items);
}

const readBenchmarks = () => memoryApi.listBenchmarkBloggers();

async function readFacts(): Promise<Record<string, BloggerFacts>> {
  const answer = await fetchQueriedUsers(FACTS_LIMIT);
  return Object.fromEntries(
    answer.data.map((user) => [
      user.user_id,
      { avatar: user.avatar ?? "", ipLocation: user.ip_location ?? "", fans: user.fans ?? 0, interactions: user.interactions ?? 0, noteCount: user.note_count ?? 0 },
    ]),
  );
}

const NO_BENCHMARKS: BenchmarkBlogger[] = [];
const NO_NOTES: TrendingItem[] = [];
const NO_FACTS: Record<string, BloggerFacts> = {};

interface ShownProfile {
  userId: string;
  data: BloggerProfileData;
}

// The selected account's profile. An answer is shown only while its account is still the selected
// one and the board is still there; a load for another account or a later load replaces it.
function useAccountProfile(selected: MyAccount | null) {
  const mounted = useMounted();
  const [profile, setProfile] = useState<ShownProfile | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const latest = useRef(0);
  const selectedId = useRef<string | null>(null);
  selectedId.current = selected?.userId ?? null;

  const load = useCallback(
    async (account: MyAccount, refresh: boolean) => {
      // A late reload (after enriching) for an account no longer chosen must not cancel the
      // load of the one that is.
      if (!mounted.current || selectedId.current !== account.userId) return;
      const ticket = ++latest.current;
      const isCurrent = () => mounted.current && ticket === latest.current && selectedId.current === account.userId;
      setLoading(true);
      setError(null);
      try {
        const answer = await fetchUserProfile(account.userId, { refresh, redId: account.redId, source: "dom", enrich: true, enrichLimit: 10 });
        if (!isCurrent()) return;
        if (answer.success) setProfile({ userId: account.userId, data: answer.data });
        else setError(answer.message || "获取失败");
      } catch (failure) {
        if (isCurrent()) setError((failure instanceof Error && failure.message) || "网络错误");
      } finally {
        if (isCurrent()) setLoading(false);
      }
    },
    [mounted],
  );

  const account = selected?.userId ?? null;
  useEffect(() => {
    if (!selected) {
      latest.current += 1;
      setLoading(false);
      setError(null);
      return;
    }
    void load(selected, false);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new load only when another account is chosen, not when the list is read again
  }, [account, load]);

  const shown = profile && profile.userId === account ? profile.data : null;
  return { profile: shown, error: account ? error : null, loading, load };
}

export function useMyNotesData() {
  const mounted = useMounted();
  const [accounts, setAccounts] = useState<MyAccount[] | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const analysis = useLoad(readAnalysis, null);
  const radar = useLoad(readRadar, NO_NOTES);
  const benchmarks = useLoad(readBenchmarks, NO_BENCHMARKS);
  const facts = useLoad(readFacts, NO_FACTS);
  const [enriching, setEnriching] = useState<ReadonlySet<string>>(new Set());
  const [enriched, setEnriched] = useState<EnrichedNotes>({});
  const reloadTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const loadAccounts = useCallback(async () => {
    const [listed, active] = await Promise.all([
      memoryApi.listMyAccounts().catch(() => [] as MyAccount[]),
      memoryApi.getActiveMyAccount().catch(() => null),
    ]);
    if (!mounted.current) return;
    setAccounts(listed);
    setSelectedId((previous) => pickAccount(listed, active?.userId, previous));
  }, [mounted]);

  useEffect(() => {
    void loadAccounts();
  }, [loadAccounts]);

  useEffect(
    () => () => {
      if (reloadTimer.current !== null) clearTimeout(reloadTimer.current);
    },
    [],
  );

  const selected = accounts?.find((account) => account.userId === selectedId) ?? null;
  const profile = useAccountProfile(selected);

  const selectAccount = useCallback((userId: string) => {
    setSelectedId(userId);
    memoryApi.setActiveMyAccount(userId).catch((failure: unknown) => {
      console.warn("[MyNotesTab] 同步 active 到 memory-mcp 失败: " + errorText(failure));
    });
  }, []);

  const refreshProfile = useCallback(() => {
    if (selected) void profile.load(selected, true);
  }, [selected, profile]);

  const enrich = useCallback(
    async (note: TrendingItem) => {
      const noteId = note.noteId ?? note.id;
      if (!noteId) return;
      setEnriching((now) => new Set(now).add(noteId));
      try {
        if (selected) {
          const answer = await batchEnrichUserProfileFeeds(selected.userId, [noteId]);
          if (!answer.success) toast.error(answer.message || "补全失败");
          else {
            if (reloadTimer.current !== null) clearTimeout(reloadTimer.current);
            reloadTimer.current = setTimeout(() => {
              reloadTimer.current = null;
              void profile.load(selected, false);
            }, PROFILE_RELOAD_MS);
          }
        } else {
          const answer = await enrichMyNote(noteId, note.xsecToken);
          if (answer.success) {
            if (mounted.current) setEnriched((now) => ({ ...now, [noteId]: answer.data }));
          } else toast.error(answer.message || "补全失败");
        }
      } catch (failure) {
        toast.error(`补全失败: ${errorText(failure)}`);
      } finally {
        if (mounted.current)
          setEnriching((now) => {
            const next = new Set(now);
            next.delete(noteId);
            return next;
          });
      }
    },
    [selected, profile, mounted],
  );

  return {
    accounts,
    selected,
    selectAccount,
    reloadAccounts: loadAccounts,
    profile: profile.profile,
    profileError: profile.error,
    profileLoading: profile.loading,
    refreshProfile,
    analysis: analysis.value,
    analysisLoading: analysis.loading,
    reloadAnalysis: analysis.reload,
    radar: radar.value,
    benchmarks: benchmarks.value,
    facts: facts.value,
    enriching,
    enriched,
    enrich,
  };
}
