// The blogger detail benchmark's page. window.__bench runs one measurement per page load:
//   prepare({ variant, notes }): the services' answers made before the clock starts (one blogger
//     with `notes` enriched notes and 12 weekly like snapshots each, account snapshots, CES rows,
//     keyword links and a stored AI profile), answered by this page's fetch; fonts warmed.
//   mount(): the variant mounted to the first frame painted with everything in place. "detail" is
//     BloggerDetail at /dashboard/bloggers/:userId with every note's row, its like trend and both
//     growth charts drawn; "floor" asks the same clients for the profile and the note snapshots and
//     shows a plain list of the rows, each with a bare 48 × 18 svg line.
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
// Only React is aliased for pages outside web/; this is the file the page's own imports of
// "react-router" resolve to in a browser build, so both share one router.
import { MemoryRouter, Outlet, Route, Routes } from "../../../web/node_modules/react-router/dist/development/index.mjs";

import { fetchFeedSnapshotsBulk, fetchUserProfile, type BloggerProfileData, type FeedSnapshots } from "../../../web/lib/xiaohongshu-api";
import { BloggerDetail } from "../../../web/dashboard/bloggers/detail/blogger-detail";
import { sparklinePoints } from "../../../web/dashboard/bloggers/sparkline";
import { answerFetch } from "../../support/answered-fetch";
import { AppFrame } from "../../support/app-frame";
import { settle, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { BLOGGER, detailAnswers, WEEKS } from "./fixtures";
import "./styles.css";

type Variant = "detail" | "floor";

declare global {
  interface Window {
    __bench: {
      prepare: (options: { variant: Variant; notes: number }) => Promise<void>;
      mount: () => Promise<Timing & { rows: number }>;
    };
  }
}

const root = createRoot(document.getElementById("root")!);

// The answers by path, made once before anything is timed.
const setAnswers = answerFetch();

const likesOf = (rows: FeedSnapshots[string] | undefined) => (rows ?? []).map((row) => Number(row.like_count) || 0);

// The floor: the same profile and note snapshots through the same clients, a plain row per note.
function Floor() {
  const [profile, setProfile] = useState<BloggerProfileData | null>(null);
  const [snapshots, setSnapshots] = useState<FeedSnapshots>({});
  useEffect(() => {
    void fetchUserProfile(BLOGGER, { cacheOnly: true }).then((answer) => answer.success && setProfile(answer.data));
    void fetchFeedSnapshotsBulk(BLOGGER, WEEKS).then((answer) => setSnapshots(answer.data));
  }, []);
  const feeds = profile?.feeds ?? [];
  return (
    <ul data-floor className="h-full overflow-y-auto p-5">
      {feeds.map((feed) => (
        <li key={feed.id} className="flex items-center gap-3 border-b py-1.5 text-sm">
          <span className="min-w-0 flex-1 truncate">{feed.title}</span>
          <span className="text-xs">
            赞 {feed.likes} · 藏 {feed.collects} · 评 {feed.comments} · 转 {feed.shares}
          </span>
          <svg width={48} height={18} viewBox="0 0 48 18">
            <polyline points={sparklinePoints(likesOf(snapshots[feed.id!]), 48, 18)} fill="none" stroke="currentColor" />
          </svg>
        </li>
      ))}
    </ul>
  );
}

function Area({ variant }: { variant: Variant }) {
  return (
    <AppFrame>
      {variant === "detail" ? (
        <MemoryRouter initialEntries={[`/dashboard/bloggers/${BLOGGER}`]}>
          <Routes>
            <Route path="/dashboard" element={<Outlet context={{ agents: [] }} />}>
              <Route path="bloggers/:userId" element={<BloggerDetail />} />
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
let expected = 0;

const countOf = (selector: string) => document.querySelectorAll(selector).length;

function settled(variant: Variant): boolean {
  if (variant === "floor") return countOf("[data-floor] polyline[points*=',']") === expected;
  return (
    countOf("ul[aria-label='已补全笔记'] > li svg[width='48'] polyline") === expected &&
    countOf("ul[aria-label='作品矩阵'] > li") > 0 &&
    countOf("figure[aria-label='粉丝趋势'] polyline, figure[aria-label='互动趋势'] polyline") === 2
  );
}

window.__bench = {
  prepare: async ({ variant, notes }) => {
    const data = detailAnswers(notes);
    setAnswers([
      [/\/v1\/user\/profile\?/, JSON.stringify(data.profile)],
      [/\/v1\/user\/[^/]+\/snapshots/, JSON.stringify(data.snapshots)],
      [/\/v1\/user\/[^/]+\/feed-snapshots/, JSON.stringify(data.feedSnapshots)],
      [/\/v1\/notes\/ces\?/, JSON.stringify(data.ces)],
      [/\/v1\/blogger-keyword-map\/by-blogger/, JSON.stringify(data.keywords)],
      [/\/v1\/blogger-profile\//, JSON.stringify(data.stored)],
    ]);
    expected = notes;
    prepared = variant;
    await warmFonts(root, data.profile.data.feeds.slice(0, 40).map((feed) => `${feed.title} 概况快照 内容概览 作品矩阵 数据源 选题策略 标题公式 视觉风格 增长趋势`));
  },
  mount: async () => {
    const variant = prepared;
    if (!variant) throw new Error("nothing prepared");
    const { started: _, ...timing } = await timeToPaint(() => flushSync(() => root.render(<Area variant={variant} />)), () => settled(variant), {
      observe: { subtree: true, childList: true, attributes: true },
      what: `the settled ${variant}`,
    });
    await settle();
    return { ...timing, rows: expected };
  },
};
