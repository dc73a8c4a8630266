// Measures the desktop shell against the bare web view floor: bridge round trips, cold start to
// first paint, and memory. Both programs are driven by WebKitWebDriver in the same run, launch by
// launch, alternating, so a load that drifts over the run touches both alike. Run through run.sh,
// which provides the display and the session bus.
//
// How each figure is taken, per launch (fresh HOME and XDG folders, a driver of its own):
// - The program's pid and its exec time come from a launcher script the driver is given as the
//   browser: it writes its own pid and $EPOCHREALTIME, then execs the program, which keeps the pid.
//   The pid is checked to be the driver's child running the program. Its /proc start time (the
//   fork, in 10 ms ticks) is kept in the JSON as a cross-check only: it also counts the launcher.
// - First paint: performance.timeOrigin plus the first-contentful-paint (else first-paint) entry,
//   minus the exec time; both are the machine's wall clock.
// - RSS: VmRSS of the UI process and every WebKit process below it, read as soon as the paint
//   is seen, and again after the quiet time.
// - Invoke: the page's animations are stopped (see QUIET), then after the quiet time (the app
//   starts its own work a few seconds in) warm-up calls, then N calls one after another, then N
//   at once; the page's clock, per call.
// - CPU per call: the on-CPU time of the UI process and of every WebKit web process below it at
//   each reading, thread by thread, less the rate of the last quiet second.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { descendants, readStat } from '../support/proc.mjs';

const TARGETS = { sequential: 1.1, paint: 1.15, rss: 1.1 };

