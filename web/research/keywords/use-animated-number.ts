// A number that moves to its new value over a short time instead of jumping.
import { useEffect, useRef, useState } from "react";

export const COUNTER_ANIMATION_MS = 600;

export function useAnimatedNumber(target: number, durationMs = COUNTER_ANIMATION_MS): number {
  const [shown, setShown] = useState(target);
  const from = useRef(target);
  const current = useRef(target);

  useEffect(() => {
    if (typeof requestAnimationFrame !== "function") {
      current.current = target;
      setShown(target);
      return;
    }
    from.current = current.current;
    const start = performance.now();
    let frame = requestAnimationFrame(function step(now) {
      const progress = Math.min(1, (now - start) / durationMs);
      const eased = 1 - (1 - progress) ** 3;
      const value = Math.round(from.current + (target - from.current) * eased);
      current.current = value;
      setShown(value);
      if (progress < 1) frame = requestAnimationFrame(step);
    });
    return () => cancelAnimationFrame(frame);
  }, [target, durationMs]);

  return shown;
}
