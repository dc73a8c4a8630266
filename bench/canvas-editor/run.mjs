// The canvas editor benchmark in Debian's Chromium, headless, with the browser tests' launch flags
// and a fresh profile. Builds the page in page/ and, one page load per round, types into the
// canvas body of a 1,000-character draft with 18 pictures and a drawer of 200 memos and 200
// references, and into a bare textarea on the same page, the order alternating round by round.
// Prints key-to-paint p50/p95 of both and the ratio against the target (≤ 2×).
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion as versionOf, onBenchPage, parseOptions, percentile, withBenchPage } from "../support/bench-page.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const TARGET = 2;
const TARGETS = ["canvas", "bare"];
const OPTIONS = { rounds: 5, keys: 60, memos: 200, references: 200, json: null };
const USAGE = "[--rounds N] [--keys N] [--memos N] [--references N] [--json file]";

function report(results, options, version) {
  const figure = (target, p) => percentile(results[target].flat().map((key) => key.paintMs), p);
  console.log(`\nthe canvas editor, Chromium ${version} headless, 1280 x 800: a 1,000-character draft, 18 pictures, ${options.memos} memos, ${options.references} references`);
  console.log(`\nkeystroke to the end of the frame painted with it, ${options.rounds} rounds x ${options.keys} keys`);
  console.log(`${"".padEnd(40)}${["p50", "p95"].map((key) => key.padStart(10)).join("")}`);
  const row = (title, target) => console.log(`${title.padEnd(40)}${[50, 95].map((p) => `${figure(target, p).toFixed(1).padStart(7)} ms`).join("")}`);
  row("canvas body (CanvasEditor)", "canvas");
  row("floor: bare textarea, same page", "bare");
  const ratio = figure("canvas", 95) / figure("bare", 95);
  console.log(`\nkey-to-paint p95, canvas / bare textarea = ${ratio.toFixed(2)}x, target <= ${TARGET}x ${ratio <= TARGET ? "met" : "MISSED"}`);
}

async function main() {
  const options = parseOptions(process.argv.slice(2), OPTIONS, USAGE);
  await withBenchPage(path.join(here, "page"), { name: "canvas-editor" }, async ({ context, origin }) => {
    let version = "";
    const results = Object.fromEntries(TARGETS.map((target) => [target, []]));
    for (let round = 0; round < options.rounds; ++round) {
      await onBenchPage(context, origin, async (page) => {
        version ||= await versionOf(page);
        const { shelfText, memosShown } = await page.evaluate((argument) => window.__bench.prepare(argument), { memos: options.memos, references: options.references });
        for (const target of round % 2 === 0 ? TARGETS : [...TARGETS].reverse()) {
          const keys = await page.evaluate((argument) => window.__bench.type(argument), { target, keys: options.keys });
          results[target].push(keys);
          const p95 = percentile(keys.map((key) => key.paintMs), 95);
          process.stderr.write(`${round + 1}/${options.rounds} ${target.padEnd(6)} key-to-paint p95 ${p95.toFixed(1)} ms (${memosShown} memos shown, ${shelfText} characters of text)\n`);
        }
      });
    }
    report(results, options, version);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