function parseOptions(argv) {
  const options = {
    rounds: 7, calls: 10000, warmup: 500, quietAfterMs: 4000, driver: 'WebKitWebDriver', json: null,
    // The app's main-thread command; the floor answers any name at once.
    command: 'get_workdir_path',
  };
  for (let i = 0; i < argv.length; ++i) {
    const [key, inline] = argv[i].split(/=(.*)/s);
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (key) {
      case '--app': options.app = value(); break;
      case '--floor': options.floor = value(); break;
      case '--rounds': options.rounds = Number(value()); break;
      case '--calls': options.calls = Number(value()); break;
      case '--warmup': options.warmup = Number(value()); break;
      case '--quiet-after-ms': options.quietAfterMs = Number(value()); break;
      case '--driver': options.driver = value(); break;
      case '--json': options.json = value(); break;
      case '--command': options.command = value(); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  if (!options.app || !options.floor) throw new Error('usage: shell_bench.mjs --app <program> --floor <program> [--rounds N] [--calls N] [--json file]');
  return options;
}

// ---- a tiny WebDriver client ----

async function webdriver(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const value = text ? JSON.parse(text).value : null;
  if (!response.ok) throw new Error(`${method} ${route}: HTTP ${response.status} ${JSON.stringify(value)}`);
  return value;
}

function executeAsync(base, session, script, args = []) {
  return webdriver(base, 'POST', `/session/${session}/execute/async`, { script, args });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForDriver(base, driver) {
  for (let i = 0; i < 200; ++i) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driver.exitCode}`);
    try {
      const status = await webdriver(base, 'GET', '/status');
      if (status && status.ready) return;
    } catch {
      // not listening yet
    }
    await sleep(25);
  }
  throw new Error('WebKitWebDriver did not come up');
}

// ---- /proc ----

function rssKiB(pid) {
  try {
    const match = /^VmRSS:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

// The UI process plus its WebKit helpers, wherever they sit below it (with the sandbox on they
// are grandchildren, under bwrap). Other descendants are listed but not counted.
function memory(uiPid) {
  const parts = [{ comm: readStat(uiPid).comm, kib: rssKiB(uiPid) }];
  const others = [];
  for (const p of descendants(uiPid)) {
    (p.comm.startsWith('WebKit') ? parts : others).push({ comm: p.comm, kib: rssKiB(p.pid) });
  }
  return { mib: parts.reduce((sum, p) => sum + p.kib, 0) / 1024, parts, others };
}

// On-CPU time of every thread of the given processes, in ns, keyed by process and thread (with
// the thread's start time, so a reused id is a new thread): unlike wall time it hardly moves with
// the load of the machine, so it shows the work a call costs each process.
function cpuSnapshot(pids) {
  const threads = new Map();
  for (const pid of pids) {
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;  // process gone
    }
    for (const task of tasks) {
      try {
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        const stat = fs.readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
        const started = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19];
        threads.set(`${pid}/${task}/${started}`, ns);
      } catch {
        // thread gone meanwhile
      }
    }
  }
  return threads;
}

// The CPU the threads spent between two snapshots. A thread that began in between counts from
// zero; one that ended in between drops out, so its share of the interval is missed (counted in
// `gone`) but nothing it spent before the first snapshot is ever taken off: a thread's counter only
// grows, so the sum cannot go below zero.
function cpuSpent(before, after) {
  let ns = 0;
  for (const [key, value] of after) ns += value - (before.get(key) ?? 0);
  let gone = 0;
  for (const key of before.keys()) if (!after.has(key)) ++gone;
  return { ns, gone };
}

// Every WebKit web process below the UI process at this moment: the one serving the page may be
// replaced (a process swap on navigation) or joined by another, so each reading looks again rather
// than keeping the pid seen at start.
function webProcesses(uiPid) {
  return descendants(uiPid).filter((p) => p.comm.startsWith('WebKitWebProces')).map((p) => p.pid);
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0] !== 'Z';
  } catch {
    return false;
  }
}

async function stop(pids) {
  for (const signal of ['SIGTERM', 'SIGKILL']) {
    for (const pid of pids) if (alive(pid)) try { process.kill(pid, signal); } catch { /* gone */ }
    for (let i = 0; i < 60 && pids.some(alive); ++i) await sleep(25);
    if (!pids.some(alive)) return;
  }
}

// ---- page scripts (run in the page's main world) ----

const FIRST_PAINT = `
const done = arguments[arguments.length - 1];
if (!location.href.startsWith('tolvane://')) { done({ notYet: location.href }); return; }
function pick() {
  const entries = performance.getEntriesByType('paint');
  const paint = entries.find((e) => e.name === 'first-contentful-paint') || entries.find((e) => e.name === 'first-paint');
  const navigation = performance.getEntriesByType('navigation')[0];
  return paint && { origin: performance.timeOrigin, start: paint.startTime, name: paint.name,
                    responseEnd: navigation ? navigation.responseEnd : NaN };
}
const now = pick();
if (now) { done(now); return; }
new PerformanceObserver((list, observer) => {
  const got = pick();
  if (got) { observer.disconnect(); done(got); }
}).observe({ type: 'paint', buffered: true });
`;

// Stops the page's animations where they stand: frame loops end at their next frame, CSS and Web
// Animations and SVG animations pause. Answers how many animations it paused.
const QUIET = `
const done = arguments[arguments.length - 1];
window.requestAnimationFrame = () => 0;
const animations = document.getAnimations();
for (const animation of animations) animation.pause();
for (const svg of document.querySelectorAll('svg')) if (svg.pauseAnimations) svg.pauseAnimations();
done(animations.length);
`;

// Sequential calls, each awaited before the next, then the same number all in flight at once.
const INVOKE = `
const [command, calls, warmup, inFlight, done] = arguments;
const ipc = window.__TOLVANE_IPC__;
(async () => {
  if (!ipc) throw 'window.__TOLVANE_IPC__ is missing';
  for (let i = 0; i < warmup; ++i) await ipc.invoke(command);
  const t0 = performance.now();
  if (inFlight) {
    const calling = new Array(calls);
    for (let i = 0; i < calls; ++i) calling[i] = ipc.invoke(command);
    await Promise.all(calling);
  } else {
    for (let i = 0; i < calls; ++i) await ipc.invoke(command);
  }
  const t1 = performance.now();
  done({ us: ((t1 - t0) * 1000) / calls, sample: await ipc.invoke(command) });
})().catch((e) => done({ error: String(e) }));
`;

// ---- one launch ----

function freshDirs(root) {
  const dirs = {};
  for (const name of ['home', 'config', 'data', 'cache', 'state', 'runtime']) {
    dirs[name] = path.join(root, name);
    fs.mkdirSync(dirs[name], { mode: 0o700 });
  }
  return dirs;
}

// The driver is given this wrapper as the browser: it notes its pid and the wall-clock time, then
// execs the program in place, so the pid is the program's own (the driver's child) and the time is
// the exec.
function writeLauncher(root, program) {
  const launcher = path.join(root, 'launch');
  fs.writeFileSync(launcher, `#!/bin/bash\nprintf '%s %s\\n' "$$" "$EPOCHREALTIME" > '${root}/exec'\nexec '${program}' "$@"\n`, { mode: 0o755 });
  return launcher;
}

function bootEpochMs() {
  // /proc/uptime ticks in hundredths; wait for a tick so the boot time is known to well under one.
  const read = () => fs.readFileSync('/proc/uptime', 'utf8').split(' ')[0];
  const first = read();
  let now = read();
  const until = Date.now() + 50;
  while (now === first && Date.now() < until) now = read();
  return Date.now() - Number(now) * 1000;
}

async function launch(program, options, label) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvane-shell-bench-'));
  const dirs = freshDirs(root);
  const launcher = writeLauncher(root, program);
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const log = fs.openSync(path.join(root, 'driver.log'), 'w');
  const env = {
    ...process.env,
    HOME: dirs.home,
    XDG_CONFIG_HOME: dirs.config,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_STATE_HOME: dirs.state,
    XDG_RUNTIME_DIR: dirs.runtime,
    WEBKIT_DISABLE_DMABUF_RENDERER: '1',
  };
  const driver = spawn(options.driver, [`--port=${port}`], { env, stdio: ['ignore', log, log] });
  let uiPid = null;
  let failed = false;
  try {
    await waitForDriver(base, driver);
    const created = await webdriver(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: launcher, args: ['--automation'] } } },
    });
    const session = created.sessionId;
    const [pidText, execText] = fs.readFileSync(path.join(root, 'exec'), 'utf8').trim().split(' ');
    uiPid = Number(pidText);
    const execMs = Number(execText.replace(',', '.')) * 1000;
    const stat = readStat(uiPid);
    if (stat.ppid !== driver.pid || fs.realpathSync(`/proc/${uiPid}/exe`) !== fs.realpathSync(program)) {
      throw new Error(`pid ${uiPid} is not ${program} under the driver (${stat.comm}, parent ${stat.ppid})`);
    }
    const startMs = bootEpochMs() + (stat.starttime * 1000) / 100;
    await webdriver(base, 'POST', `/session/${session}/timeouts`, { script: 600000 });

    let paint;
    for (let i = 0; i < 400; ++i) {
      paint = await executeAsync(base, session, FIRST_PAINT);
      if (!paint.notYet) break;
      await sleep(5);
    }
    if (paint.notYet) throw new Error(`the page never loaded (${paint.notYet})`);

    const paintSeenAt = Date.now();
    const atPaint = memory(uiPid);
    const paintMs = paint.origin + paint.start - execMs;

    // The page animates its picture on the web process's main thread, and the UI process draws
    // each frame. The calls take that thread's time from the animation, which then runs fewer
    // frames than while idle: a rate measured apart from the calls and subtracted from them takes
    // off more than the calls displaced, which can leave a negative CPU time per call. So the
    // animation is stopped where it stands near the end of the quiet time, in both programs alike,
    // and the last second of the quiet time gives what is left (the app's own idle work), which the
    // per-call figures leave out.
    // The quiet time counts from the paint: the app starts its own work a few seconds after its
    // window is set up, which on a loaded machine may be seconds after the exec.
    const settleMs = 250;
    await sleep(Math.max(0, paintSeenAt + options.quietAfterMs - 1000 - settleMs - Date.now()));
    const quieted = await executeAsync(base, session, QUIET);
    await sleep(settleMs);
    const cpu = () => ({ at: performance.now(), ui: cpuSnapshot([uiPid]), web: cpuSnapshot(webProcesses(uiPid)) });
    const spent = (from, to) => {
      const ui = cpuSpent(from.ui, to.ui);
      const web = cpuSpent(from.web, to.web);
      return { ms: to.at - from.at, ui: ui.ns, web: web.ns, gone: ui.gone + web.gone };
    };
    const idleFrom = cpu();
    await sleep(1000);
    const idle = spent(idleFrom, cpu());
    const idleRate = { ui: idle.ui / idle.ms, web: idle.web / idle.ms };  // ns per ms
    const settled = memory(uiPid);
    const command = label === 'app' ? options.command : 'noop';
    const none = { us: NaN, uiCpuUs: NaN, webCpuUs: NaN, threadsGone: 0 };
    const invoke = { sequential: none, inFlight: none, sample: null };
    // --calls 0 measures the start alone.
    for (const inFlight of options.calls > 0 ? [false, true] : []) {
      const before = cpu();
      const run = await executeAsync(base, session, INVOKE, [command, options.calls, inFlight ? 0 : options.warmup, inFlight]);
      const used = spent(before, cpu());
      if (run.error) throw new Error(`${label}: invoke failed: ${run.error}`);
      const calls = options.calls + 1 + (inFlight ? 0 : options.warmup);
      const net = (key) => (used[key] - idleRate[key] * used.ms) / 1000 / calls;
      invoke[inFlight ? 'inFlight' : 'sequential'] = {
        us: run.us, uiCpuUs: net('ui'), webCpuUs: net('web'), threadsGone: used.gone,
      };
      invoke.sample = run.sample;
    }

    await webdriver(base, 'DELETE', `/session/${session}`).catch(() => {});
    return {
      program: label,
      pid: uiPid,
      paintEntry: paint.name,
      firstPaintMs: paintMs,
      timeOriginMs: paint.origin - execMs,
      responseEndMs: paint.origin + paint.responseEnd - execMs,
      procStartSkewMs: execMs - startMs,
      rssAtPaintMiB: atPaint.mib,
      rssSettledMiB: settled.mib,
      idleCpuPercent: [idleRate.ui / 1e4, idleRate.web / 1e4],
      animationsStopped: quieted,
      processes: atPaint.parts,
      uncounted: atPaint.others,
      sequentialUs: invoke.sequential.us,
      inFlightUs: invoke.inFlight.us,
      sequentialUiCpuUs: invoke.sequential.uiCpuUs,
      sequentialWebCpuUs: invoke.sequential.webCpuUs,
      inFlightUiCpuUs: invoke.inFlight.uiCpuUs,
      inFlightWebCpuUs: invoke.inFlight.webCpuUs,
      threadsGone: invoke.sequential.threadsGone + invoke.inFlight.threadsGone,
      sample: invoke.sample,
    };
  } catch (e) {
    failed = true;
    e.message += ` (driver log: ${path.join(root, 'driver.log')})`;
    throw e;
  } finally {
    const helpers = uiPid !== null && alive(uiPid) ? descendants(uiPid).map((p) => p.pid) : [];
    if (uiPid !== null) await stop([uiPid]);
    await stop([driver.pid]);
    await stop(helpers.filter(alive));
    fs.closeSync(log);
    if (!failed) {
      try {
        fs.rmSync(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 50 });
      } catch (e) {
        // A helper process of the session may still be writing there; a leftover folder is no failure.
        console.error(`left ${root} behind: ${e.message}`);
      }
    }
  }
}

