// What the sign-in page costs while a user looks at it: the CPU time the application's processes
// (the UI process and its WebKit processes) use over a stretch of seconds on the sign-in page, as
// it is (the brand illustration playing) and with the illustration held still (the floor: the same
// page, the same processes, nothing moving). With --before, an older build of the application is
// measured the same way, so a change can be judged against the figure it replaces. Variants run
// launch by launch, alternating, so a load that drifts over the run touches all alike. Run through
// run.sh, which provides the display and the session bus.
//
// Per launch: fresh HOME and XDG folders, WebKitWebDriver starting the program with --automation,
// the sign-in page with its brand panel shown, a settling time (the app starts its own work a few
// seconds in), then utime + stime from /proc of the UI process and every WebKit process below it,
// read before and after the measured stretch. Other descendants (sidecars) are listed, not counted.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { freePort, Scope, sleep } from "../../tests/e2e/support/processes.mjs";
import { descendants, readStat } from "../support/proc.mjs";
import { Session, waitUntilReady } from "../../tests/e2e/support/webdriver.mjs";

const TARGET_OF_BEFORE = 0.25;
const TICKS_PER_SECOND = 100; // USER_HZ, the unit of /proc/<pid>/stat's times on Linux

function parseOptions(argv) {
  const options = { rounds: 5, seconds: 20, settleMs: 5000, before: null, json: null };
  for (let i = 0; i < argv.length; ++i) {
    const [key, inline] = argv[i].split(/=(.*)/s);
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (key) {
      case "--app": options.app = value(); break;
      case "--before": options.before = value(); break;
      case "--rounds": options.rounds = Number(value()); break;
      case "--seconds": options.seconds = Number(value()); break;
      case "--settle-ms": options.settleMs = Number(value()); break;
      case "--json": options.json = value(); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  if (!options.app) throw new Error("usage: sign_in_cpu.mjs --app <program> [--before <program>] [--rounds N] [--seconds N] [--json file]");
  return options;
}

// ---- /proc ----

// The UI process and its WebKit processes (with the sandbox on they sit below bwrap), by pid.
function counted(uiPid) {
  const all = descendants(uiPid);
  return {
    pids: [uiPid, ...all.filter((p) => p.comm.startsWith("WebKit")).map((p) => p.pid)],
    others: all.filter((p) => !p.comm.startsWith("WebKit") && p.comm !== "bwrap").map((p) => p.comm),
  };
}

function ticksOf(pids) {
  const ticks = new Map();
  for (const pid of pids) {
    try {
      ticks.set(pid, readStat(pid).ticks);
    } catch {
      // gone
    }
  }
  return ticks;
}

// ---- page scripts ----

// Resolves once the sign-in page shows its brand panel; says what it found otherwise.
const SIGN_IN_SHOWN = `
const picture = document.querySelector('[role="img"][aria-label$="UNBOX YOUR STYLE"]');
const panel = picture && picture.closest('aside');
return {
  path: location.pathname,
  shown: !!panel && getComputedStyle(panel).display !== 'none',
  visibility: document.visibilityState,
  width: innerWidth,
};
`;

// Puts a still copy of the picture in its place, as it is at this moment, and keeps the original's
// loop (running on nodes no longer on the page) from asking for frames: without Web Animations the
// loop only steps through its timers, and a frame callback that is never called stalls a tween.
const HOLD_STILL = `
const picture = document.querySelector('[role="img"][aria-label$="UNBOX YOUR STYLE"]');
if (!picture) return 'no brand illustration on the page';
for (const animation of document.getAnimations()) animation.cancel();
Element.prototype.animate = undefined;
window.requestAnimationFrame = () => 0;
picture.replaceWith(picture.cloneNode(true));
return 'still';
`;

// ---- one launch ----

function programOf(pid) {
  try {
    return fs.realpathSync(`/proc/${pid}/exe`);
  } catch {
    return null;
  }
}

async function measure(program, variant, options) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "tolvane-brand-bench-"));
  const scope = new Scope();
  scope.removeWhenDone(root);
  try {
    const env = { ...process.env, WEBKIT_DISABLE_DMABUF_RENDERER: "1" };
    for (const [name, folder] of [["HOME", "home"], ["XDG_CONFIG_HOME", "config"], ["XDG_DATA_HOME", "data"],
      ["XDG_CACHE_HOME", "cache"], ["XDG_STATE_HOME", "state"], ["XDG_RUNTIME_DIR", "runtime"]]) {
      env[name] = path.join(root, folder);
      fs.mkdirSync(env[name], { mode: 0o700 });
    }
    const port = await freePort();
    const base = `http://127.0.0.1:${port}`;
    const driver = scope.launch("WebKitWebDriver", [`--port=${port}`], env);
    await waitUntilReady(base, 15_000);
    const session = await Session.create(base, { "webkitgtk:browserOptions": { binary: program, args: ["--automation"] } });
    scope.add(() => session.delete().catch(() => {}));
    const real = fs.realpathSync(program);
    const ui = descendants(driver.process.pid).find((p) => programOf(p.pid) === real);
    if (!ui) throw new Error(`${program} is not running under the driver`);

    let page;
    for (const until = Date.now() + 30_000; Date.now() < until; await sleep(200)) {
      page = await session.execute(SIGN_IN_SHOWN).catch(() => null);
      if (page?.shown) break;
    }
    if (!page?.shown) throw new Error(`${variant}: no sign-in page with its brand panel (${JSON.stringify(page)})`);
    if (variant === "still") {
      const held = await session.execute(HOLD_STILL);
      if (held !== "still") throw new Error(`${variant}: ${held}`);
    }
    await sleep(options.settleMs);

    const { pids, others } = counted(ui.pid);
    const from = ticksOf(pids);
    const started = performance.now();
    await sleep(options.seconds * 1000);
    const to = ticksOf(pids);
    const elapsed = (performance.now() - started) / 1000;
    let ticks = 0;
    for (const [pid, before] of from) if (to.has(pid)) ticks += to.get(pid) - before;
    const after = await session.execute(SIGN_IN_SHOWN);
    if (after.path !== page.path) throw new Error(`${variant}: the page left ${page.path} for ${after.path} while measured`);
    return {
      variant,
      cpuSeconds: (ticks / TICKS_PER_SECOND) * (options.seconds / elapsed),
      processes: pids.map((pid) => readStat(pid).comm),
      uncounted: others,
      visibility: page.visibility,
      width: page.width,
    };
  } finally {
    await scope.dispose().catch((error) => console.error(`clean-up after ${variant}: ${error.message}`));
  }
}

