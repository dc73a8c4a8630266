export interface TimeLimit {
  /** Aborted when the time runs out or `abort` is called. */
  signal: AbortSignal;
  /** True once the time ran out, which tells a time-out from any other abort. */
  readonly expired: boolean;
  abort(): void;
  /** Stops the clock; call it once the guarded work is over. */
  clear(): void;
}

/** An abort signal that fires `ms` milliseconds from now. */
export function timeLimit(ms: number): TimeLimit {
  const controller = new AbortController();
  let expired = false;
  const timer = setTimeout(() => {
    expired = true;
    controller.abort();
  }, ms);
  return {
    signal: controller.signal,
    get expired() {
      return expired;
    },
    abort: () => controller.abort(),
    clear: () => clearTimeout(timer),
  };
}