// ---- report ----

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function table(results) {
  const rows = [
    ['invoke, sequential (µs/call)', 'sequentialUs', TARGETS.sequential],
    ['invoke, 10,000 in flight (µs/call)', 'inFlightUs', null],
    ['  UI process CPU, sequential (µs/call)', 'sequentialUiCpuUs', null],
    ['  web process CPU, sequential (µs/call)', 'sequentialWebCpuUs', null],
    ['  UI process CPU, in flight (µs/call)', 'inFlightUiCpuUs', null],
    ['  web process CPU, in flight (µs/call)', 'inFlightWebCpuUs', null],
    ['exec to first paint (ms)', 'firstPaintMs', TARGETS.paint],
    ['  exec to navigation start (ms)', 'timeOriginMs', null],
    ['RSS after first paint (MiB)', 'rssAtPaintMiB', TARGETS.rss],
    ['RSS at start + quiet time (MiB)', 'rssSettledMiB', null],
  ];
  const pad = (text, width) => String(text).padEnd(width);
  const lines = [`${pad('figure', 42)}${pad('app', 10)}${pad('floor', 10)}${pad('ratio', 8)}${pad('paired', 8)}target`];
  for (const [title, key, target] of rows) {
    if (results.app.some((r) => Number.isNaN(r[key]))) continue;
    const app = median(results.app.map((r) => r[key]));
    const floor = median(results.floor.map((r) => r[key]));
    const ratio = app / floor;
    // The two launches of one round ran next to each other; their ratio is the one least moved by
    // a load that changes over the run.
    const paired = median(results.app.map((r, i) => r[key] / results.floor[i][key]));
    const verdict = target === null ? '' : `<= ${target}x ${ratio <= target ? 'met' : 'MISSED'}`;
    lines.push(`${pad(title, 42)}${pad(app.toFixed(1), 10)}${pad(floor.toFixed(1), 10)}${pad(ratio.toFixed(3) + 'x', 8)}${pad(paired.toFixed(3) + 'x', 8)}${verdict}`);
  }
  return lines.join('\n');
}

