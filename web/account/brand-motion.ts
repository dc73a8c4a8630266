// The motion kit of the brand illustration. Every move is a Web Animation of `transform` and
// `opacity` only, which a compositing web view runs without repainting the picture; a pause is a
// timer, with no animation running meanwhile. Without compositing (no GPU, as on a virtual display)
// each change of the picture is a whole rendering pass of the web process and a redraw of the
// window, whatever moved: so the moves step on one shared beat of 30 a second instead of on every
// frame, all of them at the same instants. Everything ends early (resolving) once its signal aborts.

/** CSS timing functions that are exactly the curves the picture was drawn with. */
export const EASE = {
  linear: "linear",
  // 1 - (1 - t)², a quadratic Bézier raised to a cubic one.
  outQuad: "cubic-bezier(0.3333, 0.6667, 0.6667, 1)",
  // t², likewise.
  inQuad: "cubic-bezier(0.3333, 0, 0.6667, 0.3333)",
  // The "back" overshoot 1 + 2.70158 (t - 1)³ + 1.70158 (t - 1)², a cubic in t.
  backOut: "cubic-bezier(0.3333, 1.5672, 0.6667, 1)",
  text: "cubic-bezier(0.175, 0.885, 0.32, 1.275)",
} as const;

/** Progress keyframes: at `offset` of the time the move has made `k` of its way. */
export interface Stop {
  offset: number;
  k: number;
  /** The curve from this stop to the next. */
  easing: string;
}

// The bounce ease-out is four parabolas; split at their turning points, each piece is an ease-in or
// ease-out quadratic, so eight stops give the curve exactly.
const D = 2.75;
export const BOUNCE: Stop[] = [
  { offset: 0, k: 0, easing: EASE.inQuad },
  { offset: 1 / D, k: 1, easing: EASE.outQuad },
  { offset: 1.5 / D, k: 0.75, easing: EASE.inQuad },
  { offset: 2 / D, k: 1, easing: EASE.outQuad },
  { offset: 2.25 / D, k: 0.9375, easing: EASE.inQuad },
  { offset: 2.5 / D, k: 1, easing: EASE.outQuad },
  { offset: 2.625 / D, k: 0.984375, easing: EASE.inQuad },
  { offset: 1, k: 1, easing: EASE.linear },
];

/** `curve` sampled at `count` even steps, joined by straight lines (for curves no Bézier gives). */
export function sampled(curve: (t: number) => number, count: number): Stop[] {
  return Array.from({ length: count + 1 }, (_, i) => ({ offset: i / count, k: curve(i / count), easing: EASE.linear }));
}

/** The beat every move steps on; each move's time is a whole number of beats. */
export const TICK_MS = 1000 / 30;

export const lerp = (from: number, to: number, k: number) => from + (to - from) * k;

export type Frame = { transform?: string; opacity?: string };

/**
 * Plays `frames` on `element` over `durationMs`, stepping on the beat, and resolves when they have
 * played or the signal aborts. The last frame stays as the element's own style and the animation
 * is dropped, so that between moves the web view has nothing to run.
 */
export function play(
  element: HTMLElement | null,
  frames: (Frame & { offset?: number; easing?: string })[],
  durationMs: number,
  signal: AbortSignal,
): Promise<void> {
  return new Promise((resolve) => {
    if (!element || signal.aborted) return resolve();
    const last = frames[frames.length - 1] ?? {};
    const settle = () => {
      if (last.transform !== undefined) element.style.transform = last.transform;
      if (last.opacity !== undefined) element.style.opacity = last.opacity;
    };
    // A web view without Web Animations shows each pose as it is reached.
    if (typeof element.animate !== "function") {
      settle();
      return resolve();
    }
    const beats = Math.max(1, Math.round(durationMs / TICK_MS));
    const animation = element.animate(frames, { duration: durationMs, easing: `steps(${beats}, end)`, fill: "forwards" });
    // Started on the beat, so that moves begun at different moments still change together.
    const now = document.timeline?.currentTime;
    if (typeof now === "number") animation.startTime = Math.round(now / TICK_MS) * TICK_MS;
    const stop = () => {
      animation.cancel();
      resolve();
    };
    signal.addEventListener("abort", stop, { once: true });
    animation.finished.then(
      () => {
        signal.removeEventListener("abort", stop);
        settle();
        animation.cancel();
        resolve();
      },
      // Cancelled: by the abort above, or by the element leaving the page.
      () => resolve(),
    );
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
