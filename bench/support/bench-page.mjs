// What the page benchmarks share: their page built and served from a temporary folder, Debian's
// Chromium headless with the browser tests' launch flags in a fresh profile, medians, and the
// profile's self-time table.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

import { buildEntry, CHROMIUM_ARGS, startPageServer } from "../../tests/browser/support/page-harness.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { chromium } = createRequire(path.join(repo, "web", "package.json"))("playwright-core");

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// The value below which `p` percent of `values` fall (the nearest rank).
export const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

/**
 * A run's options: `--name value` or `--name=value` for each key of `defaults`, read as the
 * default's kind (a number, a comma-separated list, a text); a key whose default is `false` is a
 * flag. Anything else throws, with `usage` (the options after "run.mjs").
 */
export function parseOptions(argv, defaults, usage) {
  const options = { ...defaults };
  for (let i = 0; i < argv.length; ++i) {
    const [key, inline] = argv[i].split(/=(.*)/s);
    const name = key.startsWith("--") ? key.slice(2) : "";
    if (!Object.hasOwn(defaults, name)) throw new Error(`unknown option ${argv[i]}\nusage: run.mjs ${usage}`);
    const value = () => (inline !== undefined ? inline : argv[++i]);
    const kind = defaults[name];
    if (typeof kind === "boolean") options[name] = true;
    else if (typeof kind === "number") options[name] = Number(value());
    else if (Array.isArray(kind)) options[name] = value().split(",");
    else options[name] = value();
  }
  return options;
}

export function printGroups(title, groups) {
  const total = groups.reduce((sum, [, ms]) => sum + ms, 0);
  console.log(`\n${title}: ${total.toFixed(0)} ms of samples, self time by source`);
  for (const [group, ms] of groups.slice(0, 15)) console.log(`  ${group.padEnd(48)}${ms.toFixed(0).padStart(7)} ms`);
}

// The browser's version as a page tells it (a persistent context has no browser object).
export async function browserVersion(page) {
  return (await page.evaluate(() => navigator.userAgent)).match(/Chrome\/(\S+)/)?.[1] ?? "";
}

// Runs `measure(page)` on a fresh page at `origin` once the page's benchmark hooks are there; an
// error the page throws meanwhile fails the measurement.
export async function onBenchPage(context, origin, measure) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error));
  try {
    await page.goto(origin);
    await page.waitForFunction(() => window.__bench !== undefined);
    const result = await measure(page);
    if (errors.length > 0) throw errors[0];
    return result;
  } finally {
    await page.close();
  }
}

/**
 * Builds the benchmark page in `pageDir`, serves it and opens a browser on it, then runs
 * `run({ context, origin, dist })`; everything is gone afterwards. With `profile` the build keeps
 * component names and source maps (a minified build would lack them) and the address asks the
 * page for its render counts.
 */
export async function withBenchPage(pageDir, { name, profile = false }, run) {
  const dist = fs.mkdtempSync(path.join(os.tmpdir(), `tolvane-${name}-bench-`));
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), `tolvane-${name}-profile-`));
  let server;
  let context;
  try {
    process.stderr.write("building the page\n");
    await buildEntry(pageDir, dist, { build: profile ? { minify: false, sourcemap: true } : {} });
    server = await startPageServer(dist);
    const origin = `http://127.0.0.1:${server.address().port}${profile ? "/?profile" : ""}`;
    context = await chromium.launchPersistentContext(profileDir, {
      executablePath: "/usr/bin/chromium",
      headless: true,
      args: CHROMIUM_ARGS,
      viewport: { width: 1280, height: 800 },
      locale: "zh-CN",
    });
    return await run({ context, origin, dist });
  } finally {
    await context?.close();
    if (server) {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    }
    fs.rmSync(dist, { recursive: true, force: true });
    fs.rmSync(profileDir, { recursive: true, force: true });
  }
}

/** Each round's variants in turn, every other round in reverse, so that neither always goes first. */
export function* alternatingRounds(rounds, variants) {
  for (let round = 0; round < rounds; ++round) {
    for (const variant of round % 2 === 0 ? variants : [...variants].reverse()) yield { round, variant };
  }
}
