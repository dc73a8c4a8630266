// What the page benchmarks time with: frames, the end of the frame being painted, and the time
// from an action at the start of a frame to the first frame painted with what it shows.
import { flushSync } from "react-dom";
import type { Root } from "react-dom/client";

export interface Timing {
  commitMs: number;
  layoutMs: number;
  paintMs: number;
}

export const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

export const settle = async (frames = 10) => {
  for (let i = 0; i < frames; ++i) await nextFrame();
};

// A task posted now runs once the frame being rendered (if any) has been painted.
export const afterThisFrame = (then: () => void) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => then();
  channel.port2.postMessage(0);
};

interface PaintOptions {
  /** What the DOM is watched for. */
  observe?: MutationObserverInit;
  /** Checks `shown` right after `act` too, for an act that commits at once. */
  checkAtOnce?: boolean;
  /** The thing named in the error when `shown` never holds. */
  what?: string;
  limitMs?: number;
}

// Runs `act` at the start of a frame and answers when `shown` first holds after it (checked as
// the DOM changes) and the frame showing it has been painted. A change committed while the
// starting frame is still being produced is painted by that frame; a later one by the next.
export function timeToPaint(act: () => void, shown: () => boolean, options: PaintOptions = {}): Promise<Timing & { started: number }> {
  const { observe = { subtree: true, childList: true }, checkAtOnce = false, what = "nothing", limitMs = 60_000 } = options;
  return new Promise((resolve, reject) => {
    let started = 0;
    let inStartFrame = false;
    let timer = 0;
    const observer = new MutationObserver(() => check());
    const check = () => {
      if (!shown()) return;
      observer.disconnect();
      clearTimeout(timer);
      const committedAt = performance.now();
      void document.body.getBoundingClientRect();
      const laidOutAt = performance.now();
      const finish = () =>
        resolve({ started, commitMs: committedAt - started, layoutMs: laidOutAt - started, paintMs: performance.now() - started });
      if (inStartFrame) afterThisFrame(finish);
      else requestAnimationFrame(() => afterThisFrame(finish));
    };
    requestAnimationFrame(() => {
      observer.observe(document.body, observe);
      timer = window.setTimeout(() => {
        observer.disconnect();
        reject(new Error(`${what} showed within ${limitMs} ms`));
      }, limitMs);
      inStartFrame = true;
      started = performance.now();
      act();
      if (checkAtOnce) check();
    });
    // Runs in the same frame, after the first callback and the microtasks it left.
    requestAnimationFrame(() => {
      inStartFrame = false;
    });
  });
}

// The first Chinese text a page lays out pays for finding its fonts; no variant should.
export async function warmFonts(root: Root, texts: readonly string[], framesAfter = 2) {
  flushSync(() => root.render(<p className="bg-background">{texts.join("\n")}</p>));
  await settle(3);
  flushSync(() => root.render(null));
  await settle(framesAfter);
}
