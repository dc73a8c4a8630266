// The library page benchmark's page. window.__bench runs one measurement per page load:
//   prepare({ variant, notes }): the library answer with `notes` notes made before the clock
//     starts and answered by this page's fetch; fonts and the class merger warmed.
//   mount(): the variant rendered at the start of a frame to the first frame painted with its ten
//     rows. "page" is LibraryPage at /ops/library; "floor" asks the same client for the same
//     library, filters and sorts it with a bare function and shows ten plain rows; "rows" is the
//     floor's bare filter with the page's own table of rows instead of plain ones (what the look
//     of the rows costs, apart from the rest of the page).
//   change(): then every sort, time and type choice in turn, each from the click to the frame
//     painted with the new rows, each once the fades the last one started have ended. The floor
//     filters and sorts again and re-renders its ten rows ("rows": its table of them).
import { useEffect, useMemo, useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
// Only React is aliased for pages outside web/; this is the file the page's own imports of
// "react-router" resolve to in a browser build, so both share one router.
import { MemoryRouter, Route, Routes } from "../../../web/node_modules/react-router/dist/development/index.mjs";

import { fetchTrending, type TrendingItem } from "../../../web/lib/xiaohongshu-api";
import { LibraryPage } from "../../../web/ops/library/library-page";
import { LibraryTable, type RowActions } from "../../../web/ops/library/library-table";
import { cn } from "../../../web/ui/cn";
import { compactCount } from "../../../web/lib/compact-count";
import { publishDate } from "../../../web/domain/scores";
import { MainContextProvider, type MainContextValue } from "../../../web/domain/main-context";
import { answerFetch } from "../../support/answered-fetch";
import { AppFrame } from "../../support/app-frame";
import { settle, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { libraryAnswer } from "./fixtures";
import "./styles.css";

type Variant = "page" | "floor" | "rows";

export interface Change {
  group: "排序" | "时间" | "类型";
  label: string;
}

// Every choice of the toolbar once, ending where the page starts (likes, 30 days, every type).
const CHANGES: Change[] = [
  { group: "排序", label: "收藏最多" },
  { group: "排序", label: "评论最多" },
  { group: "排序", label: "最新发布" },
  { group: "排序", label: "点赞最多" },
  { group: "时间", label: "7d" },
  { group: "时间", label: "90d" },
  { group: "时间", label: "all" },
  { group: "时间", label: "30d" },
  { group: "类型", label: "图文" },
  { group: "类型", label: "视频" },
  { group: "类型", label: "全部" },
];

declare global {
  interface Window {
    __bench: {
      prepare: (options: { variant: Variant; notes: number }) => Promise<void>;
      mount: () => Promise<Timing & { rows: number }>;
      change: () => Promise<{ changes: (Timing & { change: string })[] }>;
    };
  }
}

const root = createRoot(document.getElementById("root")!);

const setAnswers = answerFetch();

// ----- the floor: the same library, a bare filter and sort, ten plain rows with the texts the
// page's rows show

const DAY = 86_400_000;
const SORT_OF: Record<string, keyof TrendingItem | "time"> = { 点赞最多: "likes", 收藏最多: "collects", 评论最多: "comments", 最新发布: "time" };
const DAYS_OF: Record<string, number> = { "7d": 7, "30d": 30, "90d": 90, all: Infinity };
const TYPE_OF: Record<string, string> = { 全部: "all", 图文: "image", 视频: "video" };
const inMs = (time: number) => (time > 1e12 ? time : time * 1000);
const timeOf = (note: TrendingItem) => inMs(note.publishedAt || note.createdAt);

function bareRows(notes: TrendingItem[], state: { sort: string; range: string; type: string }, now: number): TrendingItem[] {
  const since = now - DAYS_OF[state.range]! * DAY;
  const type = TYPE_OF[state.type];
  const key = SORT_OF[state.sort]!;
  const value = (note: TrendingItem) => (key === "time" ? timeOf(note) : (note[key] as number));
  return notes.filter((note) => (type === "all" || note.type === type) && timeOf(note) >= since).sort((a, b) => value(b) - value(a));
}

const NOTHING = () => {};
const NO_ACTIONS: RowActions = { onOpen: NOTHING, onToggle: NOTHING, onAuthor: NOTHING, onEnrich: NOTHING, onReplicate: NOTHING, onAddToDraft: NOTHING, onDelete: NOTHING };
const NONE: ReadonlySet<string> = new Set();

function Floor({ pageRows }: { pageRows: boolean }) {
  const [notes, setNotes] = useState<TrendingItem[]>([]);
  const [state, setState] = useState({ sort: "点赞最多", range: "30d", type: "全部" });
  useEffect(() => {
    void fetchTrending(1, 2000, undefined, undefined, false, false, true).then((page) => setNotes(page.items));
  }, []);
  const rows = useMemo(() => bareRows(notes, state, Date.now()).slice(0, 10), [notes, state]);
  const pick = (change: Change) =>
    setState((now) => ({ ...now, [change.group === "排序" ? "sort" : change.group === "时间" ? "range" : "type"]: change.label }));
  return (
    <div className="h-full overflow-y-auto p-5" data-state={`${state.sort}|${state.range}|${state.type}`}>
      {CHANGES.map((change) => (
        <button key={change.label} type="button" data-change={change.label} onClick={() => pick(change)}>
          {change.label}
        </button>
      ))}
      {pageRows ? (
        <LibraryTable rows={rows} live={[]} selected={NONE} enriching={NONE} highlightedNoteId={null} agentsReady={false} allSelected={false} onToggleAll={NOTHING} actions={NO_ACTIONS} empty={null} />
      ) : (
        <div data-floor>
          {rows.map((note) => (
            <div key={note.id} className="flex gap-3 border-b py-2 text-sm">
              <span className="w-64 truncate">{note.title}</span>
              {note.tags.slice(0, 3).map((tag, index) => (
                <span key={index}>{tag}</span>
              ))}
              {note.tags.length > 3 && <span>+{note.tags.length - 3}</span>}
              <span>{note.author}</span>
              <span>{compactCount(note.likes)}</span>
              <span>{compactCount(note.collects)}</span>
              <span>{compactCount(note.comments)}</span>
              <span>{publishDate(timeOf(note))}</span>
              <span>{publishDate(inMs(note.createdAt))}</span>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

// ----- the page where the operations area puts it

const NO_AGENTS: MainContextValue["agents"] = [];
const CONTEXT = {
  agents: NO_AGENTS,
  agentsMap: {},
  createImage: async () => ({}),
  setCurrentImageId: () => {},
  setPendingNoteRef: () => {},
} as unknown as MainContextValue;

function Area({ variant }: { variant: Variant }) {
  return (
    <AppFrame>
      {variant === "page" ? (
        <MainContextProvider value={CONTEXT}>
          <MemoryRouter initialEntries={["/ops/library"]}>
            <Routes>
              <Route path="/ops/library" element={<LibraryPage />} />
            </Routes>
          </MemoryRouter>
        </MainContextProvider>
      ) : (
        <Floor pageRows={variant === "rows"} />
      )}
    </AppFrame>
  );
}

// The text sizes and weights the pages of the operations area set. A font is found once per size
// and weight; warmFonts finds them for one size only, so a variant would still pay on the clock for
// finding those of every other size it sets (in the app, the pages opened before found them).
// Both variants are warmed alike.
const TYPE_SIZES = ["text-[9px]", "text-[10px]", "text-[11px]", "text-xs", "text-sm", "text-base", "text-xl"];
const TYPE_WEIGHTS = ["font-normal", "font-medium", "font-semibold"];

async function warmTypeScale(text: string) {
  flushSync(() =>
    root.render(
      <div className="bg-background">
        {TYPE_SIZES.flatMap((size) => TYPE_WEIGHTS.map((weight) => <p key={`${size} ${weight}`} className={`${size} ${weight} tabular-nums`}>{text}</p>))}
      </div>,
    ),
  );
  await settle(3);
  flushSync(() => root.render(null));
  await settle(2);
}

const PAGE_ROWS = "table[aria-label='爆款笔记'] tbody tr[aria-selected]";
let prepared: Variant | null = null;

const rowsShown = (variant: Variant) => document.querySelectorAll(variant === "floor" ? "[data-floor] > div" : PAGE_ROWS).length;

function button(variant: Variant, change: Change): HTMLElement {
  if (variant !== "page") return document.querySelector(`[data-change='${change.label}']`)!;
  const group = document.querySelector(`[role=toolbar] [role=group][aria-label='${change.group}']`)!;
  return [...group.querySelectorAll("button")].find((item) => item.textContent === change.label)!;
}

// Whatever fades for a moment after a click (a button's colours, say): the next change waits for
// the fades to end, as the next click of a person would, so that it is not timed while the last
// change's fades still restyle and repaint each frame; the fades a change starts stay on its clock.
const fadesDone = () =>
  Promise.all(
    document
      .getAnimations()
      .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
      .map((animation) => animation.finished.catch(() => undefined)),
  );

function changed(variant: Variant, change: Change): boolean {
  if (variant === "page") return button(variant, change).getAttribute("aria-pressed") === "true";
  return ((document.querySelector("[data-state]") as HTMLElement).dataset.state ?? "").split("|").includes(change.label);
}

window.__bench = {
  prepare: async ({ variant, notes }) => {
    const library = libraryAnswer(notes, Date.now());
    setAnswers([[/\/v1\/cached\/trending(\?|$)/, JSON.stringify(library)]]);
    prepared = variant;
    // The class merger builds its tables on first use; a page opened a second time finds them built.
    cn("px-2", "px-3");
    const texts = library.data.items.slice(0, 40).map((row) => `${row.title} ${row.author_name} ${row.tags.replaceAll(",", " ")} 爆款库 点赞最多 收藏最多 搜索采集 筛选 博主`);
    await warmFonts(root, texts);
    await warmTypeScale(`${texts.slice(0, 4).join(" ")} 0123456789 2026-01-31 1.2万 Operations · Viral Library`);
  },
  mount: async () => {
    const variant = prepared;
    if (!variant) throw new Error("nothing prepared");
    const { started: _, ...timing } = await timeToPaint(() => flushSync(() => root.render(<Area variant={variant} />)), () => rowsShown(variant) === 10, { what: "ten rows" });
    await settle();
    return { ...timing, rows: rowsShown(variant) };
  },
  change: async () => {
    const variant = prepared;
    if (!variant) throw new Error("nothing mounted");
    const changes: (Timing & { change: string })[] = [];
    for (const change of CHANGES) {
      const { started: _, ...timing } = await timeToPaint(() => button(variant, change).click(), () => changed(variant, change), {
        observe: { subtree: true, childList: true, attributes: true, characterData: true },
        checkAtOnce: true,
        what: `the rows after ${change.label}`,
      });
      if (rowsShown(variant) === 0) throw new Error(`no rows after ${change.label}`);
      changes.push({ ...timing, change: change.label });
      await fadesDone();
      await settle(2);
    }
    return { changes };
  },
};