// ---- report ----

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const options = parseOptions(process.argv.slice(2));
  const programs = { app: options.app, still: options.app, ...(options.before && { before: options.before }) };
  const variants = Object.keys(programs);
  const results = Object.fromEntries(variants.map((variant) => [variant, []]));
  for (let round = 0; round < options.rounds; ++round) {
    process.stderr.write(`round ${round + 1}/${options.rounds}\n`);
    const order = round % 2 === 0 ? variants : [...variants].reverse();
    for (const variant of order) {
      const result = await measure(programs[variant], variant, options);
      results[variant].push(result);
      process.stderr.write(`  ${variant.padEnd(7)}${result.cpuSeconds.toFixed(2).padStart(7)} s CPU\n`);
    }
  }

  const sample = results.app[0];
  const cpu = (variant) => median(results[variant].map((r) => r.cpuSeconds));
  const line = (title, seconds, note = "") =>
    `${title.padEnd(44)}${seconds.toFixed(2).padStart(7)} s${((100 * seconds) / options.seconds).toFixed(1).padStart(8)} %  ${note}`;
  console.log(`\nsign-in page, ${options.seconds} s after ${options.settleMs} ms settling, median of ${options.rounds} rounds; page ${sample.width} px wide, ${sample.visibility}`);
  console.log(`processes counted: ${sample.processes.join(", ")}${sample.uncounted.length ? `; not counted: ${sample.uncounted.join(", ")}` : ""}`);
  console.log(`${"figure".padEnd(44)}${"CPU".padStart(9)}${"of a core".padStart(12)}`);
  console.log(line("app, the sign-in page as it is", cpu("app"), `${(cpu("app") / cpu("still")).toFixed(2)}x the floor`));
  console.log(line("floor: the same page, illustration still", cpu("still")));
  if (options.before) {
    const ratio = cpu("app") / cpu("before");
    console.log(line(`before: ${options.before}`, cpu("before"), `app ${ratio.toFixed(3)}x before, target <= ${TARGET_OF_BEFORE}x ${ratio <= TARGET_OF_BEFORE ? "met" : "MISSED"}`));
  }
  if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
}

main().catch((error) => {
  process.exitCode = 1;
  console.error(error.stack || String(error));
});
