// The drafts tab benchmark in Debian's Chromium, headless, with the browser tests' launch flags and
// a fresh profile. Builds the page in page/ and, in rounds that alternate the tab and its floor
// (one page load each), mounts /create/drafts with 2,000 drafts and then scrolls it step by step:
//   tab: DraftsTab, which draws the cards in view;
//   floor: the same list asked for the same way, shown as 2,000 plain cards.
// Prints the median mount (to the first frame painted with cards) and p50/p95 of scroll step to
// painted frame for both, and the ratios against the targets (mount ≤ 1×, scroll ≤ 2×).
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion as versionOf, median, onBenchPage, parseOptions, percentile, printGroups, withBenchPage } from "../support/bench-page.mjs";
import { profileCall } from "../messages/cpu-profile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
// The tab draws only the cards in view, so its mount should cost no more than the plain cards.
const TARGETS = { mount: 1, scroll: 2 };
const VARIANTS = ["tab", "plain"];

const OPTIONS = { rounds: 5, drafts: 2000, steps: 40, step: 600, profile: false, json: null };
const USAGE = "[--rounds N] [--drafts N] [--steps N] [--step px] [--profile] [--json file]";

function report(results, options, version) {
  const mount = (variant, key) => median(results[variant].map((run) => run.mount[key]));
  const scroll = (variant, p) => percentile(results[variant].flatMap((run) => run.scrolls.map((step) => step.paintMs)), p);
  const cards = (variant) => median(results[variant].map((run) => run.cards));
  console.log(`\nthe drafts tab at /create/drafts, Chromium ${version} headless, 1280 x 800, ${options.drafts} drafts`);
  console.log(`\nmount (to the first frame painted with cards), median of ${options.rounds} rounds`);
  console.log(`${"".padEnd(40)}${["commit", "layout", "paint", "cards"].map((key) => key.padStart(10)).join("")}`);
  const mountRow = (title, variant) =>
    console.log(`${title.padEnd(40)}${["commitMs", "layoutMs", "paintMs"].map((key) => `${mount(variant, key).toFixed(1).padStart(7)} ms`).join("")}${String(cards(variant)).padStart(10)}`);
  mountRow("DraftsTab", "tab");
  mountRow(`floor: ${options.drafts} plain cards`, "plain");
  console.log(`\nscroll steps of ${options.step} px (step to the end of the frame painted with it), ${options.rounds} rounds x ${options.steps} steps`);
  console.log(`${"".padEnd(40)}${["p50", "p95"].map((key) => key.padStart(10)).join("")}`);
  const scrollRow = (title, variant) => console.log(`${title.padEnd(40)}${[50, 95].map((p) => `${scroll(variant, p).toFixed(1).padStart(7)} ms`).join("")}`);
  scrollRow("DraftsTab", "tab");
  scrollRow(`floor: ${options.drafts} plain cards`, "plain");
  const ratio = (title, value, target) => console.log(`${title} = ${value.toFixed(2)}x, target <= ${target}x ${value <= target ? "met" : "MISSED"}`);
  console.log("");
  ratio("mount, DraftsTab / plain cards", mount("tab", "paintMs") / mount("plain", "paintMs"), TARGETS.mount);
  ratio("scroll p95, DraftsTab / plain cards", scroll("tab", 95) / scroll("plain", 95), TARGETS.scroll);
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  await withBenchPage(path.join(here, "page"), { name: "drafts-tab", profile: options.profile }, async ({ context, origin, dist }) => {
    let version = "";
    const prepare = (page, variant) => page.evaluate((argument) => window.__bench.prepare(argument), { variant, count: options.drafts });
    const scrolling = { steps: options.steps, step: options.step };

    if (options.profile) {
      for (const variant of VARIANTS) {
        await onBenchPage(context, origin, async (page) => {
          await prepare(page, variant);
          const mount = await profileCall(page, dist, "mount", null);
          printGroups(`${variant}: mount`, mount.groups);
          const scroll = await profileCall(page, dist, "scroll", scrolling);
          printGroups(`${variant}: ${options.steps} scroll steps`, scroll.groups);
        });
      }
      return;
    }

    const results = Object.fromEntries(VARIANTS.map((variant) => [variant, []]));
    for (let round = 0; round < options.rounds; ++round) {
      for (const variant of round % 2 === 0 ? VARIANTS : [...VARIANTS].reverse()) {
        const run = await onBenchPage(context, origin, async (page) => {
          version ||= await versionOf(page);
          await prepare(page, variant);
          const mount = await page.evaluate(() => window.__bench.mount());
          return { mount, ...(await page.evaluate((argument) => window.__bench.scroll(argument), scrolling)) };
        });
        results[variant].push(run);
        const p95 = percentile(run.scrolls.map((step) => step.paintMs), 95);
        process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(5)} mount ${run.mount.paintMs.toFixed(1)} ms, scroll p95 ${p95.toFixed(1)} ms, ${run.cards} cards\n`);
      }
    }
    report(results, options, version);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
