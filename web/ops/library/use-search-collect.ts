// Searching the platform by keyword and collecting the notes into the library, with the live rows
// the collect-progress stream fills meanwhile. The stream is open only while the collection runs,
// and only the batch of the searched keyword fills the rows.
import { useCallback, useEffect, useRef, useState } from "react";

import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { useMounted } from "../../lib/use-mounted";
import { searchCollectNotes, stopNoteCollect, subscribeCollectProgress } from "../../lib/xiaohongshu-api";
import { envelopeOk } from "./library-actions";
import { applyProgress, type LiveRows, NO_LIVE_ROWS } from "./live-rows";
import type { Later } from "./use-page-timers";

export const COLLECT_SORTS = ["综合", "最新", "最多点赞", "最多评论", "最多收藏"] as const;
export const COLLECT_TYPES = ["不限", "图文", "视频"] as const;
export const COLLECT_RANGES = ["不限", "一天内", "一周内", "半年内"] as const;

export interface CollectSettings {
  sort: (typeof COLLECT_SORTS)[number];
  type: (typeof COLLECT_TYPES)[number];
  timeRange: (typeof COLLECT_RANGES)[number];
  /** 1–150. */
  count: number;
  /** Comments per note; 0 for none. */
  maxComments: number;
}

export const DEFAULT_COLLECT: CollectSettings = { sort: "最多点赞", type: "不限", timeRange: "半年内", count: 20, maxComments: 10 };

const STATUS_SHOWN_MS = 5000;

export interface SearchCollect {
  running: boolean;
  status: string;
  live: LiveRows;
  /** The count asked for by the running collection. */
  requested: number;
  start: (keyword: string, settings: CollectSettings) => Promise<void>;
  stop: () => Promise<void>;
}

export function useSearchCollect(reloadLibrary: () => Promise<unknown>, later: Later): SearchCollect {
  const [running, setRunning] = useState(false);
  const [status, setStatus] = useState("");
  const [live, setLive] = useState<LiveRows>(NO_LIVE_ROWS);
  const [requested, setRequested] = useState(0);
  const runningRef = useRef(false);
  const liveRef = useRef<LiveRows>(NO_LIVE_ROWS);
  const closeStream = useRef<(() => void) | null>(null);
  const cancelStatusClear = useRef<() => void>(() => {});
  const mounted = useMounted();

  useEffect(() => {
    return () => {
      closeStream.current?.();
      closeStream.current = null;
    };
  }, []);

  const showLive = useCallback(
    (next: LiveRows) => {
      liveRef.current = next;
      if (mounted.current) setLive(next);
    },
    [mounted],
  );
  const show = useCallback(
    (text: string) => {
      if (mounted.current) setStatus(text);
    },
    [mounted],
  );

  const start = useCallback(
    async (rawKeyword: string, settings: CollectSettings) => {
      const keyword = rawKeyword.trim();
      if (keyword === "" || runningRef.current) return;
      runningRef.current = true;
      cancelStatusClear.current();
      setRunning(true);
      setRequested(settings.count);
      show(`正在搜索 "${keyword}" ...`);
      showLive(NO_LIVE_ROWS);
      closeStream.current = subscribeCollectProgress((event) => {
        const step = applyProgress(liveRef.current, event, keyword);
        if (step.live !== liveRef.current) showLive(step.live);
        if (step.status !== undefined) show(step.status);
      });
      try {
        const result = await searchCollectNotes(keyword, {
          sort: settings.sort,
          noteType: settings.type === "不限" ? undefined : settings.type,
          timeRange: settings.timeRange,
          count: settings.count,
          maxComments: settings.maxComments,
        });
        if (result.success) {
          show(`采集完成 · ${result.total} 条新笔记`);
          toast.success(`"${keyword}" 采集完成，${result.total} 条笔记入库`);
        } else {
          show(result.message || "采集失败");
          toast.error(result.message || "采集失败");
        }
        if (mounted.current) await reloadLibrary();
      } catch (failure) {
        const message = errorText(failure) || "网络错误";
        show(message);
        toast.error(`采集失败: ${message}`);
      } finally {
        closeStream.current?.();
        closeStream.current = null;
        showLive(NO_LIVE_ROWS);
        runningRef.current = false;
        if (mounted.current) setRunning(false);
        cancelStatusClear.current = later(STATUS_SHOWN_MS, () => show(""));
      }
    },
    [later, mounted, reloadLibrary, show, showLive],
  );

  const stop = useCallback(async () => {
    try {
      const answer = await stopNoteCollect();
      if (!envelopeOk(answer)) throw new Error(answer.message || "服务未接受");
      if (runningRef.current) show("已发送停止信号,正在终止...");
    } catch (failure) {
      toast.error(`停止失败: ${errorText(failure)}`);
    }
  }, [show]);

  return { running, status, live, requested, start, stop };
}
