// Collecting one blogger from a pasted link: the profile load with its notes, and the live strip
// fed by that blogger's progress events. The stream is closed when the load ends or the page goes,
// and the strip's clearing timer never outlives the page.
import { useCallback, useEffect, useRef, useState } from "react";

import { toast } from "../../../lib/dialogs";
import { useMounted } from "../../../lib/use-mounted";
import { fetchUserProfile, subscribeCollectProgress } from "../../../lib/xiaohongshu-api";
import { applyCollectEvent, type CollectStrip, EMPTY_STRIP, preparingStrip } from "./collect-strip";
import { failureText } from "./library-texts";

export const NOTE_COUNTS = [10, 20, 30, 50] as const;
const STRIP_CLEAR_MS = 2000;

export interface CollectByLink {
  collecting: boolean;
  strip: CollectStrip;
  /** Answers whether the blogger was collected. */
  collect(userId: string, noteCount: number): Promise<boolean>;
}

export function useCollectByLink(onCollected: () => void): CollectByLink {
  const mounted = useMounted();
  const [collecting, setCollecting] = useState(false);
  const [strip, setStrip] = useState<CollectStrip>(EMPTY_STRIP);
  const clearTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const unsubscribe = useRef<(() => void) | null>(null);
  const busy = useRef(false);

  const stopClearTimer = () => {
    if (clearTimer.current !== null) clearTimeout(clearTimer.current);
    clearTimer.current = null;
  };
  const closeStream = () => {
    unsubscribe.current?.();
    unsubscribe.current = null;
  };

  useEffect(
    () => () => {
      stopClearTimer();
      closeStream();
    },
    [],
  );

  const collect = useCallback(
    async (userId: string, noteCount: number) => {
      if (busy.current) return false;
      busy.current = true;
      stopClearTimer();
      setCollecting(true);
      setStrip(preparingStrip(noteCount));
      closeStream();
      unsubscribe.current = subscribeCollectProgress((event) => {
        if (mounted.current) setStrip((before) => applyCollectEvent(before, event, userId));
      });
      let collected = false;
      try {
        const answer = await fetchUserProfile(userId, { refresh: true, source: "dom", enrich: true, enrichLimit: noteCount });
        if (!answer.success) {
          toast.error(answer.message || "采集失败");
        } else {
          collected = true;
          toast.success(`采集成功：${answer.data.nickname || userId}（${noteCount} 篇）`);
          if (mounted.current) {
            onCollected();
            clearTimer.current = setTimeout(() => {
              clearTimer.current = null;
              setStrip(EMPTY_STRIP);
            }, STRIP_CLEAR_MS);
          }
        }
      } catch (error) {
        toast.error(`采集失败：${failureText(error, "未知错误")}`);
      } finally {
        closeStream();
        busy.current = false;
        if (mounted.current) setCollecting(false);
      }
      return collected;
    },
    [mounted, onCollected],
  );

  return { collecting, strip, collect };
}
