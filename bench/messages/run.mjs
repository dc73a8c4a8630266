// The message list benchmark in Debian's Chromium, headless, with the browser tests' launch flags.
// Builds the page in page/ and measures, in rounds that alternate the variants:
//   streaming: 10,000 text deltas (a few per animation frame) into the last answer of a 2,000-entry
//     conversation, and the same stream into a conversation holding only its question and answer;
//     frame times from requestAnimationFrame timestamps (p50, p95) and the total time.
//   first display: 2,000 entries mounted through the entry components, against the same texts as
//     2,000 plain paragraphs and against the conversation's last 20 entries alone; the time to the
//     first frame painted after mounting.
//   scrolling through: the 2,000 entries scrolled from their end to their top a fixed step per
//     frame, against the plain paragraphs scrolled the same way; frame times (p50, p95).
// Prints medians over the rounds, each figure beside its floor, and the ratios with their targets.
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion, median, onBenchPage, printGroups, withBenchPage } from "../support/bench-page.mjs";
import { profileCall } from "./cpu-profile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

const STREAM_TARGET = 1.5;
const DISPLAY_TARGET = 1;
const DISPLAY_SHORT_TARGET = 1.5;
const SCROLL_TARGET = 2;

function parseOptions(argv) {
  const options = { rounds: 3, displayRounds: 5, scrollRounds: 3, step: 200, entries: 2000, deltas: 10_000, perFrame: 4, only: null, profile: false, json: null };
  for (let i = 0; i < argv.length; ++i) {
    const [key, inline] = argv[i].split(/=(.*)/s);
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (key) {
      case "--rounds": options.rounds = Number(value()); break;
      case "--display-rounds": options.displayRounds = Number(value()); break;
      case "--scroll-rounds": options.scrollRounds = Number(value()); break;
      case "--step": options.step = Number(value()); break;
      case "--entries": options.entries = Number(value()); break;
      case "--deltas": options.deltas = Number(value()); break;
      case "--per-frame": options.perFrame = Number(value()); break;
      case "--only": options.only = value(); break;
      case "--profile": options.profile = true; break;
      case "--json": options.json = value(); break;
      default: throw new Error(`unknown option ${argv[i]}\nusage: run.mjs [--rounds N] [--display-rounds N] [--scroll-rounds N] [--step PX] [--entries N] [--deltas N] [--per-frame N] [--only stream|display|scroll] [--profile] [--json file]`);
    }
  }
  return options;
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

// One measurement on a freshly loaded page.
const measure = (context, origin, run, argument) =>
  onBenchPage(context, origin, (page) => page.evaluate(([name, value]) => window.__bench[name](value), [run, argument]));

const frameGaps = (frames) => frames.slice(1).map((time, i) => time - frames[i]);

function streamFigures(result) {
  const gaps = frameGaps(result.frames);
  return { p50: percentile(gaps, 50), p95: percentile(gaps, 95), totalMs: result.totalMs, frames: gaps.length, entries: result.entries, characters: result.characters, renders: result.renders };
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  await withBenchPage(path.join(here, "page"), { name: "messages", profile: options.profile }, async ({ context, origin, dist }) => {
    const results = { stream: { long: [], short: [] }, display: { entries: [], short: [], plain: [] }, scroll: { entries: [], plain: [] } };
    const runs = (part) => options.only === null || options.only === part;

    if (options.profile) {
      // Renders per commit while the text streams (which components a delta makes render), and
      // where the stream's main-thread time goes.
      for (const variant of runs("stream") ? ["long", "short"] : []) {
        const page = await context.newPage();
        await page.goto(origin);
        await page.waitForFunction(() => window.__bench !== undefined);
        const argument = { history: variant === "long" ? options.entries - 2 : 0, deltas: options.deltas, perFrame: options.perFrame };
        const { groups, result } = await profileCall(page, dist, "stream", argument);
        await page.close();
        const { commits, ...counts } = result.renders;
        console.log(`\n${result.entries} entries: ${commits} commits while streaming; renders per commit by component`);
        for (const [name, count] of Object.entries(counts).sort((a, b) => b[1] - a[1])) console.log(`  ${name.padEnd(32)}${(count / commits).toFixed(2).padStart(9)}`);
        printGroups(`streaming into ${result.entries} entries (the history's mount included)`, groups);
      }
      // Where the first display's time goes.
      for (const variant of runs("display") ? ["entries", "plain"] : []) {
        const page = await context.newPage();
        await page.goto(origin);
        await page.waitForFunction(() => window.__bench !== undefined);
        const { groups } = await profileCall(page, dist, "firstDisplay", { variant, count: options.entries });
        await page.close();
        printGroups(`first display, ${variant} (mount, paint and the preparation before them)`, groups);
      }
      // Where the scroll-through's time goes.
      for (const variant of runs("scroll") ? ["entries", "plain"] : []) {
        const page = await context.newPage();
        await page.goto(origin);
        await page.waitForFunction(() => window.__bench !== undefined);
        const { groups } = await profileCall(page, dist, "scrollThrough", { variant, count: options.entries, step: options.step });
        await page.close();
        printGroups(`scrolling through, ${variant} (the mount before it included)`, groups);
      }
      return;
    }

    if (runs("stream")) {
      const variants = { long: options.entries - 2, short: 0 };
      for (let round = 0; round < options.rounds; ++round) {
        const order = round % 2 === 0 ? ["long", "short"] : ["short", "long"];
        for (const variant of order) {
          const figures = streamFigures(await measure(context, origin, "stream", { history: variants[variant], deltas: options.deltas, perFrame: options.perFrame }));
          results.stream[variant].push(figures);
          process.stderr.write(`stream ${round + 1}/${options.rounds} ${variant.padEnd(5)} ${figures.entries} entries  p50 ${figures.p50.toFixed(1)} ms  p95 ${figures.p95.toFixed(1)} ms  total ${(figures.totalMs / 1000).toFixed(1)} s\n`);
        }
      }
    }
    if (runs("display")) {
      for (let round = 0; round < options.displayRounds; ++round) {
        const order = round % 2 === 0 ? ["entries", "short", "plain"] : ["plain", "short", "entries"];
        for (const variant of order) {
          const figures = await measure(context, origin, "firstDisplay", { variant, count: options.entries });
          results.display[variant].push(figures);
          process.stderr.write(`display ${round + 1}/${options.displayRounds} ${variant.padEnd(7)} commit ${figures.commitMs.toFixed(0)} ms  layout ${figures.layoutMs.toFixed(0)} ms  paint ${figures.paintMs.toFixed(0)} ms  ${figures.nodes} elements\n`);
        }
      }
    }
    if (runs("scroll")) {
      for (let round = 0; round < options.scrollRounds; ++round) {
        const order = round % 2 === 0 ? ["entries", "plain"] : ["plain", "entries"];
        for (const variant of order) {
          const result = await measure(context, origin, "scrollThrough", { variant, count: options.entries, step: options.step });
          const gaps = frameGaps(result.frames);
          const figures = { p50: percentile(gaps, 50), p95: percentile(gaps, 95), frames: gaps.length, nodes: result.nodes };
          results.scroll[variant].push(figures);
          process.stderr.write(`scroll ${round + 1}/${options.scrollRounds} ${variant.padEnd(7)} p50 ${figures.p50.toFixed(1)} ms  p95 ${figures.p95.toFixed(1)} ms  ${figures.frames} frames  ${figures.nodes} elements at the top\n`);
        }
      }
    }

    const version = await (async () => {
      const page = await context.newPage();
      try {
        return await browserVersion(page);
      } finally {
        await page.close();
      }
    })();
    console.log(`\nmessage list, Chromium ${version} headless, 1280 x 800`);
    if (runs("stream")) {
      const of = (variant, key) => median(results.stream[variant].map((figures) => figures[key]));
      const sample = results.stream.long[0];
      console.log(`streaming ${options.deltas} deltas (${sample.characters} characters), ${options.perFrame} per frame, median of ${options.rounds} rounds`);
      console.log(`${"".padEnd(40)}${"p50".padStart(9)}${"p95".padStart(9)}${"total".padStart(10)}`);
      const row = (title, variant) => `${title.padEnd(40)}${of(variant, "p50").toFixed(1).padStart(6)} ms${of(variant, "p95").toFixed(1).padStart(6)} ms${(of(variant, "totalMs") / 1000).toFixed(1).padStart(8)} s`;
      console.log(row(`${sample.entries} entries`, "long"));
      console.log(row(`floor: ${results.stream.short[0].entries} entries (question and answer)`, "short"));
      const ratio = of("long", "p95") / of("short", "p95");
      console.log(`p95(${sample.entries}) / p95(${results.stream.short[0].entries}) = ${ratio.toFixed(2)}x, target <= ${STREAM_TARGET}x ${ratio <= STREAM_TARGET ? "met" : "MISSED"}; total ${(of("long", "totalMs") / of("short", "totalMs")).toFixed(2)}x`);
    }
    if (runs("display")) {
      const of = (variant, key) => median(results.display[variant].map((figures) => figures[key]));
      console.log(`first display of ${options.entries} entries, median of ${options.displayRounds} rounds`);
      console.log(`${"".padEnd(40)}${"commit".padStart(10)}${"layout".padStart(10)}${"paint".padStart(10)}`);
      const row = (title, variant) =>
        `${title.padEnd(40)}${["commitMs", "layoutMs", "paintMs"].map((key) => `${of(variant, key).toFixed(0).padStart(7)} ms`).join("")}`;
      console.log(row("entry components", "entries"));
      console.log(row(`its last ${results.display.short[0].entries} entries alone`, "short"));
      console.log(row("floor: plain paragraphs", "plain"));
      const verdict = (ratio, target) => `${ratio.toFixed(2)}x, target <= ${target}x ${ratio <= target ? "met" : "MISSED"}`;
      console.log(`entries / paragraphs = ${verdict(of("entries", "paintMs") / of("plain", "paintMs"), DISPLAY_TARGET)}`);
      console.log(`entries / last ${results.display.short[0].entries} = ${verdict(of("entries", "paintMs") / of("short", "paintMs"), DISPLAY_SHORT_TARGET)}`);
    }
    if (runs("scroll")) {
      const of = (variant, key) => median(results.scroll[variant].map((figures) => figures[key]));
      console.log(`scrolling through ${options.entries} entries from the end to the top, ${options.step} px per frame, median of ${options.scrollRounds} rounds`);
      console.log(`${"".padEnd(40)}${"p50".padStart(9)}${"p95".padStart(9)}${"frames".padStart(9)}`);
      const row = (title, variant) => `${title.padEnd(40)}${of(variant, "p50").toFixed(1).padStart(6)} ms${of(variant, "p95").toFixed(1).padStart(6)} ms${of(variant, "frames").toFixed(0).padStart(9)}`;
      console.log(row("entry components", "entries"));
      console.log(row("floor: plain paragraphs", "plain"));
      const ratio = of("entries", "p95") / of("plain", "p95");
      console.log(`p95 entries / paragraphs = ${ratio.toFixed(2)}x, target <= ${SCROLL_TARGET}x ${ratio <= SCROLL_TARGET ? "met" : "MISSED"}`);
    }
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
