// Signing in while something else holds the memory service's port (18064): a stale listener the
// app did not start. The onboarding check in front of the signed-in frame asks that port five
// times, 2 s apart; whatever the port does, the frame must follow within those five tries. The
// resource folder has no memory service, so the app starts none of its own.
import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { MAIN_WINDOW_TITLE, makeSandbox, startAppSession } from "./support/app.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { eventually, portAnswers, scopeFor } from "./support/processes.mjs";
import { standInResources } from "./support/resources.mjs";
import { signInThroughPage } from "./support/sign-in.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const FAKES = join(here, "..", "fakes");
const WEB_MODULES = join(here, "..", "..", "web", "node_modules");
const CLOUD_PORT = 18071;
const MEMORY_PORT = 18064;
const PORTS = [MEMORY_PORT, 18060, 7726];
// Five 2 s tries, the agent stand-in's start and the rail's first paint, with room to spare.
const FRAME_LIMIT_MS = 15_000;

// binaries/ with node, the agent server stand-in (so that the frame's rail shows) and, when
// `slowDataService` is given, a Xiaohongshu stand-in that listens only after that many ms: the
// start-up task brings the sidecars up in order, so the memory port is reclaimed only after it.
async function makeResources(root, slowDataService) {
  if (slowDataService === undefined) return (await standInResources(root)).resources;
  const { resources, dataServiceDir } = await standInResources(root, { dataService: join(FAKES, "sidecars", "listen-after-delay.cjs") });
  await writeFile(join(dataServiceDir, "port"), "18060");
  await writeFile(join(dataServiceDir, "delay_ms"), String(slowDataService));
  return resources;
}

const killLine = (pid) => `[Cleanup] Killing process on port ${MEMORY_PORT} (PID: ${pid})`;

const cases = [
  {
    // The nasty one: the connection is taken and never answered, and the web view sets no time
    // limit on such a request. The reclaim comes only after the slow data service, so the guard
    // meets the silent listener on every try.
    name: "a listener that takes connections and never answers, not yet reclaimed",
    listener: [join(FAKES, "sidecars", "port-holder.cjs"), String(MEMORY_PORT)],
    ready: /^port /,
    slowDataService: 25_000,
    reclaimedBeforeSignIn: false,
  },
  {
    // A stale memory service from an earlier run, reclaimed at start-up before the user signs in.
    name: "a stale memory service, reclaimed at start-up",
    listener: [join(FAKES, "memory-service.mjs"), "--port", String(MEMORY_PORT)],
    ready: /listening on/,
    reclaimedBeforeSignIn: true,
  },
];

describe("signing in while a stale listener holds the memory port", { timeout: 720_000 }, () => {
  for (const { name, listener, ready, slowDataService, reclaimedBeforeSignIn } of cases) {
    test(`${name}: the signed-in frame follows within five tries`, { timeout: 270_000 }, async (t) => {
      const scope = scopeFor(t);
      // The previous case's listener and sidecars may still be going down.
      const busy = async () => (await Promise.all(PORTS.map(portAnswers))).some(Boolean);
      await eventually("the ports free", async () => !(await busy()), 5_000).catch(() => {});
      assert.equal(await busy(), false, `one of the ports ${PORTS.join(", ")} is taken before the test`);
      const cloud = await startCloudBackend({ port: CLOUD_PORT });
      scope.add(() => cloud.close());
      const stale = scope.launch(process.execPath, listener, process.env);
      await stale.waitForLine(ready, 10_000);

      const sandbox = await makeSandbox(scope);
      sandbox.env.TOLVANE_RESOURCE_DIR = await makeResources(sandbox.root, slowDataService);
      sandbox.env.TOLVANE_FAKE_NODE_MODULES = WEB_MODULES;
      const { session, driver } = await startAppSession(scope, sandbox);
      const windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
      if (reclaimedBeforeSignIn) {
        await driver.waitForLine(killLine(stale.process.pid), 20_000);
        await stale.waitForExit(5_000);
        await eventually("the memory port free", async () => !(await portAnswers(MEMORY_PORT)), 5_000);
      }

      await signInThroughPage(session, windowId, cloud);
      const signedIn = Date.now();
      await eventually(
        "the navigation rail",
        () => session.execute(`return !!document.querySelector('nav[aria-label="主导航"]');`),
        60_000,
        100,
      );
      const took = Date.now() - signedIn;
      t.diagnostic(`the signed-in frame showed ${took} ms after the sign-in`);
      assert.ok(took <= FRAME_LIMIT_MS, `the signed-in frame showed ${took} ms after the sign-in\n${driver.transcript()}`);
      if (!reclaimedBeforeSignIn) {
        // Otherwise the case would not have met the silent listener at all.
        assert.equal(driver.count(killLine(stale.process.pid)), 0, "the listener was reclaimed before the frame showed");
        assert.equal(await portAnswers(MEMORY_PORT), true);
      }
    });
  }
});
