// Ctrl-C in the terminal the app was started from.
import assert from "node:assert/strict";
import { test } from "node:test";

import { MAIN_WINDOW_TITLE, makeSandbox, startApp } from "./support/app.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { scopeFor } from "./support/processes.mjs";

test("two SIGINTs in a row run one clean-up and exit 0", { timeout: 120_000 }, async (t) => {
  const scope = scopeFor(t);
  const app = startApp(scope, await makeSandbox(scope));
  await waitForViewable(MAIN_WINDOW_TITLE, 20_000);

  app.signal("SIGINT");
  app.signal("SIGINT");
  const { code, signal } = await app.waitForExit(15_000);

  assert.deepEqual({ code, signal }, { code: 0, signal: null }, app.transcript());
  const lines = [
    "[Cleanup] Received termination signal, cleaning up...",
    "[Cleanup] Stopping all services...",
    "[Cleanup] All services stopped",
    "[Cleanup] Cleanup completed",
  ];
  assert.deepEqual(
    lines.map((line) => app.count(line)),
    [1, 1, 1, 1],
    app.transcript(),
  );
  const at = lines.map((line) => app.stdoutLines.indexOf(line));
  assert.deepEqual([...at].sort((a, b) => a - b), at, `clean-up lines out of order\n${app.transcript()}`);
});
