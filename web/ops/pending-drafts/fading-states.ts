// A state per draft that falls back to idle a while after it was set ("已同步" for 4 s, "已复制"
// for 2 s). The states live with the page rather than in each card, so a card that the virtual
// list takes out of the DOM and brings back still shows its own; the page's timers end with it.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

export interface FadingStates<S> {
  /** The state of each key that is not idle. */
  states: ReadonlyMap<string, S>;
  /** Sets a key's state; with `holdMs` it goes back to idle that long after. */
  set(key: string, state: S, holdMs?: number): void;
  /** Back to idle at once. */
  clear(key: string): void;
}

export function useFadingStates<S>(): FadingStates<S> {
  const [states, setStates] = useState<ReadonlyMap<string, S>>(() => new Map());
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    const running = timers.current;
    return () => {
      live.current = false;
      for (const timer of running.values()) clearTimeout(timer);
      running.clear();
    };
  }, []);

  const stopTimer = useCallback((key: string) => {
    const timer = timers.current.get(key);
    if (timer === undefined) return;
    clearTimeout(timer);
    timers.current.delete(key);
  }, []);

  const clear = useCallback(
    (key: string) => {
      stopTimer(key);
      // An answer that arrives after the page has gone has nothing left to change.
      if (!live.current) return;
      setStates((current) => {
        if (!current.has(key)) return current;
        const next = new Map(current);
        next.delete(key);
        return next;
      });
    },
    [stopTimer],
  );

  const set = useCallback(
    (key: string, state: S, holdMs?: number) => {
      stopTimer(key);
      if (!live.current) return;
      setStates((current) => new Map(current).set(key, state));
      if (holdMs === undefined) return;
      timers.current.set(
        key,
        setTimeout(() => {
          timers.current.delete(key);
          clear(key);
        }, holdMs),
      );
    },
    [clear, stopTimer],
  );

  return useMemo(() => ({ states, set, clear }), [states, set, clear]);
}
