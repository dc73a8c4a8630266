// The pending-drafts benchmark's page. window.__bench, once per page load:
//   mount(): renders `PendingDraftsPage`, which asks the data service stand-in for its drafts, and
//     answers the time from the render (at the start of a frame) to the first frame painted with
//     the pending cards: commit (the cards in the DOM), a forced style and layout, and the paint.
//   scroll({ frames, step }): scrolls the pending list's scroll area (the page's own when the list
//     is drawn plainly) by `step` px once per frame, back and forth, each step at the start of a
//     frame with its scroll event handled at once; answers each frame's time from the scroll to
//     the end of the frame painted with it, and how many cards the page holds at the end.
import { createRoot } from "react-dom/client";

import { PendingDraftsPage } from "../../../web/ops/pending-drafts/pending-drafts-page";
import { afterThisFrame, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { scrollStep } from "../../support/back-and-forth.mjs";
import "./styles.css";

const root = createRoot(document.getElementById("root")!);
const CARDS = '[aria-label="待发布草稿"] article';

declare global {
  interface Window {
    __bench: {
      warm: () => Promise<void>;
      mount: () => Promise<Timing & { cards: number }>;
      scroll: (options: { frames: number; step: number }) => Promise<{ frameMs: number[]; cards: number; scrollable: number }>;
    };
  }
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
          direction = scrollStep(area, direction, step);
          area.dispatchEvent(new Event("scroll"));
          void document.body.getBoundingClientRect();
          afterThisFrame(() => resolve(performance.now() - started));
        }),
      ),
    );
  }
  return { frameMs, cards: document.querySelectorAll(CARDS).length, scrollable };
}

// The first Chinese text a page lays out pays for finding its fonts.
const warm = () => warmFonts(root, ["同步到小红书 一键复制文案 保存图片 待发草稿箱 通勤穿搭 小个子显高 早八妆容"], 3);

window.__bench = {
  warm,
  mount: async () => {
    const { started: _, ...timing } = await timeToPaint(
      () => root.render(<div className="h-screen bg-background"><PendingDraftsPage /></div>),
      () => document.querySelector(CARDS) !== null,
      { what: "no pending card" },
    );
    return { ...timing, cards: document.querySelectorAll(CARDS).length };
  },
  scroll,
};
