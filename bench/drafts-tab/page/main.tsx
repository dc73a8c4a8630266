// The drafts tab benchmark's page. window.__bench runs one measurement per page load, in the
// signed-in frame's place (the rail's 72 px, then the "做内容" area at /create/drafts):
//   prepare({ variant, count }): `count` drafts as the data service answers them, made before the
//     clock starts and answered by this page's fetch for /v1/drafts; fonts warmed.
//   mount(): the area mounted ("tab": DraftsTab; "plain": the same list asked for the same way and
//     shown as plain cards), to the first frame painted with its cards;
//   scroll({ steps, step }): then `steps` scroll steps of `step` px down the area, each to the end
//     of the frame painted with it.
// Every action starts at the beginning of a frame, so a figure carries no wait for the frame it
// happens to fall into. A scroll step sets the box's scroll offset and hands the box its scroll
// event in the same frame (the browser would hand it over in the next one, whatever the page);
// the tab draws the cards that came into view before that frame is painted.
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
// Only React is aliased for pages outside web/; this is the file the page's own imports of
// "react-router" resolve to in a browser build, so both share one router.
import { MemoryRouter, Route, Routes } from "../../../web/node_modules/react-router/dist/development/index.mjs";

import { type Draft, listDrafts } from "../../../web/lib/xiaohongshu-api";
import { CreateLayout } from "../../../web/pages/create/create-layout";
import { statusBadge, titleOrUntitled, updatedText } from "../../../web/notes/drafts-tab/card-text";
import { DraftsTab } from "../../../web/notes/drafts-tab/drafts-tab";
import { MainContextProvider, type MainContextValue } from "../../../web/domain/main-context";
import { answerFetch } from "../../support/answered-fetch";
import { AppFrame } from "../../support/app-frame";
import { settle, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { draftRows } from "./fixtures";
import "./styles.css";

type Variant = "tab" | "plain";

declare global {
  interface Window {
    __bench: {
      prepare: (options: { variant: Variant; count: number }) => Promise<void>;
      mount: () => Promise<Timing>;
      scroll: (options: { steps: number; step: number }) => Promise<{ scrolls: Timing[]; cards: number; nodes: number }>;
    };
  }
}

const root = createRoot(document.getElementById("root")!);

// The data service's answer to the list, made once before anything is timed.
const setAnswers = answerFetch();

// The floor: the same list asked for through the same client, each draft as a plain card of the
// same texts in a grid of the same columns.
function PlainCards() {
  const [drafts, setDrafts] = useState<Draft[]>([]);
  useEffect(() => {
    void listDrafts().then((result) => result.success && setDrafts(result.data));
  }, []);
  return (
    <div className="h-full overflow-y-auto px-6 pb-6" data-scroller>
      <div data-plain-cards className="grid gap-4" style={{ gridTemplateColumns: "repeat(auto-fill, minmax(232px, 1fr))" }}>
        {drafts.map((draft) => (
          <div key={String(draft.id)} className="rounded-lg border bg-card p-3 text-xs">
            <div>
              {statusBadge(draft.status).label} {updatedText(draft.updatedAt)}
            </div>
            <div className="text-sm font-semibold">{titleOrUntitled(draft.title)}</div>
            <div>{draft.content || "暂无内容"}</div>
            <div>{draft.tags.map((tag) => `#${tag}`).join(" ")}</div>
          </div>
        ))}
      </div>
    </div>
  );
}

const noop = () => {};
const context = {
  agents: [],
  agentsMap: {},
  createImage: async () => ({ imageId: "" }),
  setPendingMessage: noop,
  setCurrentImageId: noop,
} as unknown as MainContextValue;

function Area({ variant }: { variant: Variant }) {
  return (
    <MainContextProvider value={context}>
      <AppFrame>
        <MemoryRouter initialEntries={["/create/drafts"]}>
          <Routes>
            <Route path="/create" element={<CreateLayout />}>
              <Route path="drafts" element={variant === "tab" ? <DraftsTab /> : <PlainCards />} />
            </Route>
          </Routes>
        </MemoryRouter>
      </AppFrame>
    </MainContextProvider>
  );
}

let prepared: Variant | null = null;
let mounted: Variant | null = null;
let count = 0;

const cardsShown = (variant: Variant) =>
  variant === "tab"
    ? document.querySelector("[role=feed] article") !== null
    : document.querySelector("[data-plain-cards]")?.childElementCount === count;

const scrollerOf = (variant: Variant) =>
  (variant === "tab" ? document.querySelector("[role=feed]")?.parentElement : document.querySelector("[data-scroller]")) as HTMLElement;

window.__bench = {
  prepare: async ({ variant, count: wanted }) => {
    const rows = draftRows(wanted);
    setAnswers([[/\/v1\/drafts(\?|$)/, JSON.stringify({ success: true, data: rows, message: "获取成功", total: rows.length })]]);
    count = wanted;
    prepared = variant;
    await warmFonts(root, rows.slice(0, 40).map((row) => `${row.title} ${row.content} 草稿已发布定时失败 暂无内容 无标题`));
  },
  mount: async () => {
    const variant = prepared;
    if (!variant) throw new Error("nothing prepared");
    mounted = variant;
    const { started: _, ...timing } = await timeToPaint(() => flushSync(() => root.render(<Area variant={variant} />)), () => cardsShown(variant), {
      checkAtOnce: true,
    });
    await settle();
    return timing;
  },
  scroll: async ({ steps, step }) => {
    const variant = mounted;
    if (!variant) throw new Error("nothing mounted");
    const scroller = scrollerOf(variant);
    const scrolls: Timing[] = [];
    for (let i = 0; i < steps; ++i) {
      const target = scroller.scrollTop + step;
      // The drawn cards change with the step (the tab's window), or nothing does (the floor).
      const { started: _, ...timing } = await timeToPaint(
        () => {
          scroller.scrollTop = target;
          scroller.dispatchEvent(new Event("scroll"));
        },
        () => true,
        { checkAtOnce: true },
      );
      scrolls.push(timing);
      await settle(2);
    }
    const cards = document.querySelectorAll(variant === "tab" ? "[role=feed] article" : "[data-plain-cards] > div").length;
    return { scrolls, cards, nodes: document.getElementsByTagName("*").length };
  },
};
