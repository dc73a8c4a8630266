// The workbench benchmark in Debian's Chromium, headless, with the browser tests' launch flags and
// a fresh profile. Builds the page in page/ and measures, in rounds that alternate each figure and
// its floor (one page load per measurement):
//   open: a click on a 5,000-entry folder in the workspace tree (the listing answered by the bridge
//     stand-in in the page) to the first frame painted with all its rows, against the same listing
//     shown as 5,000 plain rows;
//   select: clicks on file rows of that open folder to the next frame painted (and to the preview
//     shown), against plain rows where one row's class changes;
//   drafts: the dock's list of 1,000 drafts mounted to its first frame painted, against the same
//     texts as 1,000 plain rows.
// Prints medians over the rounds, each figure beside its floor, and the ratios with the target.
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion as versionOf, median, onBenchPage, parseOptions, printGroups, withBenchPage } from "../support/bench-page.mjs";
import { profileCall } from "../messages/cpu-profile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const STAND_IN = path.join(repo, "tests", "fakes", "bridge-stand-in.js");
// The workspace commands the page answers itself (see nativeSide in page/main.tsx).
const HANDLED = ["get_workspace_folders", "list_directory", "read_workspace_file", "read_workspace_file_base64", "write_workspace_file", "delete_workspace_item", "pick_folder"];

const TARGET = 2;
const PARTS = ["open", "select", "drafts"];

function optionsOf(argv) {
  const options = parseOptions(
    argv,
    { rounds: 5, entries: 5000, drafts: 1000, picks: 6, only: PARTS, profile: false, json: null },
    "[--rounds N] [--entries N] [--drafts N] [--picks N] [--only open,select,drafts] [--profile] [--json file]",
  );
  const unknown = options.only.filter((part) => !PARTS.includes(part));
  if (unknown.length > 0) throw new Error(`unknown part ${unknown.join(", ")}; the parts are ${PARTS.join(", ")}`);
  return options;
}

// The browser's version, as its first page tells it (a persistent context has no browser object).
let browserVersion = "";

// One page load, set up, then its measurement.
const onFreshPage = (context, origin, name, argument, measure) =>
  onBenchPage(context, origin, async (page) => {
    browserVersion ||= await versionOf(page);
    await page.evaluate(([setup, value]) => window.__bench.prepare(setup, value), [name, argument]);
    return measure(page);
  });

const measured = (page) => page.evaluate(() => window.__bench.measure());

function printRenders(title, renders) {
  const { commits, ...counts } = renders;
  console.log(`\n${title}: ${commits} commits; renders by component`);
  for (const [name, count] of Object.entries(counts).sort((a, b) => b[1] - a[1]).slice(0, 12)) console.log(`  ${name.padEnd(32)}${String(count).padStart(9)}`);
}

// What each part measures: the page's set-up, its variants (the figure first, the floor second),
// the argument, and how one measurement becomes figures (the selection gives one per click).
function partsOf(options) {
  return {
    open: { setup: "openDirectory", variants: ["tree", "plain"], argument: (variant) => ({ variant, count: options.entries }), samples: (result) => [result] },
    select: {
      setup: "select",
      variants: ["tree", "plain"],
      argument: (variant) => ({ variant, count: options.entries, picks: options.picks }),
      samples: (result) => result.clicks,
    },
    drafts: { setup: "draftList", variants: ["list", "plain"], argument: (variant) => ({ variant, count: options.drafts }), samples: (result) => [result] },
  };
}

async function profile(context, origin, dist, options) {
  const parts = partsOf(options);
  for (const part of options.only) {
    const { setup, variants, argument } = parts[part];
    for (const variant of variants) {
      const { groups, result } = await onFreshPage(context, origin, setup, argument(variant), (page) => profileCall(page, dist, "measure", null));
      const renders = part === "select" ? result.clicks.at(-1).renders : result.renders;
      printRenders(`${part}, ${variant}${part === "select" ? " (the last click, to the preview shown)" : ""}`, renders);
      printGroups(`${part}, ${variant}: the measured part`, groups);
    }
  }
}

