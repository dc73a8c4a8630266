// Toasts that one panel keeps for itself (the page-wide ones go through lib/dialogs): the list,
// and a timer per toast that takes it away again.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { ToastItem } from "./toast-list";

export type ToastSeverity = "info" | "warn" | "error" | "fatal";

export interface Toast extends ToastItem {
  type: ToastSeverity;
  /** How long it stays, in ms; 0 until closed. */
  duration: number;
}

const DEFAULT_DURATION_MS = 5000;
// setTimeout fires at once for delays beyond a signed 32-bit count; so long a stay means "keep it".
const LONGEST_DELAY_MS = 2 ** 31 - 1;

// Counted for the page's life, so that ids (and list keys) stay unique across panels.
let lastToastId = 0;

export function useToast() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const timers = useRef(new Map<number, ReturnType<typeof setTimeout>>());

  const dismissToast = useCallback((id: number) => {
    clearTimeout(timers.current.get(id));
    timers.current.delete(id);
    setToasts((list) => list.filter((toast) => toast.id !== id));
  }, []);

  /** Shows a toast and answers its id, for closing it early. */
  const showToast = useCallback(
    (message: string, severity: ToastSeverity = "info", duration = DEFAULT_DURATION_MS): number => {
      const id = ++lastToastId;
      setToasts((list) => [...list, { id, message, type: severity, duration }]);
      if (duration > 0 && duration <= LONGEST_DELAY_MS) {
        timers.current.set(
          id,
          setTimeout(() => dismissToast(id), duration),
        );
      }
      return id;
    },
    [dismissToast],
  );

  const clearToasts = useCallback(() => {
    for (const timer of timers.current.values()) clearTimeout(timer);
    timers.current.clear();
    setToasts([]);
  }, []);

  // A panel that goes away leaves no timer behind to update it.
  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending.values()) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  return useMemo(
    () => ({ toasts, showToast, dismissToast, clearToasts }),
    [toasts, showToast, dismissToast, clearToasts],
  );
}
