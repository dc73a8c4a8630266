// The brush benchmark in Debian's Chromium, headless, with the browser tests' launch flags and a
// fresh profile. Builds the page in page/ and, in rounds that alternate the editor and its floor
// (one page load each), presses on the image and makes 1,000 pointer moves across it, each awaited
// until the frame after it has been painted:
//   editor: MaskedImageEditor's brush on a 4000 × 3000 picture;
//   floor: a bare canvas of the same shown size drawing the same stroke.
// Prints p50 and p95 of move-to-painted-frame for both, the ratio of the p95s against its target
// (≤ 2×) and, for each, the median of the last 200 moves against the first 200 (target ≤ 1.5×).
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion as versionOf, median, onBenchPage, withBenchPage } from "../support/bench-page.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const P95_TARGET = 2;
const DRIFT_TARGET = 1.5;
const VARIANTS = ["editor", "floor"];

function parseOptions(argv) {
  const options = { rounds: 3, moves: 1000, json: null };
  for (let i = 0; i < argv.length; ++i) {
    const [key, inline] = argv[i].split(/=(.*)/s);
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (key) {
      case "--rounds": options.rounds = Number(value()); break;
      case "--moves": options.moves = Number(value()); break;
      case "--json": options.json = value(); break;
      default: throw new Error(`unknown option ${argv[i]}\nusage: run.mjs [--rounds N] [--moves N] [--json file]`);
    }
  }
  return options;
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

// Where move i of n lands, as fractions of the image: back and forth across it four times while
// going down, so the stroke crosses itself and grows long.
function pathPoint(i, n) {
  const sweep = (i / n) * 8;
  const across = sweep % 2 < 1 ? sweep % 1 : 1 - (sweep % 1);
  return { x: 0.1 + 0.8 * across, y: 0.15 + (0.7 * i) / n };
}

let browserVersion = "";

const measureOnce = (context, origin, variant, moves) =>
  onBenchPage(context, origin, async (page) => {
    browserVersion ||= await versionOf(page);
    await page.evaluate((name) => window.__bench.prepare(name), variant);
    const rect = await page.evaluate(() => window.__bench.stage());
    const at = ({ x, y }) => [rect.x + x * rect.width, rect.y + y * rect.height];
    await page.mouse.move(...at(pathPoint(0, moves)));
    await page.mouse.down();
    await page.evaluate(() => window.__bench.arm());
    for (let i = 1; i <= moves; ++i) {
      await page.mouse.move(...at(pathPoint(i, moves)));
      await page.evaluate((count) => window.__bench.settled(count), i);
    }
    await page.mouse.up();
    return page.evaluate(() => window.__bench.samples());
  });

function report(results, options) {
  console.log(`\nbrush on a 4000 x 3000 picture, ${options.moves} moves a stroke, Chromium ${browserVersion} headless, 1280 x 800, ${options.rounds} rounds`);
  console.log(`${"".padEnd(36)}${["p50", "p95", "first 200", "last 200"].map((key) => key.padStart(11)).join("")}`);
  const figures = {};
  for (const variant of VARIANTS) {
    const rounds = results[variant];
    const all = rounds.flat();
    const first = median(rounds.flatMap((samples) => samples.slice(0, 200)));
    const last = median(rounds.flatMap((samples) => samples.slice(-200)));
    figures[variant] = { p50: median(all), p95: percentile(all, 95), first, last };
    const title = variant === "editor" ? "MaskedImageEditor brush" : "floor: bare canvas, same stroke";
    const cells = [figures[variant].p50, figures[variant].p95, first, last].map((ms) => `${ms.toFixed(2).padStart(8)} ms`);
    console.log(`${title.padEnd(36)}${cells.join("")}`);
  }
  const p95Ratio = figures.editor.p95 / figures.floor.p95;
  console.log(`p95 editor / floor = ${p95Ratio.toFixed(2)}x, target <= ${P95_TARGET}x ${p95Ratio <= P95_TARGET ? "met" : "MISSED"}`);
  for (const variant of VARIANTS) {
    const drift = figures[variant].last / figures[variant].first;
    const target = variant === "editor" ? `, target <= ${DRIFT_TARGET}x ${drift <= DRIFT_TARGET ? "met" : "MISSED"}` : "";
    console.log(`${variant}: last 200 / first 200 (medians) = ${drift.toFixed(2)}x${target}`);
  }
  return figures;
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  await withBenchPage(path.join(here, "page"), { name: "mask-brush" }, async ({ context, origin }) => {
    const results = Object.fromEntries(VARIANTS.map((variant) => [variant, []]));
    for (let round = 0; round < options.rounds; ++round) {
      for (const variant of round % 2 === 0 ? VARIANTS : [...VARIANTS].reverse()) {
        const samples = await measureOnce(context, origin, variant, options.moves);
        results[variant].push(samples);
        process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(6)} p50 ${median(samples).toFixed(2)} ms, p95 ${percentile(samples, 95).toFixed(2)} ms\n`);
      }
    }
    const figures = report(results, options);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, figures, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
