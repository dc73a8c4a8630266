// Which bloggers the user marked as benchmarks, and marking or unmarking one from discovery.
import { useCallback, useEffect, useRef, useState } from "react";

import { toast } from "../../lib/dialogs";
import { memoryApi } from "../../lib/memory-api";
import { createTagLogger } from "../../lib/tag-logger";
import type { KeywordBlogger } from "../../lib/xiaohongshu-api";
import { benchmarkReason } from "./discovery-texts";
import { syncCompetitorsToProfile } from "./sync-competitors";

const log = createTagLogger("BloggerDiscovery");
const MEMORY_HINT = "请检查 memory-mcp 是否启动";

const failureText = (error: unknown) => (error instanceof Error && error.message) || MEMORY_HINT;

export interface Benchmarks {
  marked: ReadonlySet<string>;
  /** Ids whose change is on its way. */
  pending: ReadonlySet<string>;
  toggle(blogger: KeywordBlogger, keyword: string): Promise<void>;
}

export function useBenchmarks(): Benchmarks {
  const [marked, setMarked] = useState<ReadonlySet<string>>(new Set());
  const [pending, setPending] = useState<ReadonlySet<string>>(new Set());
  const busy = useRef(new Set<string>());

  useEffect(() => {
    let live = true;
    memoryApi
      .listBenchmarkBloggers()
      .then((bloggers) => live && setMarked(new Set(bloggers.map((blogger) => blogger.userId))))
      .catch((error: unknown) => log.warn("benchmarks not read:", error));
    return () => {
      live = false;
    };
  }, []);

  const markPending = (userId: string, on: boolean) => {
    if (on) busy.current.add(userId);
    else busy.current.delete(userId);
    setPending(new Set(busy.current));
  };

  const toggle = useCallback(
    async (blogger: KeywordBlogger, keyword: string) => {
      const userId = blogger.user_id;
      if (busy.current.has(userId)) return;
      markPending(userId, true);
      const nickname = blogger.nickname || userId;
      let changed = false;
      try {
        if (marked.has(userId)) {
          await memoryApi.removeBenchmarkBlogger(userId);
          setMarked((current) => without(current, userId));
        } else {
          await memoryApi.addBenchmarkBlogger({
            userId,
            nickname: blogger.nickname,
            reason: benchmarkReason(keyword, blogger.match_count),
            tags: [keyword],
            source: "blogger-analysis",
          });
          setMarked((current) => new Set(current).add(userId));
          toast.success(`已加入对标：${nickname}`);
        }
        changed = true;
      } catch (error) {
        toast.error(`${marked.has(userId) ? "取消对标失败：" : "加入对标失败："}${failureText(error)}`);
      } finally {
        markPending(userId, false);
      }
      // The profile's competitor list follows both changes; it logs its own failures.
      if (changed) await syncCompetitorsToProfile();
    },
    [marked],
  );

  return { marked, pending, toggle };
}

function without(set: ReadonlySet<string>, id: string): ReadonlySet<string> {
  const next = new Set(set);
  next.delete(id);
  return next;
}
