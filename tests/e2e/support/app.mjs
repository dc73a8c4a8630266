// Starting the desktop app for a test: a private home and XDG folders per app, the app itself
// (directly, or through WebKitWebDriver for a scripted session, per test or per describe block),
// the tools built beside it, and calls and events through the page's bridge.
import { chmod, mkdir, mkdtemp, readdir, readFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { after, before } from "node:test";

import { keep } from "./artifacts.mjs";
import { freePort, HANG_LIMIT_MS, Scope, sleep } from "./processes.mjs";
import { Session, waitUntilReady } from "./webdriver.mjs";

export const MAIN_WINDOW_TITLE = "Tolvane - AIMarnefo";
export const APP_PAGE = "tolvane://localhost/index.html";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the suite through scripts/e2e.sh <build folder>`);
  return value;
}

export const appPath = () => required("TOLVANE_APP");
export const toolPath = (name) => join(required("TOLVANE_E2E_TOOLS"), name);

// Fresh folders for everything the app may write, so that it never touches the real home and
// two apps of one run never share a single-instance lock.
export async function makeSandbox(scope) {
  const root = await mkdtemp(join(tmpdir(), "tolvane-e2e-"));
  scope.removeWhenDone(root);
  // Last of all, whatever still runs with this home (a sidecar of an app that did not get to clean
  // up, say) goes too, so that it cannot hold the next test's ports.
  scope.add(() => endProcessesWithHome(join(root, "home")));
  const dirs = {
    home: join(root, "home"),
    data: join(root, "data"),
    config: join(root, "config"),
    cache: join(root, "cache"),
    runtime: join(root, "runtime"),
  };
  for (const dir of Object.values(dirs)) await mkdir(dir, { mode: 0o700 });
  await chmod(dirs.runtime, 0o700);
  // Run before the processes of this home are ended and the folder removed, but after the apps
  // started in it are gone: their log files, kept with the pictures, tell what an app did when a
  // wait for it failed.
  scope.add(() => keepLogFiles([join(dirs.home, ".tol-vane", "logs", "brindo"), join(dirs.data, "Tolvane", "logs")]));
  const env = {
    ...process.env,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    // No accessibility bridge: no case reads the desktop's accessibility tree, and on a busy
    // machine GTK's bridge once held the app's main loop for 25 s waiting on the accessibility bus.
    NO_AT_BRIDGE: "1",
  };
  return { root, ...dirs, env };
}

let sandboxes = 0;
async function keepLogFiles(folders) {
  const sandbox = ++sandboxes;
  for (const folder of folders) {
    for (const name of await readdir(folder).catch(() => [])) {
      const text = await readFile(join(folder, name)).catch(() => null);
      if (text) await keep(`${basename(process.argv[1] ?? "e2e", ".test.mjs")}-sandbox-${sandbox}-${name}`, text);
    }
  }
}

// Kills every process whose environment names `home` as HOME and waits until they are gone.
async function endProcessesWithHome(home) {
  const marker = `HOME=${home}`;
  const holders = async () => {
    const found = [];
    for (const entry of await readdir("/proc").catch(() => [])) {
      if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
      const environment = await readFile(`/proc/${entry}/environ`, "latin1").catch(() => "");
      if (environment.split("\0").includes(marker)) found.push(Number(entry));
    }
    return found;
  };
  const deadline = Date.now() + HANG_LIMIT_MS;
  for (let left = await holders(); left.length > 0; left = await holders()) {
    if (Date.now() > deadline) throw new Error(`processes ${left.join(", ")} of ${home} outlived the test`);
    for (const pid of left) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // Gone already.
      }
    }
    await sleep(100);
  }
}

// `command` launched in `scope`; what it said on standard error is kept with the pictures once it
// is gone: a sanitizer's report on the app, for one, shows nowhere else unless a wait for the app
// fails. WebKitWebDriver passes the app's standard error on as its own.
let launched = 0;
function launchKeepingStandardError(scope, command, args, env) {
  const name = `${basename(process.argv[1] ?? "e2e", ".test.mjs")}-${++launched}.stderr.txt`;
  let child;
  // Added first, so it runs after the program is ended.
  scope.add(() => child?.stderrText && keep(name, child.stderrText));
  child = scope.launch(command, args, env);
  return child;
}

// The app on its own, reading its console lines; no automation, as a user starts it.
export function startApp(scope, sandbox, args = []) {
  return launchKeepingStandardError(scope, appPath(), args, sandbox.env);
}

// WebKitWebDriver, which starts the app with --automation; resolves once the page has its bridge.
export async function startAppSession(scope, sandbox) {
  const port = await freePort();
  const driver = launchKeepingStandardError(scope, "WebKitWebDriver", [`--port=${port}`], sandbox.env);
  const base = `http://127.0.0.1:${port}`;
  await waitUntilReady(base, HANG_LIMIT_MS);
  const session = await Session.create(base, {
    "webkitgtk:browserOptions": { binary: appPath(), args: ["--automation"] },
  });
  scope.add(() => session.delete().catch(() => {}));
  // Above the bridge's own wait, so that a slow page fails with its own message.
  await session.setScriptTimeout(HANG_LIMIT_MS + 30_000);
  await waitForBridge(session);
  return { session, driver };
}