function roundLine(result) {
  const f = (n) => n.toFixed(1).padStart(7);
  return `  ${result.program.padEnd(5)} seq ${f(result.sequentialUs)} µs (UI cpu ${f(result.sequentialUiCpuUs)}, web cpu ${f(result.sequentialWebCpuUs)}; idle ${result.idleCpuPercent.map((p) => p.toFixed(1)).join(' / ')} %)  in-flight ${f(result.inFlightUs)} µs  paint ${f(result.firstPaintMs)} ms (${result.paintEntry}; navigation ${f(result.timeOriginMs)}, response ${f(result.responseEndMs)})  rss ${f(result.rssAtPaintMiB)} / ${f(result.rssSettledMiB)} MiB`;
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  const programs = { app: options.app, floor: options.floor };
  // One uncounted launch each: the page cache and the session's own services (the accessibility
  // bus) are then as warm for the first counted launch as for the last.
  for (const label of ['app', 'floor']) await launch(programs[label], { ...options, calls: Math.min(options.calls, 1000) }, label);

  const results = { app: [], floor: [] };
  for (let round = 0; round < options.rounds; ++round) {
    const order = round % 2 === 0 ? ['app', 'floor'] : ['floor', 'app'];
    process.stderr.write(`round ${round + 1}/${options.rounds}\n`);
    for (const label of order) {
      const result = await launch(programs[label], options, label);
      results[label].push(result);
      process.stderr.write(roundLine(result) + '\n');
    }
  }
  const sample = results.app[0];
  console.log(`\n${options.rounds} rounds, ${options.calls} calls per invoke figure, medians; app command ${options.command}`);
  console.log(`processes counted: ${sample.processes.map((p) => p.comm).join(', ')}` +
              (sample.uncounted.length ? `; not counted: ${sample.uncounted.map((p) => p.comm).join(', ')}` : ''));
  console.log(table(results));
  if (options.json) fs.writeFileSync(options.json, JSON.stringify({ options, results }, null, 2));
}

main().catch((e) => {
  process.exitCode = 1;
  console.error(e.stack || String(e));
});
