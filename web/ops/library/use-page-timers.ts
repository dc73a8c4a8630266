// The page's own timers: every one is cleared when the page goes, and none starts after that, so
// an answer arriving late cannot schedule work on a page that is gone.
import { useCallback, useEffect, useRef } from "react";

export type Later = (ms: number, run: () => void) => () => void;

export function usePageTimers(): Later {
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    const pending = timers.current;
    return () => {
      live.current = false;
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);
  return useCallback<Later>((ms, run) => {
    if (!live.current) return () => {};
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      run();
    }, ms);
    timers.current.add(timer);
    return () => {
      clearTimeout(timer);
      timers.current.delete(timer);
    };
  }, []);
}