// One session shared by the tests of a describe block: started before the first, gone after the
// last. `prepare(sandbox)` may set up the sandbox before the app starts. The answer's sandbox,
// session and driver are there once it has started.
export function suiteSession(prepare = async () => {}) {
  const scope = new Scope();
  const app = {};
  before(async () => {
    app.sandbox = await makeSandbox(scope);
    await prepare(app.sandbox);
    Object.assign(app, await startAppSession(scope, app.sandbox));
  });
  after(() => scope.dispose());
  return app;
}

// Also waits for the application to mount and its router to settle on a route: a navigation the
// router makes by script would otherwise cancel one a test starts at the same moment.
async function waitForBridge(session) {
  const ready = await session.executeAsync(`
    const done = arguments[0];
    const started = Date.now();
    let path = null;
    let steadySince = 0;
    (function poll() {
      const now = Date.now();
      if (now - started > ${HANG_LIMIT_MS}) return done(false);
      if (document.readyState === "complete" && window.__TOLVANE_IPC__ && !document.getElementById("loader")) {
        if (location.pathname !== path) {
          path = location.pathname;
          steadySince = now;
        } else if (now - steadySince >= 300) {
          return done(true);
        }
      }
      setTimeout(poll, 50);
    })();`);
  if (!ready) throw new Error(`the page at ${await session.url()} never got its bridge`);
}

// One page-to-native call; the answer as { ok: true, value } or { ok: false, error }.
export function invoke(session, command, args = {}) {
  return session.executeAsync(
    `const [command, args, done] = arguments;
     window.__TOLVANE_IPC__.invoke(command, args).then(
       (value) => done({ ok: true, value: value === undefined ? null : value }),
       (error) => done({ ok: false, error: String(error) }));`,
    [command, args],
  );
}

// The value of a call that must succeed.
export async function invokeOk(session, command, args = {}) {
  const answer = await invoke(session, command, args);
  if (!answer.ok) throw new Error(`${command} was rejected: ${answer.error}`);
  return answer.value;
}

// From now on the page keeps the payload of every event `name` it hears; the function answered
// reads those kept so far.
export async function keepEvents(session, name) {
  const listening = await session.executeAsync(
    `const [name, done] = arguments;
     const kept = (window.__keptEvents = window.__keptEvents || {})[name] = [];
     window.__TOLVANE_IPC__.listen(name, (event) => kept.push(event.payload))
       .then(() => done(true), (error) => done(String(error)));`,
    [name],
  );
  if (listening !== true) throw new Error(`the page could not listen for ${name}: ${listening}`);
  return () => session.execute(`return window.__keptEvents[arguments[0]];`, [name]);
}
