// The pending-drafts benchmark in Debian's Chromium, headless, with the browser tests' launch
// flags and a fresh profile. Builds the page in page/, starts the data service stand-in on its
// port (18060, the page knows no other) and measures `/ops/drafts`'s page with many drafts beside
// the same page with 10 drafts (the floor), in rounds that alternate the two, one page load each:
//   mount: the page rendered (its drafts asked for and answered) to the first frame painted with
//     the pending cards;
//   scroll: the pending list scrolled once per frame, the p95 of the frames' times from the
//     scroll to the frame painted.
// Prints medians over the rounds beside the floor and the ratios with the target.
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion as versionOf, median, onBenchPage, parseOptions, percentile, withBenchPage } from "../support/bench-page.mjs";
import { clickFrames, printClickFrames, traceCall } from "../support/frame-trace.mjs";
import { draftRows } from "./fixtures.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const STAND_IN = path.join(repo, "tests", "fakes", "bridge-stand-in.js");
const { startFakeXiaohongshuService } = createRequire(import.meta.url)("../../tests/fakes/xiaohongshu-service.cjs");

const TARGET = 2;
const FLOOR_DRAFTS = 10;

const OPTIONS = { rounds: 5, drafts: 2000, frames: 120, step: 120, trace: false, json: null };
const USAGE = "[--rounds N] [--drafts N] [--frames N] [--step PX] [--trace] [--json file]";
// With --trace: the frames printed apart, the slowest twentieth of them (what the p95 is made of).
const SLOW_SHARE = 0.05;

const pendingOf = (rows) => rows.filter((row) => row.status !== "published").length;

async function measureOnce(context, origin, service, rows, options) {
  await service.control.reset({ drafts: rows });
  return onBenchPage(context, origin, async (page) => {
    await page.evaluate(() => window.__bench.warm());
    const mount = await page.evaluate(() => window.__bench.mount());
    // The pictures in view load and the cards settle before scrolling.
    await page.waitForTimeout(300);
    const argument = { frames: options.frames, step: options.step };
    if (options.trace) return { frames: clickFrames(await traceCall(page, "scroll", argument), "scroll") };
    const scroll = await page.evaluate((given) => window.__bench.scroll(given), argument);
    return { version: await versionOf(page), mount, scroll: { ...scroll, p95Ms: percentile(scroll.frameMs, 95) } };
  });
}

function report(results, options, version, counts) {
  const of = (variant, pick) => median(results[variant].map(pick));
  const line = (title, values) => console.log(`${title.padEnd(46)}${values.map((value) => `${value.toFixed(1).padStart(7)} ms`).join("")}`);
  const ratio = (title, figure, floor) => {
    const value = figure / floor;
    console.log(`${title} = ${value.toFixed(2)}x, target <= ${TARGET}x ${value <= TARGET ? "met" : "MISSED"}`);
  };
  const many = `${options.drafts} drafts (${counts.many} pending, virtual list)`;
  const few = `floor: ${FLOOR_DRAFTS} drafts (${counts.few} pending, plain)`;

  console.log(`\n/ops/drafts, Chromium ${version} headless, 1280 x 800`);
  console.log(`\nmount (render, the drafts asked for and answered, to the first frame painted with the cards), median of ${options.rounds} rounds`);
  console.log(`${"".padEnd(46)}${["commit", "layout", "paint"].map((key) => key.padStart(10)).join("")}`);
  for (const [title, variant] of [[many, "many"], [few, "few"]]) {
    line(title, ["commitMs", "layoutMs", "paintMs"].map((key) => of(variant, (result) => result.mount[key])));
  }
  console.log(`cards in the page after mounting: ${of("many", (result) => result.mount.cards)} of ${counts.many}; ${of("few", (result) => result.mount.cards)} of ${counts.few}`);
  ratio("mount, many / floor", of("many", (result) => result.mount.paintMs), of("few", (result) => result.mount.paintMs));

  console.log(`\nscroll (${options.frames} frames of ${options.step} px, each from the scroll to the frame painted), median of the rounds' p95 and of their medians`);
  console.log(`${"".padEnd(46)}${["p95", "median", "worst"].map((key) => key.padStart(10)).join("")}`);
  for (const [title, variant] of [[many, "many"], [few, "few"]]) {
    line(title, [
      of(variant, (result) => result.scroll.p95Ms),
      of(variant, (result) => median(result.scroll.frameMs)),
      of(variant, (result) => Math.max(...result.scroll.frameMs)),
    ]);
  }
  console.log(`cards in the page after scrolling: ${of("many", (result) => result.scroll.cards)} of ${counts.many}`);
  ratio("scroll frame p95, many / floor", of("many", (result) => result.scroll.p95Ms), of("few", (result) => result.scroll.p95Ms));
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  const rows = { many: draftRows(options.drafts), few: draftRows(FLOOR_DRAFTS) };
  const counts = { many: pendingOf(rows.many), few: pendingOf(rows.few) };
  const service = await startFakeXiaohongshuService({ port: 18060 });
  try {
    await withBenchPage(path.join(here, "page"), { name: "pending-drafts" }, async ({ context, origin }) => {
      // The bridge stand-in makes the page take its desktop paths, the data service's address among them.
      await context.addInitScript({ path: STAND_IN });
      if (options.trace) {
        for (let round = 0; round < options.rounds; ++round) {
          for (const variant of round % 2 === 0 ? ["many", "few"] : ["few", "many"]) {
            const { frames } = await measureOnce(context, origin, service, rows[variant], options);
            const slow = [...frames].sort((a, b) => b.frameMs - a.frameMs).slice(0, Math.max(1, Math.round(frames.length * SLOW_SHARE)));
            printClickFrames(`${variant}: every scroll frame`, frames, "scroll");
            printClickFrames(`${variant}: the slowest ${slow.length}`, slow, "scroll");
          }
        }
        return;
      }
      const results = { many: [], few: [] };
      let version = "";
      for (let round = 0; round < options.rounds; ++round) {
        for (const variant of round % 2 === 0 ? ["many", "few"] : ["few", "many"]) {
          const result = await measureOnce(context, origin, service, rows[variant], options);
          version ||= result.version;
          results[variant].push(result);
          process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(4)} mount ${result.mount.paintMs.toFixed(1)} ms, scroll p95 ${result.scroll.p95Ms.toFixed(1)} ms\n`);
        }
      }
      report(results, options, version, counts);
      if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
    });
  } finally {
    await service.close();
  }
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
