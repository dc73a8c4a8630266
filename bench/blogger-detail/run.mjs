// The blogger detail benchmark in Debian's Chromium, headless, with the browser tests' launch flags
// and a fresh profile. Builds the page in page/ and, in rounds that alternate the detail and its
// floor (one page load each), mounts /dashboard/bloggers/:userId with 200 enriched notes and 12
// weekly snapshots per note until everything has settled:
//   detail: BloggerDetail;
//   floor: the same profile and note snapshots asked for through the same clients, a plain list of
//     the rows with a bare 48 × 18 svg line each.
// Prints the median settle time for both and the ratio against the target (≤ 2×). Not a test: it
// runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { alternatingRounds, browserVersion as versionOf, median, onBenchPage, parseOptions, printGroups, withBenchPage } from "../support/bench-page.mjs";
import { profileCall } from "../messages/cpu-profile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const TARGET = 2;
const VARIANTS = ["detail", "floor"];

const OPTIONS = { rounds: 7, notes: 200, profile: false, json: null };
const USAGE = "[--rounds N] [--notes N] [--profile] [--json file]";

function report(results, options, version) {
  const mount = (variant, key) => median(results[variant].map((run) => run[key]));
  console.log(`\nthe blogger detail at /dashboard/bloggers/:userId, Chromium ${version} headless, 1280 x 800, ${options.notes} enriched notes x 12 weekly snapshots`);
  console.log(`\nmount (to the first frame painted with every note row and its trend, the works matrix and both growth charts), median of ${options.rounds} rounds`);
  console.log(`${"".padEnd(44)}${["commit", "layout", "paint"].map((key) => key.padStart(10)).join("")}`);
  const row = (title, variant) => console.log(`${title.padEnd(44)}${["commitMs", "layoutMs", "paintMs"].map((key) => `${mount(variant, key).toFixed(1).padStart(7)} ms`).join("")}`);
  row("BloggerDetail", "detail");
  row("floor: plain rows + a 48x18 svg each", "floor");
  const ratio = mount("detail", "paintMs") / mount("floor", "paintMs");
  console.log(`\nsettled, BloggerDetail / floor = ${ratio.toFixed(2)}x, target <= ${TARGET}x ${ratio <= TARGET ? "met" : "MISSED"}`);
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  await withBenchPage(path.join(here, "page"), { name: "blogger-detail", profile: options.profile }, async ({ context, origin, dist }) => {
    const prepare = (page, variant) => page.evaluate((argument) => window.__bench.prepare(argument), { variant, notes: options.notes });
    if (options.profile) {
      for (const variant of VARIANTS) {
        await onBenchPage(context, origin, async (page) => {
          await prepare(page, variant);
          printGroups(`${variant}: mount`, (await profileCall(page, dist, "mount", null)).groups);
        });
      }
      return;
    }
    let version = "";
    const results = Object.fromEntries(VARIANTS.map((variant) => [variant, []]));
    for (const { round, variant } of alternatingRounds(options.rounds, VARIANTS)) {
      const run = await onBenchPage(context, origin, async (page) => {
        version ||= await versionOf(page);
        await prepare(page, variant);
        return page.evaluate(() => window.__bench.mount());
      });
      results[variant].push(run);
      process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(6)} settled ${run.paintMs.toFixed(1)} ms\n`);
    }
    report(results, options, version);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
