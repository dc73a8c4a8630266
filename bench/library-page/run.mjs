// The library page benchmark in Debian's Chromium, headless, with the browser tests' launch flags
// and a fresh profile. Builds the page in page/ and, for each library size, in rounds that
// alternate the page and its floor (one page load each), mounts /ops/library until its ten rows
// are painted, then makes every sort, time and type choice in turn:
//   page: LibraryPage;
//   floor: the same library asked for through the same client, filtered and sorted by a bare
//     function, ten plain rows.
//   rows: the floor's bare filter with the page's own table of rows (printed apart, no target:
//     what the rest of the page costs, and what the look of the rows costs).
// Prints the medians, the ratios against the target (≤ 1.2×) and how the page's times grow from
// the smallest library to the largest beside the growth of the rows.
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { alternatingRounds, browserVersion as versionOf, median, onBenchPage, parseOptions, percentile, printGroups, withBenchPage } from "../support/bench-page.mjs";
import { profileCall } from "../messages/cpu-profile.mjs";
import { clickFrames, printClickFrames, traceCall } from "../support/frame-trace.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const TARGET = 1.2;
const VARIANTS = ["page", "floor", "rows"];
const MOUNT_TITLES = { page: "LibraryPage", floor: "floor: bare filter + ten plain rows", rows: "bare filter + the page's ten rows" };
const CHANGE_TITLES = { page: "LibraryPage", floor: "floor: bare filter + plain re-render", rows: "bare filter + the page's rows" };

const OPTIONS = { rounds: 5, notes: ["2000", "5000"], profile: false, trace: false, json: null };
const USAGE = "[--rounds N] [--notes 2000,5000] [--profile] [--trace] [--json file]";

const changeTimes = (runs) => runs.flatMap((run) => run.changes.map((step) => step.paintMs));

function report(all, options, version) {
  const line = (title, values) => console.log(`${title.padEnd(40)}${values.map((value) => `${value.toFixed(1).padStart(7)} ms`).join("")}`);
  const ratio = (title, value) => console.log(`${title} = ${value.toFixed(2)}x, target <= ${TARGET}x ${value <= TARGET ? "met" : "MISSED"}`);
  console.log(`\n/ops/library, Chromium ${version} headless, 1280 x 800, median of ${options.rounds} rounds`);
  const figures = {};
  for (const notes of options.notes) {
    const results = all[notes];
    const mount = (variant) => median(results[variant].map((run) => run.mount.paintMs));
    const change = (variant, p) => percentile(changeTimes(results[variant]), p);
    figures[notes] = { mount: mount("page"), change: change("page", 50), floorMount: mount("floor"), floorChange: change("floor", 50) };
    console.log(`\n${notes} notes: first render (to the first frame painted with the ten rows)`);
    console.log(`${"".padEnd(40)}${["commit", "layout", "paint"].map((key) => key.padStart(10)).join("")}`);
    for (const variant of VARIANTS) {
      line(MOUNT_TITLES[variant], ["commitMs", "layoutMs", "paintMs"].map((key) => median(results[variant].map((run) => run.mount[key]))));
    }
    console.log(`${notes} notes: each filter or sort change (click to the frame painted), ${options.rounds} rounds x ${results.page[0].changes.length} changes`);
    console.log(`${"".padEnd(40)}${["p50", "p95"].map((key) => key.padStart(10)).join("")}`);
    for (const variant of VARIANTS) line(CHANGE_TITLES[variant], [50, 95].map((p) => change(variant, p)));
    ratio(`first render, ${notes} notes, page / floor`, mount("page") / mount("floor"));
    ratio(`change p50, ${notes} notes, page / floor`, change("page", 50) / change("floor", 50));
    ratio(`change p95, ${notes} notes, page / floor`, change("page", 95) / change("floor", 95));
    // Where the time goes: the rest of the page beside its rows, and the rows' look beside plain ones.
    const split = (title, of) => console.log(`  ${title.padEnd(44)}${["first render", "change p50", "change p95"].map((what, index) => `${what} ${of(index).toFixed(2)}x`).join(", ")}`);
    const figure = (variant, index) => [mount(variant), change(variant, 50), change(variant, 95)][index];
    console.log("where it goes (no target):");
    split("page / bare filter + the page's rows", (index) => figure("page", index) / figure("rows", index));
    split("the page's rows / plain rows (both bare filter)", (index) => figure("rows", index) / figure("floor", index));
  }
  const [small, large] = [options.notes[0], options.notes.at(-1)];
  if (small !== large) {
    const rows = Number(large) / Number(small);
    const grow = (key) => figures[large][key] / figures[small][key];
    console.log(`\ngrowth from ${small} to ${large} notes (rows x${rows.toFixed(2)}):`);
    for (const [title, key] of [["first render, page", "mount"], ["first render, floor", "floorMount"], ["change p50, page", "change"], ["change p50, floor", "floorChange"]]) {
      console.log(`  ${title.padEnd(24)} x${grow(key).toFixed(2)} ${grow(key) <= rows ? "(no faster than the rows)" : "(FASTER than the rows)"}`);
    }
  }
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  await withBenchPage(path.join(here, "page"), { name: "library-page", profile: options.profile }, async ({ context, origin, dist }) => {
    if (options.profile) {
      const notes = Number(options.notes.at(-1));
      for (const variant of VARIANTS) {
        await onBenchPage(context, origin, async (page) => {
          await page.evaluate((argument) => window.__bench.prepare(argument), { variant, notes });
          printGroups(`${variant}: first render, ${notes} notes`, (await profileCall(page, dist, "mount", null)).groups);
          printGroups(`${variant}: the changes`, (await profileCall(page, dist, "change", null)).groups);
        });
      }
      return;
    }
    if (options.trace) {
      const notes = Number(options.notes.at(-1));
      for (const { variant } of alternatingRounds(options.rounds, VARIANTS)) {
        await onBenchPage(context, origin, async (page) => {
          await page.evaluate((argument) => window.__bench.prepare(argument), { variant, notes });
          await page.evaluate(() => window.__bench.mount());
          printClickFrames(`${variant}: the changes, ${notes} notes`, clickFrames(await traceCall(page, "change")));
        });
      }
      return;
    }
    let version = "";
    const all = {};
    for (const notes of options.notes) {
      const results = Object.fromEntries(VARIANTS.map((variant) => [variant, []]));
      for (const { round, variant } of alternatingRounds(options.rounds, VARIANTS)) {
        const run = await onBenchPage(context, origin, async (page) => {
          version ||= await versionOf(page);
          await page.evaluate((argument) => window.__bench.prepare(argument), { variant, notes: Number(notes) });
          const mount = await page.evaluate(() => window.__bench.mount());
          return { mount, ...(await page.evaluate(() => window.__bench.change())) };
        });
        results[variant].push(run);
        process.stderr.write(`${notes} notes ${round + 1}/${options.rounds} ${variant.padEnd(5)} mount ${run.mount.paintMs.toFixed(1)} ms, change p50 ${percentile(run.changes.map((step) => step.paintMs), 50).toFixed(1)} ms\n`);
      }
      all[notes] = results;
    }
    report(all, options, version);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results: all }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
