// Long lists scrolled in the app itself: the web view the app ships (WebKitGTK, driven through
// WebKitWebDriver), signed in against the stand-ins, the data service stand-in holding the drafts.
// Beside the Chromium benchmarks of the same pages, this is what a person sees: how often the
// view is drawn while a list scrolls. Run through run.sh, which gives the display, the session
// bus and the loopback.
//
// For each page, in rounds that alternate many drafts and the floor (the same page with 10):
//   pending drafts (/ops/drafts): the pending list's scroll area (the page's own when the list is
//     drawn plainly) scrolled by --step px once per frame, back and forth, for --frames frames;
//   the drafts tab (/create/drafts): its scroll area the same way.
// Each frame's figure is the time from one animation frame to the next (16.7 ms when every frame
// is drawn); printed are the medians over the rounds of each load's p95 and median, beside the
// same frames of the same load with the list at rest (the floor: a view drawn at the display's
// pace) and beside the page with 10 drafts (whose figures share whatever every card costs).
// Not a test: it runs by hand (see README.md), never in CI.
import { readFile } from "node:fs/promises";

import { scrollStep } from "../support/back-and-forth.mjs";
import { median, parseOptions, percentile } from "../support/bench-page.mjs";
import { draftRows } from "../pending-drafts/fixtures.mjs";
import { MAIN_WINDOW_TITLE, startAppSession } from "../../tests/e2e/support/app.mjs";
import { waitForViewable } from "../../tests/e2e/support/desktop.mjs";
import { eventually, Scope } from "../../tests/e2e/support/processes.mjs";
import { openSignedIn } from "../../tests/e2e/support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "../../tests/e2e/support/stand-in-sandbox.mjs";

const TARGET = 2;
const FLOOR_DRAFTS = 10;
const OPTIONS = { rounds: 3, frames: 120, step: 120, drafts: 2000 };
const USAGE = "[--rounds N] [--frames N] [--step PX] [--drafts N]";

const PAGES = [
  {
    name: "pending drafts",
    path: "/ops/drafts",
    shown: '[aria-label="待发布草稿"] > li',
    // The list's own scroll area when it windows, else the page's.
    scroller: `document.querySelector('[data-testid="pending-scroll"]') ?? document.querySelector('[data-slot="scroll-area"]')`,
  },
  {
    name: "drafts tab",
    path: "/create/drafts",
    shown: '[aria-label="草稿卡片"] > *',
    scroller: `document.querySelector('[aria-label="草稿卡片"]').closest('.overflow-y-auto')`,
  },
];

// Scrolls once per animation frame and answers the times between frames.
const SCROLL = `
  const [frames, step, done] = arguments;
  ${scrollStep}
  const area = SCROLLER;
  let direction = 1;
  const gaps = [];
  let last = performance.now();
  const next = () => {
    const now = performance.now();
    gaps.push(now - last);
    last = now;
    if (gaps.length > frames) return done(gaps.slice(1));
    direction = scrollStep(area, direction, step);
    requestAnimationFrame(next);
  };
  requestAnimationFrame(() => { last = performance.now(); requestAnimationFrame(next); });`;

async function measure(session, page, options) {
  await session.execute(`location.assign(arguments[0]);`, [page.path]);
  await eventually(`${page.name} drawn`, () => session.execute(`return document.querySelectorAll(arguments[0]).length > 0;`, [page.shown]), 30_000);
  // The pictures in view arrive before the clock starts.
  await eventually(`${page.name} pictures`, () => session.execute(`return [...document.images].every((image) => image.complete);`), 30_000);
  const frames = (step) => session.executeAsync(SCROLL.replace("SCROLLER", page.scroller), [options.frames, step]);
  // The floor of this load: the same frames with the list at rest.
  const rest = await frames(0);
  const gaps = await frames(options.step);
  return { p95: percentile(gaps, 95), median: median(gaps), restP95: percentile(rest, 95) };
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  const drafts = { many: draftRows(options.drafts), few: draftRows(FLOOR_DRAFTS) };
  const scope = new Scope();
  try {
    const { cloud, sandbox, infoFile } = await startStandIns(scope);
    const { session } = await startAppSession(scope, sandbox);
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await eventually("the data service's control port", () => readFile(infoFile, "utf8").then(JSON.parse, () => null), 30_000);
    await dataServiceControl(infoFile, "/__fake/reset", { fixture: { drafts: drafts.few } });
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), PAGES[0].path, PAGES[0].shown);
    const results = Object.fromEntries(PAGES.map((page) => [page.name, { many: [], few: [] }]));
    for (let round = 0; round < options.rounds; ++round) {
      for (const variant of round % 2 === 0 ? ["many", "few"] : ["few", "many"]) {
        await dataServiceControl(infoFile, "/__fake/reset", { fixture: { drafts: drafts[variant] } });
        for (const page of PAGES) {
          const figure = await measure(session, page, options);
          results[page.name][variant].push(figure);
          process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(4)} ${page.name}: p95 ${figure.p95.toFixed(1)} ms, median ${figure.median.toFixed(1)} ms\n`);
        }
      }
    }
    const version = await session.execute(`return navigator.userAgent;`);
    console.log(`\nthe app's web view (${version}), 1280 x 800, ${options.frames} frames of ${options.step} px, medians of ${options.rounds} rounds`);
    console.log(`${"".padEnd(46)}${["p95", "median"].map((key) => key.padStart(10)).join("")}`);
    for (const page of PAGES) {
      const of = (variant, key) => median(results[page.name][variant].map((figure) => figure[key]));
      for (const [variant, title] of [["many", `${options.drafts} drafts`], ["few", `${FLOOR_DRAFTS} drafts`]]) {
        console.log(`${`${page.name}, ${title}`.padEnd(46)}${["p95", "median"].map((key) => `${of(variant, key).toFixed(1).padStart(7)} ms`).join("")}`);
      }
      console.log(`${`${page.name}, floor: at rest`.padEnd(46)}${`${of("many", "restP95").toFixed(1).padStart(7)} ms`}`);
      const ratio = of("many", "p95") / of("many", "restP95");
      console.log(`${page.name}: scroll frame p95, ${options.drafts} drafts / at rest = ${ratio.toFixed(2)}x, target <= ${TARGET}x ${ratio <= TARGET ? "met" : "MISSED"}`);
      console.log(`${page.name}: scroll frame p95, ${options.drafts} drafts / ${FLOOR_DRAFTS} drafts = ${(of("many", "p95") / of("few", "p95")).toFixed(2)}x`);
    }
  } finally {
    await scope.dispose();
  }
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
