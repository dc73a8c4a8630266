// The keyword-log benchmark in Debian's Chromium, headless, with the browser tests' launch flags
// and a fresh profile. Builds the page in page/ and hands `CollectLogPanel` the log of a collection
// of 20,000 distinct words (by default), as the service sends it: eight words a message, five of
// them new, the running total and the service's top ten. It times the panel's handling of every
// block of messages, and the floor, the same messages parsed and their words added to a set,
// in rounds that alternate the two, one page load each. Prints medians over the rounds: the
// first and the last thousand messages per message, their ratio, and the ratio to the floor.
// Not a test: it runs by hand (see README.md), never in CI.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { browserVersion, median, onBenchPage, withBenchPage } from "../support/bench-page.mjs";
import { logMessages } from "./messages.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const FLAT_TARGET = 1.5;
const FLOOR_TARGET = 3;
const WINDOW = 1000;

function parseOptions(argv) {
  const options = { rounds: 5, words: 20_000, block: 50, pauseMs: 4, json: null };
  for (let i = 0; i < argv.length; ++i) {
    const [key, inline] = argv[i].split(/=(.*)/s);
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (key) {
      case "--rounds": options.rounds = Number(value()); break;
      case "--words": options.words = Number(value()); break;
      case "--block": options.block = Number(value()); break;
      case "--pause": options.pauseMs = Number(value()); break;
      case "--json": options.json = value(); break;
      default: throw new Error(`unknown option ${argv[i]}\nusage: run.mjs [--rounds N] [--words N] [--block N] [--pause MS] [--json file]`);
    }
  }
  if (WINDOW % options.block !== 0) throw new Error(`--block must divide ${WINDOW}`);
  return options;
}

// Microseconds per message over the first and the last thousand messages of one run.
function windows(blockMs, block) {
  const perWindow = WINDOW / block;
  const sum = (list) => list.reduce((total, value) => total + value, 0);
  return {
    firstUs: (sum(blockMs.slice(0, perWindow)) / WINDOW) * 1000,
    lastUs: (sum(blockMs.slice(-perWindow)) / WINDOW) * 1000,
    allUs: (sum(blockMs) / (blockMs.length * block)) * 1000,
  };
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  const messages = logMessages(options.words);
  if (messages.length < 2 * WINDOW) throw new Error(`${messages.length} messages are too few for two windows of ${WINDOW}`);
  await withBenchPage(path.join(here, "page"), { name: "keyword-log" }, async ({ context, origin }) => {
    const results = { panel: [], floor: [] };
    let version = "";
    const run = { messages, block: options.block, pauseMs: options.pauseMs };
    for (let round = 0; round < options.rounds; ++round) {
      for (const variant of round % 2 === 0 ? ["panel", "floor"] : ["floor", "panel"]) {
        const result = await onBenchPage(context, origin, async (page) => {
          version ||= await browserVersion(page);
          return page.evaluate(({ variant, run }) => window.__bench[variant](run), { variant, run });
        });
        if (result.words !== options.words) throw new Error(`${variant} ended with ${result.words} words, not ${options.words}`);
        const figures = { ...windows(result.blockMs, options.block), total: result.total };
        results[variant].push(figures);
        process.stderr.write(`${round + 1}/${options.rounds} ${variant.padEnd(5)} first ${figures.firstUs.toFixed(2)} µs, last ${figures.lastUs.toFixed(2)} µs per message\n`);
      }
    }

    const of = (variant, key) => median(results[variant].map((figures) => figures[key]));
    const line = (title, values) => console.log(`${title.padEnd(44)}${values.map((value) => `${value.toFixed(2).padStart(9)} µs`).join("")}`);
    console.log(`\nCollectLogPanel, ${messages.length} log messages, ${options.words} distinct words, Chromium ${version} headless`);
    console.log(`per message, median of ${options.rounds} rounds${"".padEnd(14)}${["first 1k", "last 1k", "all"].map((key) => key.padStart(12)).join("")}`);
    line("panel (parse, count, rank, ticker, report)", ["firstUs", "lastUs", "allUs"].map((key) => of("panel", key)));
    line("floor (parse, add the words to a set)", ["firstUs", "lastUs", "allUs"].map((key) => of("floor", key)));
    const flat = of("panel", "lastUs") / of("panel", "firstUs");
    const toFloor = of("panel", "lastUs") / of("floor", "lastUs");
    console.log(`last 1k / first 1k = ${flat.toFixed(2)}x, target <= ${FLAT_TARGET}x ${flat <= FLAT_TARGET ? "met" : "MISSED"}`);
    console.log(`panel / floor (last 1k) = ${toFloor.toFixed(2)}x, target <= ${FLOOR_TARGET}x ${toFloor <= FLOOR_TARGET ? "met" : "MISSED"}`);
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
  });
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
