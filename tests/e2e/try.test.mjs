// The trial run of scripts/try.sh: its set-up (--setup-only: the stand-ins, the resource folder
// and the app's own folders), with the app started here through WebDriver in the environment the
// script prints, as the script itself starts it. A sign-in through the page reaches the signed-in
// frame when the memory service has a shop profile and onboarding when it has none; the app starts
// the data and memory service stand-ins from the script's resource folder; stopping the script
// leaves no listener behind and removes its folders unless they are kept.
import assert from "node:assert/strict";
import { mkdtemp, readdir, readFile, stat } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { appPath, MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { eventually, portAnswers, Scope, scopeFor } from "./support/processes.mjs";
import { signInThroughPage } from "./support/sign-in.mjs";

const REPO = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const CLOUD = { origin: "http://127.0.0.1:18071" };
const MEMORY = "http://127.0.0.1:18064";
// The cloud, update server, data service, memory service and agent server.
const PORTS = [18071, 18072, 18060, 18064, 7726];
const READY = /^\[try\] ready/;

const pathIs = (session, path) => session.execute(`return location.pathname === arguments[0];`, [path]);
const railShows = (session) =>
  session.execute(`return !!document.querySelector('nav[aria-label="主导航"] [title="小红书服务运行中"]');`);

// The script's set-up, running until it is stopped, and the app's environment it printed.
async function startSetup(scope, options) {
  const script = scope.launch("bash", [join(REPO, "scripts", "try.sh"), "--app", appPath(), "--setup-only", ...options], process.env);
  // Stopped as a user stops it, so that its own clean-up runs, before anything is killed.
  scope.add(async () => {
    script.signal("SIGTERM");
    await script.waitForExit(20_000);
  });
  await script.waitForLine(READY, 60_000);
  const printed = script.stdoutLines.map((line) => /^(HOME|XDG_[A-Z_]+|TOLVANE_[A-Z_]+)=(.+)$/.exec(line)).filter(Boolean);
  const env = Object.fromEntries(printed.map(([, name, value]) => [name, value]));
  for (const name of ["HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TOLVANE_RESOURCE_DIR"]) {
    assert.ok(env[name], `the script printed no ${name}\n${script.transcript()}`);
  }
  return { script, env };
}

// Command lines of the processes running a file of the resource folder.
async function sidecarCommands(resources) {
  const commands = [];
  for (const name of await readdir("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const args = (await readFile(`/proc/${name}/cmdline`, "utf8").catch(() => "")).split("\0");
    if (args.some((arg) => arg.startsWith(`${resources}/`))) commands.push(args.filter(Boolean));
  }
  return commands;
}

async function exists(path) {
  return stat(path).then(
    () => true,
    () => false,
  );
}

// The app started through WebDriver in the script's environment, gone again once `use` is done.
async function withApp(env, use) {
  const appScope = new Scope();
  try {
    const { session } = await startAppSession(appScope, { env: { ...process.env, ...env } });
    const windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await use(session, windowId);
    // The data and memory services are the app's own sidecars, from the script's resource folder.
    const scripts = (await sidecarCommands(env.TOLVANE_RESOURCE_DIR)).map((args) => args[1]);
    for (const sidecar of ["memory-mcp-node/index.cjs", "xiaohongshu-mcp-node/http-server.cjs"]) {
      assert.ok(scripts.includes(join(env.TOLVANE_RESOURCE_DIR, "binaries", sidecar)), `running: ${scripts.join(", ")}`);
    }
  } finally {
    await appScope.dispose();
  }
}

// Stops the script as a user does; nothing it or the app started may be left listening.
async function stopSetup(script, env) {
  script.signal("SIGTERM");
  await script.waitForExit(20_000);
  assert.equal(script.stdoutLines.at(-1), "[try] stand-ins stopped", script.transcript());
  // The app's sidecars go down once the app has gone, which a busy machine may finish after the
  // script: each is waited for, and a port or a sidecar that stays fails the case.
  for (const port of PORTS) {
    await eventually(`port ${port} closed after the script ended`, async () => !(await portAnswers(port)), 10_000);
  }
  await eventually("no sidecar of the script's left", async () => (await sidecarCommands(env.TOLVANE_RESOURCE_DIR)).length === 0, 10_000);
}

async function assertPortsFree() {
  for (const port of PORTS) assert.equal(await portAnswers(port), false, `port ${port} is taken before the test`);
}

async function signedInFrame(session) {
  await eventually("the signed-in frame with the data service running", () => railShows(session), 20_000);
  // The page's onboarding check was answered by the memory service the app started.
  const { requests } = await (await fetch(`${MEMORY}/__fake/log`)).json();
  assert.ok(requests.some((request) => request.method === "GET" && request.path === "/api/global"), JSON.stringify(requests));
}

describe("the trial run's set-up", { timeout: 540_000 }, () => {
  test("without a shop profile a sign-in leads to onboarding, and the folders go with the script", async (t) => {
    await assertPortsFree();
    const { script, env } = await startSetup(scopeFor(t), []);
    assert.notEqual(env.HOME, process.env.HOME);
    await withApp(env, async (session, windowId) => {
      await signInThroughPage(session, windowId, CLOUD);
      await eventually("the onboarding page", () => pathIs(session, "/onboarding/profile"), 20_000);
    });
    await stopSetup(script, env);
    assert.equal(await exists(dirname(env.HOME)), false, `the folders stayed: ${dirname(env.HOME)}`);
  });

  test("with a shop profile a sign-in reaches the signed-in frame, and kept folders keep it signed in", async (t) => {
    await assertPortsFree();
    const scope = scopeFor(t);
    const kept = await mkdtemp(join(tmpdir(), "tolvane-try-kept-"));
    scope.removeWhenDone(kept);
    const options = ["--profile", "--keep-in", kept];

    const first = await startSetup(scope, options);
    await withApp(first.env, async (session, windowId) => {
      await signInThroughPage(session, windowId, CLOUD);
      await signedInFrame(session);
    });
    await stopSetup(first.script, first.env);
    const token = JSON.parse(await readFile(join(first.env.HOME, ".tolvane", "token.json"), "utf8")).token;
    assert.match(token, /^[\w-]+\.[\w-]+\.[\w-]+$/);

    // The next run opens signed in: the page kept its token and the cloud its accounts.
    const second = await startSetup(scope, options);
    assert.equal(second.env.HOME, first.env.HOME);
    await withApp(second.env, async (session) => {
      await signedInFrame(session);
      assert.equal(await session.execute(`return localStorage.getItem("Admin-Token");`), token);
    });
    await stopSetup(second.script, second.env);
  });
});
