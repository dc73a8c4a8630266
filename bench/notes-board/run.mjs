// The notes board benchmark in Debian's Chromium, headless, with the browser tests' launch flags and
// a fresh profile. Builds the page in page/ and, in rounds that alternate the board and its floor
// (one page load each), mounts /dashboard/notes with 500 own notes, the library analysis and a
// 200-note radar until everything has settled, then sorts the own notes column by column:
//   board: MyNotesTab;
//   floor: the same data asked for through the same clients, the same rows as plain lines beside
//     the two charts alone; its sort is the same sort function and a plain re-render.
// Prints the median settle time and p50/p95 of a sort for both, and the ratios against the targets
// (settled ≤ 1.5×, sort ≤ 2×). Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { alternatingRounds, browserVersion as versionOf, median, onBenchPage, parseOptions, percentile, printGroups, withBenchPage } from "../support/bench-page.mjs";
import { profileCall } from "../messages/cpu-profile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const TARGETS = { mount: 1.5, sort: 2 };
const VARIANTS = ["board", "floor"];

const OPTIONS = { rounds: 5, notes: 500, radar: 200, steps: 10, profile: false, json: null };
const USAGE = "[--rounds N] [--notes N] [--radar N] [--steps N] [--profile] [--json file]";

function report(results, options, version) {
  const mount = (variant, key) => median(results[variant].map((run) => run.mount[key]));
  const sort = (variant, p) => percentile(results[variant].flatMap((run) => run.sorts.map((step) => step.paintMs)), p);
  console.log(`\nthe notes board at /dashboard/notes, Chromium ${version} headless, 1280 x 800, ${options.notes} own notes, a ${options.radar}-note radar`);
  console.log(`\nmount (to the first frame painted with every row, the radar, the benchmarks and both charts drawn), median of ${options.rounds} rounds`);
  console.log(`${"".padEnd(44)}${["commit", "layout", "paint"].map((key) => key.padStart(10)).join("")}`);
  const mountRow = (title, variant) => console.log(`${title.padEnd(44)}${["commitMs", "layoutMs", "paintMs"].map((key) => `${mount(variant, key).toFixed(1).padStart(7)} ms`).join("")}`);
  mountRow("MyNotesTab", "board");
  mountRow("floor: plain rows + the two charts", "floor");
  console.log(`\ncolumn sorts of the ${options.notes} own notes (click to the frame painted with the new order), ${options.rounds} rounds x ${options.steps} sorts`);
  console.log(`${"".padEnd(44)}${["p50", "p95"].map((key) => key.padStart(10)).join("")}`);
  const sortRow = (title, variant) => console.log(`${title.padEnd(44)}${[50, 95].map((p) => `${sort(variant, p).toFixed(1).padStart(7)} ms`).join("")}`);
  sortRow("MyNotesTab", "board");
  sortRow("floor: bare sort + plain re-render", "floor");
  const ratio = (title, value, target) => console.log(`${title} = ${value.toFixed(2)}x, target <= ${target}x ${value <= target ? "met" : "MISSED"}`);
  console.log("");
  ratio("settled, MyNotesTab / floor", mount("board", "paintMs") / mount("floor", "paintMs"), TARGETS.mount);
  ratio("sort p95, MyNotesTab / floor", sort("board", 95) / sort("floor", 95), TARGETS.sort);
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  await withBenchPage(path.join(here, "page"), { name: "notes-board", profile: options.profile }, async ({ context, origin, dist }) => {
    let version = "";
    const prepare = (page, variant) => page.evaluate((argument) => window.__bench.prepare(argument), { variant, notes: options.notes, radar: options.radar });

    if (options.profile) {
      for (const variant of VARIANTS) {
        await onBenchPage(context, origin, async (page) => {
          await prepare(page, variant);
          printGroups(`${variant}: mount`, (await profileCall(page, dist, "mount", null)).groups);
          printGroups(`${variant}: ${options.steps} sorts`, (await profileCall(page, dist, "sort", { steps: options.steps })).groups);
        });
      }
      return;
    }

    const results = Object.fromEntries(VARIANTS.map((variant) => [variant, []]));
    for (const { round, variant } of alternatingRounds(options.rounds, VARIANTS)) {
      const run = await onBenchPage(context, origin, async (page) => {
        version ||= await versionOf(page);
        await prepare(page, variant);
        const mount = await page.evaluate(() => window.__bench.mount());
        return { mount, ...(await page.evaluate((argument) => window.__bench.sort(argument), { steps: options.steps })) };
      });
      results[variant].push(run);
      const p95 = percentile(run.sorts.map((step) => step.paintMs), 95);
      process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(5)} settled ${run.mount.paintMs.toFixed(1)} ms, sort p95 ${p95.toFixed(1)} ms\n`);
    }
    report(results, options, version);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
