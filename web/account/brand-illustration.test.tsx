import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { BrandIllustration } from "./brand-illustration";

// jsdom has no Web Animations: this stand-in plays each animation for its duration on the fake
// clock and keeps every one it made, so a case can ask what ran when.
class FakeAnimation {
  playState: "running" | "finished" | "idle" = "running";
  readonly finished: Promise<this>;
  #settle!: { resolve: (value: FakeAnimation) => void; reject: (error: Error) => void };
  readonly #timer: ReturnType<typeof setTimeout>;

  constructor(
    readonly target: HTMLElement,
    readonly keyframes: Keyframe[],
    readonly duration: number,
  ) {
    this.finished = new Promise<this>((resolve, reject) => (this.#settle = { resolve: resolve as never, reject }));
    this.finished.catch(() => {});
    this.#timer = setTimeout(() => {
      this.playState = "finished";
      this.#settle.resolve(this);
    }, duration);
  }

  cancel() {
    clearTimeout(this.#timer);
    if (this.playState === "running") this.#settle.reject(new DOMException("cancelled", "AbortError"));
    this.playState = "idle";
  }
}

let animations: FakeAnimation[] = [];
const running = () => animations.filter((animation) => animation.playState === "running");
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
let visibility: DocumentVisibilityState = "visible";
const setVisibility = (state: DocumentVisibilityState) =>
  act(() => {
    visibility = state;
    document.dispatchEvent(new Event("visibilitychange"));
  });
// The bag's drop is the only move from above the frame.
const drops = () => animations.filter((animation) => String(animation.keyframes[0]?.transform).includes("-57.69"));

beforeEach(() => {
  vi.useFakeTimers();
  animations = [];
  visibility = "visible";
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
  HTMLElement.prototype.animate = function (this: HTMLElement, keyframes: Keyframe[], options: KeyframeAnimationOptions) {
    const animation = new FakeAnimation(this, keyframes, Number(options.duration));
    animations.push(animation);
    return animation as unknown as Animation;
  } as never;
});

afterEach(() => {
  cleanup();
  delete (HTMLElement.prototype as Partial<HTMLElement>).animate;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("the brand illustration", () => {
  it("moves by transform and opacity alone and runs nothing in its pauses", async () => {
    const frameRequests = vi.spyOn(window, "requestAnimationFrame");
    render(<BrandIllustration />);
    // Running animations every 50 ms over the first pause and two whole runs of 8.9 s (the third
    // starts at 18.3 s).
    const timeline: number[] = [];
    for (let at = 0; at < 500 + 2 * 8900 - 50; at += 50) {
      timeline.push(running().length);
      await advance(50);
    }
    const runningAt = (ms: number) => timeline[ms / 50] ?? Number.NaN;

    expect(frameRequests).not.toHaveBeenCalled();
    const properties = new Set(animations.flatMap((animation) => animation.keyframes.flatMap((frame) => Object.keys(frame))));
    expect([...properties].sort()).toEqual(["easing", "offset", "opacity", "transform"]);
    expect(drops()).toHaveLength(2);

    // Each run starts 500 ms in and 8.9 s after the last: the drop, a 200 ms rest, the shake, the
    // burst with the name, 4 s shown, the fade, a rest of 800 ms.
    for (const start of [500, 9400]) {
      const moving = [100, 700, 1100, 1400, 1600, 2500, 3400, 7600, 8000];
      const resting = [850, 950, 3600, 5000, 7400, 8200, 8800];
      expect(moving.map((ms) => runningAt(start + ms) > 0)).toEqual(moving.map(() => true));
      expect(resting.map((ms) => runningAt(start + ms))).toEqual(resting.map(() => 0));
    }
    expect(runningAt(250)).toBe(0);
  });

  it("bursts thirty discs without a blend mode, gone again once they have faded", async () => {
    const { container } = render(<BrandIllustration />);
    await advance(500 + 1500 + 100);
    const discs = running()
      .map((animation) => animation.target)
      .filter((target) => target.style.borderRadius === "50%");
    expect(discs).toHaveLength(30);
    expect(discs.every((disc) => container.contains(disc) && disc.style.mixBlendMode === "")).toBe(true);

    await advance(800);
    expect(discs.some((disc) => container.contains(disc))).toBe(false);
  });

  it.each([
    { when: "hidden while it plays", hideAt: 500 + 1600 },
    { when: "hidden in a pause", hideAt: 500 + 5000 },
    { when: "hidden before its first run", hideAt: 100 },
  ])("does nothing while $when, and starts over once shown", async ({ hideAt }) => {
    render(<BrandIllustration />);
    await advance(hideAt);
    await setVisibility("hidden");
    expect(running()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);

    const made = animations.length;
    await advance(30_000);
    expect(animations).toHaveLength(made);

    const dropsBefore = drops().length;
    await setVisibility("visible");
    await advance(499);
    expect(drops()).toHaveLength(dropsBefore);
    await advance(2);
    expect(drops()).toHaveLength(dropsBefore + 1);
  });

  it("starts only once shown when the page opens hidden", async () => {
    visibility = "hidden";
    render(<BrandIllustration />);
    await advance(10_000);
    expect(animations).toEqual([]);
    await setVisibility("visible");
    await advance(600);
    expect(drops()).toHaveLength(1);
  });

  it("leaves nothing running once it is gone", async () => {
    const { unmount } = render(<BrandIllustration />);
    await advance(500 + 1600);
    expect(running().length).toBeGreaterThan(0);
    unmount();
    expect(running()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
