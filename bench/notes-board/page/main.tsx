// The notes board benchmark's page. window.__bench runs one measurement per page load:
//   prepare({ variant, notes, radar }): the services' answers made before the clock starts (the
//     own account with `notes` notes, the library analysis, `radar` library notes, 12 benchmark
//     bloggers), answered by this page's fetch; the chart code loaded and fonts warmed.
//   mount(): the variant mounted to the first frame painted with everything settled: every row,
//     the radar, the benchmark cards and both charts drawn. "board" is MyNotesTab; "floor" asks the
//     same clients for the same data and shows the same rows as plain lines beside the two charts.
//   sort({ steps }): then `steps` column sorts of the own notes (likes, collects, likes, ...), each
//     from the click to the frame painted with the new order. The floor sorts with the same
//     function and re-renders its plain lines.
import { useEffect, useMemo, useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
// Only React is aliased for pages outside web/; this is the file the page's own imports of
// "react-router" resolve to in a browser build, so both share one router.
import { MemoryRouter, Outlet, Route, Routes } from "../../../web/node_modules/react-router/dist/development/index.mjs";
import * as echarts from "../../../web/node_modules/echarts/core.js";

import { fetchTrending, fetchTrendingAnalytics, fetchUserProfile, type BloggerProfileData, type TrendingAnalytics, type TrendingItem } from "../../../web/lib/xiaohongshu-api";
import { LibraryCharts } from "../../../web/dashboard/notes/library-charts";
import { MyNotesTab } from "../../../web/dashboard/notes/my-notes-tab";
import { profileRows, topNoteRows, type TableNote } from "../../../web/dashboard/notes/note-rows";
import { radarNotes } from "../../../web/dashboard/notes/hot-radar";
import { collectDensity, commentDensity, fanRate, formatCount, formatPercent, noteCes, publishDate, sortNotes, type NoteSort } from "../../../web/domain/scores";
import { answerFetch } from "../../support/answered-fetch";
import { AppFrame } from "../../support/app-frame";
import { settle, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { analysisAnswer, benchmarkAnswers, ME, profileAnswer, radarAnswer } from "./fixtures";
import "./styles.css";

type Variant = "board" | "floor";

declare global {
  interface Window {
    __bench: {
      prepare: (options: { variant: Variant; notes: number; radar: number }) => Promise<void>;
      mount: () => Promise<Timing & { rows: number }>;
      sort: (options: { steps: number }) => Promise<{ sorts: Timing[] }>;
    };
  }
}

const root = createRoot(document.getElementById("root")!);

// The answers by path, made once before anything is timed.
const setAnswers = answerFetch();

// Each chart counts once it has drawn; the count sits on <body> so that the paint timing sees it.
const drawn = new WeakSet<object>();
function watchCharts(): number {
  const boxes = [...document.querySelectorAll("[_echarts_instance_]")];
  for (const box of boxes) {
    const chart = echarts.getInstanceByDom(box as HTMLElement);
    if (!chart || (chart as unknown as { __watched?: boolean }).__watched) continue;
    (chart as unknown as { __watched?: boolean }).__watched = true;
    chart.on("rendered", () => {
      if (drawn.has(chart)) return;
      drawn.add(chart);
      document.body.dataset.chartsDrawn = String(Number(document.body.dataset.chartsDrawn ?? 0) + 1);
    });
  }
  return Number(document.body.dataset.chartsDrawn ?? 0);
}

const LIKES_FIRST: NoteSort = { field: "likes", order: "desc" };
const COLLECTS_FIRST: NoteSort = { field: "collects", order: "desc" };

function PlainLine({ note }: { note: TableNote }) {
  return (
    <div className="flex gap-3 border-b py-2 text-xs">
      <span className="w-48 truncate">{note.title || "无标题"}</span>
      <span>{formatCount(noteCes(note))}</span>
      <span>{formatCount(note.likes)}</span>
      <span>{formatCount(note.collects)}</span>
      <span>{formatCount(note.comments)}</span>
      <span>{note.shares > 0 ? formatCount(note.shares) : "—"}</span>
      <span>{note.fans > 0 ? formatPercent(fanRate(note.likes, note.collects, note.comments, note.fans)) : "—"}</span>
      <span>{note.likes > 0 ? formatPercent(commentDensity(note.comments, note.likes)) : "—"}</span>
      <span>{note.likes > 0 ? formatPercent(collectDensity(note.collects, note.likes)) : "—"}</span>
      <span>{publishDate(note.publishedAt)}</span>
    </div>
  );
}

// The floor: the same data through the same clients, the same rows as plain lines, the two charts.
function Floor() {
  const [profile, setProfile] = useState<BloggerProfileData | null>(null);
  const [analysis, setAnalysis] = useState<TrendingAnalytics | null>(null);
  const [radar, setRadar] = useState<TrendingItem[]>([]);
  const [sort, setSort] = useState<NoteSort>({ field: "ces", order: "desc" });
  useEffect(() => {
    void fetchUserProfile(ME, { source: "dom", enrich: true, enrichLimit: 10 }).then((answer) => answer.success && setProfile(answer.data));
    void fetchTrendingAnalytics().then((answer) => answer.success && setAnalysis(answer.data));
    void fetchTrending(1, 200, undefined, undefined, undefined, false).then((page) => setRadar(page.items));
  }, []);
  const own = useMemo(() => (profile ? profileRows(profile, {}) : []), [profile]);
  const sorted = useMemo(() => sortNotes(own, sort), [own, sort]);
  const top = useMemo(() => topNoteRows(analysis?.top_notes ?? [], {}).slice(0, 20), [analysis]);
  return (
    <div className="h-full overflow-y-auto p-5">
      <button type="button" data-plain-sort onClick={() => setSort((now) => (now.field === "likes" ? COLLECTS_FIRST : LIKES_FIRST))}>
        sort
      </button>
      <div data-own data-sorted={sort.field}>
        {sorted.map((note) => (
          <PlainLine key={note.key} note={note} />
        ))}
      </div>
      {analysis && <LibraryCharts analysis={analysis} />}
      <div data-top>
        {top.map((note) => (
          <PlainLine key={note.key} note={note} />
        ))}
      </div>
      <div data-radar>
        {radarNotes(radar).map((note) => (
          <div key={note.id}>{note.title}</div>
        ))}
      </div>
    </div>
  );
}

const OUTLET = { agents: [] };

function Area({ variant }: { variant: Variant }) {
  return (
    <AppFrame scrolls>
      {variant === "board" ? (
        <MemoryRouter initialEntries={["/dashboard/notes"]}>
          <Routes>
            <Route path="/dashboard" element={<Outlet context={OUTLET} />}>
              <Route path="notes" element={<MyNotesTab />} />
            </Route>
          </Routes>
        </MemoryRouter>
      ) : (
        <Floor />
      )}
    </AppFrame>
  );
}

let prepared: Variant | null = null;
let mounted: Variant | null = null;
let expected = { own: 0, top: 0, radar: 0 };

const countOf = (selector: string) => document.querySelectorAll(selector).length;

function settled(variant: Variant): boolean {
  if (watchCharts() < 2) return false;
  if (variant === "board") {
    return (
      countOf("[role=table][aria-label='我的笔记'] [data-rows] > [role=row]") === expected.own &&
      countOf("[role=table][aria-label='互动 TOP 20'] [data-rows] > [role=row]") === expected.top &&
      countOf("ul[aria-label='爆款笔记'] > li") === expected.radar &&
      countOf("ul[aria-label='对标博主卡片'] > li") === 8
    );
  }
  return countOf("[data-own] > div") === expected.own && countOf("[data-top] > div") === expected.top && countOf("[data-radar] > div") === expected.radar;
}

window.__bench = {
  prepare: async ({ variant, notes, radar }) => {
    const profile = profileAnswer(notes);
    const analysis = analysisAnswer();
    const library = radarAnswer(radar);
    const benchmarks = benchmarkAnswers();
    setAnswers([
      [/\/api\/my-accounts\/active$/, JSON.stringify({ active: { userId: ME, nickname: "我的小店", redId: "95000001" } })],
      [/\/api\/my-accounts$/, JSON.stringify({ accounts: [{ userId: ME, nickname: "我的小店", redId: "95000001" }] })],
      [/\/api\/benchmarks\/bloggers$/, JSON.stringify(benchmarks.bloggers)],
      [/\/v1\/user\/profile\?/, JSON.stringify(profile)],
      [/\/v1\/user\/queried-list/, JSON.stringify(benchmarks.queried)],
      [/\/v1\/cached\/trending\/analytics/, JSON.stringify(analysis)],
      [/\/v1\/cached\/trending\?/, JSON.stringify(library)],
    ]);
    const hot = radarNotes(library.data.items.map((row) => ({ likes: row.like_count, collects: row.collect_count, comments: row.comment_count, shareCount: row.share_count }) as TrendingItem));
    expected = { own: notes, top: Math.min(20, analysis.data.top_notes.length), radar: hot.length };
    prepared = variant;
    await import("../../../web/dashboard/notes/library-charts");
    await warmFonts(root, profile.data.feeds.slice(0, 40).map((feed) => `${feed.title} 我的账号笔记复盘 赛道爆款库分析 近期爆款雷达 对标博主 发送给智能体`));
  },
  mount: async () => {
    const variant = prepared;
    if (!variant) throw new Error("nothing prepared");
    mounted = variant;
    delete document.body.dataset.chartsDrawn;
    const { started: _, ...timing } = await timeToPaint(() => flushSync(() => root.render(<Area variant={variant} />)), () => settled(variant), {
      observe: { subtree: true, childList: true, attributes: true, attributeFilter: ["data-charts-drawn"] },
      what: "the settled board",
    });
    await settle();
    return { ...timing, rows: expected.own };
  },
  sort: async ({ steps }) => {
    const variant = mounted;
    if (!variant) throw new Error("nothing mounted");
    const sorts: Timing[] = [];
    for (let i = 0; i < steps; ++i) {
      const field = i % 2 === 0 ? "likes" : "collects";
      const label = field === "likes" ? "赞" : "藏";
      const header = () => [...document.querySelectorAll("[role=table][aria-label='我的笔记'] [role=columnheader]")].find((cell) => cell.textContent === label) as HTMLElement;
      const { started: _, ...timing } = await timeToPaint(
        () => (variant === "board" ? header().querySelector("button")!.click() : (document.querySelector("[data-plain-sort]") as HTMLElement).click()),
        () => (variant === "board" ? header().getAttribute("aria-sort") === "descending" : (document.querySelector("[data-own]") as HTMLElement).dataset.sorted === field),
        { observe: { subtree: true, childList: true, attributes: true }, checkAtOnce: true, what: `the notes sorted by ${field}` },
      );
      sorts.push(timing);
      await settle(2);
    }
    return { sorts };
  },
};