function report(results, options, version) {
  console.log(`\nworkspace tree and drafts list, Chromium ${version} headless, 1280 x 800, a 420 px dock column`);
  const of = (part, variant, key) => median(results[part][variant].map((figures) => figures[key]));
  const header = (keys) => console.log(`${"".padEnd(44)}${keys.map((key) => key.padStart(10)).join("")}`);
  const row = (title, part, variant, keys) => console.log(`${title.padEnd(44)}${keys.map((key) => `${of(part, variant, `${key}Ms`).toFixed(1).padStart(7)} ms`).join("")}`);
  const ratio = (title, part, [figure, floor], key = "paintMs") => {
    const value = of(part, figure, key) / of(part, floor, key);
    console.log(`${title} = ${value.toFixed(2)}x, target <= ${TARGET}x ${value <= TARGET ? "met" : "MISSED"}`);
  };
  if (results.open) {
    console.log(`\nopening a ${options.entries}-entry folder (click to the first frame painted with its rows: the tree draws those in view, the floor every row), median of ${options.rounds} rounds`);
    header(["commit", "layout", "paint"]);
    row("workspace tree (FileTreeRow)", "open", "tree", ["commit", "layout", "paint"]);
    row(`floor: ${options.entries} plain rows`, "open", "plain", ["commit", "layout", "paint"]);
    ratio("tree / plain rows", "open", ["tree", "plain"]);
  }
  if (results.select) {
    console.log(`\nchanging the selection in it (click to the next frame painted), median of ${options.rounds} rounds x ${options.picks} clicks`);
    header(["commit", "layout", "paint", "preview"]);
    row("workspace tree (selection, preview)", "select", "tree", ["commit", "layout", "paint", "settled"]);
    row("floor: one plain row's class", "select", "plain", ["commit", "layout", "paint"]);
    ratio("tree / plain rows", "select", ["tree", "plain"]);
  }
  if (results.drafts) {
    console.log(`\nthe drafts list of ${options.drafts} drafts (mount to the first frame painted), median of ${options.rounds} rounds`);
    header(["commit", "layout", "paint"]);
    row("DraftList", "drafts", "list", ["commit", "layout", "paint"]);
    row(`floor: ${options.drafts} plain rows`, "drafts", "plain", ["commit", "layout", "paint"]);
    ratio("DraftList / plain rows", "drafts", ["list", "plain"]);
  }
}

async function main() {
  const options = optionsOf(process.argv.slice(2));
  await withBenchPage(path.join(here, "page"), { name: "workbench", profile: options.profile }, async ({ context, origin, dist }) => {
    // Every page starts with no stored workspace state and the stand-in for the bridge.
    await context.addInitScript({ content: "localStorage.clear();" });
    await context.addInitScript({ content: `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ handled: HANDLED })};` });
    await context.addInitScript({ path: STAND_IN });

    if (options.profile) return await profile(context, origin, dist, options);

    const parts = partsOf(options);
    const results = {};
    for (const part of options.only) {
      const { setup, variants, argument, samples } = parts[part];
      results[part] = Object.fromEntries(variants.map((variant) => [variant, []]));
      for (let round = 0; round < options.rounds; ++round) {
        for (const variant of round % 2 === 0 ? variants : [...variants].reverse()) {
          const figures = samples(await onFreshPage(context, origin, setup, argument(variant), measured));
          results[part][variant].push(...figures);
          const shown = figures.map((sample) => sample.paintMs.toFixed(1)).join(" ");
          process.stderr.write(`${part} ${round + 1}/${options.rounds} ${variant.padEnd(5)} paint ${shown} ms\n`);
        }
      }
    }
    report(results, options, browserVersion);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
