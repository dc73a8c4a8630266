// The few tweens the brand illustration needs: easing curves, a frame-driven tween and a pause,
// all of which end early (resolving) once their signal aborts.

export type Easing = (t: number) => number;

export const linear: Easing = (t) => t;

export const easeOutQuad: Easing = (t) => 1 - (1 - t) * (1 - t);

export const bounceOut: Easing = (t) => {
  const n = 7.5625;
  const d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return n * (t -= 1.5 / d) * t + 0.75;
  if (t < 2.5 / d) return n * (t -= 2.25 / d) * t + 0.9375;
  return n * (t -= 2.625 / d) * t + 0.984375;
};

export const backOut: Easing = (t) => 1 + 2.70158 * (t - 1) ** 3 + 1.70158 * (t - 1) ** 2;

/** The CSS cubic-bezier(x1, y1, x2, y2) timing function. */
export function cubicBezier(x1: number, y1: number, x2: number, y2: number): Easing {
  const curve = (a: number, b: number, s: number) => 3 * a * s * (1 - s) ** 2 + 3 * b * s * s * (1 - s) + s ** 3;
  const slope = (a: number, b: number, s: number) => 3 * a * (1 - s) ** 2 + 6 * (b - a) * s * (1 - s) + 3 * (1 - b) * s * s;
  return (t) => {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // Newton's method on x(s) = t; the curve's x is monotonic for x1, x2 within [0, 1].
    let s = t;
    for (let i = 0; i < 8; i++) {
      const dx = slope(x1, x2, s);
      if (Math.abs(dx) < 1e-6) break;
      s -= (curve(x1, x2, s) - t) / dx;
      s = Math.min(1, Math.max(0, s));
    }
    return curve(y1, y2, s);
  };
}

export const lerp = (from: number, to: number, k: number) => from + (to - from) * k;

/** Calls `frame` with the eased progress on every animation frame for `durationMs`. */
export function tween(durationMs: number, ease: Easing, frame: (k: number) => void, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const started = performance.now();
    let handle = 0;
    const stop = () => {
      cancelAnimationFrame(handle);
      resolve();
    };
    const step = (now: number) => {
      const t = Math.min(1, (now - started) / durationMs);
      frame(ease(t));
      if (t < 1) {
        handle = requestAnimationFrame(step);
      } else {
        signal.removeEventListener("abort", stop);
        resolve();
      }
    };
    signal.addEventListener("abort", stop, { once: true });
    handle = requestAnimationFrame(step);
  });
}

export function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const stop = () => {
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(() => {
      signal.removeEventListener("abort", stop);
      resolve();
    }, ms);
    signal.addEventListener("abort", stop, { once: true });
  });
}
