// The pending-drafts benchmark's page. window.__bench, once per page load:
//   mount(): renders `PendingDraftsPage`, which asks the data service stand-in for its drafts, and
//     answers the time from the render (at the start of a frame) to the first frame painted with
//     the pending cards: commit (the cards in the DOM), a forced style and layout, and the paint.
//   scroll({ frames, step }): scrolls the pending list's scroll area (the page's own when the list
//     is drawn plainly) by `step` px once per frame, back and forth, each step at the start of a
//     frame with its scroll event handled at once; answers each frame's time from the scroll to
//     the end of the frame painted with it, and how many cards the page holds at the end.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

import { PendingDraftsPage } from "../../../web/ops/pending-drafts/pending-drafts-page";
import "./styles.css";

const root = createRoot(document.getElementById("root")!);
const CARDS = '[aria-label="待发布草稿"] article';

interface Timing {
  commitMs: number;
  layoutMs: number;
  paintMs: number;
}

declare global {
  interface Window {
    __bench: {
      warm: () => Promise<void>;
      mount: () => Promise<Timing & { cards: number }>;
      scroll: (options: { frames: number; step: number }) => Promise<{ frameMs: number[]; cards: number; scrollable: number }>;
    };
  }
}

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
// A task posted now runs once the frame being rendered (if any) has been painted.
const afterThisFrame = (then: () => void) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => then();
  channel.port2.postMessage(0);
};

// Runs `act` at the start of a frame and answers when `shown` first holds after it (checked as
// the DOM changes) and the frame showing it has been painted.
function timeToPaint(act: () => void, shown: () => boolean, limitMs = 60_000): Promise<Timing> {
  return new Promise((resolve, reject) => {
    let started = 0;
    let inStartFrame = false;
    let timer = 0;
    const observer = new MutationObserver(() => {
      if (!shown()) return;
      observer.disconnect();
      clearTimeout(timer);
      const committedAt = performance.now();
      void document.body.getBoundingClientRect();
      const laidOutAt = performance.now();
      const finish = () => resolve({ commitMs: committedAt - started, layoutMs: laidOutAt - started, paintMs: performance.now() - started });
      if (inStartFrame) afterThisFrame(finish);
      else requestAnimationFrame(() => afterThisFrame(finish));
    });
    requestAnimationFrame(() => {
      observer.observe(document.body, { subtree: true, childList: true });
      timer = window.setTimeout(() => {
        observer.disconnect();
        reject(new Error(`no pending card showed within ${limitMs} ms`));
      }, limitMs);
      inStartFrame = true;
      started = performance.now();
      act();
    });
    requestAnimationFrame(() => {
      inStartFrame = false;
    });
  });
}

// The first Chinese text a page lays out pays for finding its fonts; no variant should.
async function warm() {
  flushSync(() => root.render(<p className="bg-background">同步到小红书 一键复制文案 保存图片 待发草稿箱 通勤穿搭 小个子显高 早八妆容</p>));
  for (let i = 0; i < 3; ++i) await nextFrame();
  flushSync(() => root.render(null));
  for (let i = 0; i < 3; ++i) await nextFrame();
}

function scrollArea(): HTMLElement {
  const list = document.querySelector<HTMLElement>('[data-testid="pending-scroll"]');
  if (list) return list;
  const page = document.querySelector<HTMLElement>('[data-slot="scroll-area"]');
  if (!page) throw new Error("the page has no scroll area");
  return page;
}

async function scroll({ frames, step }: { frames: number; step: number }) {
  const area = scrollArea();
  const scrollable = area.scrollHeight - area.clientHeight;
  if (scrollable <= 0) throw new Error("nothing to scroll");
  let direction = 1;
  const frameMs: number[] = [];
  for (let i = 0; i < frames; ++i) {
    frameMs.push(
      await new Promise<number>((resolve) =>
        requestAnimationFrame(() => {
          const started = performance.now();
          const limit = area.scrollHeight - area.clientHeight;
          let next = area.scrollTop + direction * step;
          if (next > limit || next < 0) {
            direction = -direction;
            next = area.scrollTop + direction * step;
          }
          area.scrollTop = next;
          area.dispatchEvent(new Event("scroll"));
          void document.body.getBoundingClientRect();
          afterThisFrame(() => resolve(performance.now() - started));
        }),
      ),
    );
  }
  return { frameMs, cards: document.querySelectorAll(CARDS).length, scrollable };
}

window.__bench = {
  warm,
  mount: async () => {
    const timing = await timeToPaint(
      () => root.render(<div className="h-screen bg-background"><PendingDraftsPage /></div>),
      () => document.querySelector(CARDS) !== null,
    );
    return { ...timing, cards: document.querySelectorAll(CARDS).length };
  },
  scroll,
};
