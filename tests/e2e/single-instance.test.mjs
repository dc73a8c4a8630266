// One running app per user: a second launch hands over to the first and ends.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, makeSandbox, startApp } from "./support/app.mjs";
import {
  pressKeys,
  requestClose,
  startTrayWatcher,
  waitForViewable,
  waitUntilHidden,
  windowIds,
} from "./support/desktop.mjs";
import { Scope } from "./support/processes.mjs";

const HANDED_OVER = "[SingleInstance] Another instance tried to start, focusing existing window";

describe("a second launch", { timeout: 270_000 }, () => {
  const scope = new Scope();
  let sandbox;
  let first;

  before(async () => {
    sandbox = await makeSandbox(scope);
    // A panel to hide the window to; without one 是 only minimises it (see close-dialog.test.mjs).
    await startTrayWatcher(scope, sandbox);
    first = startApp(scope, sandbox);
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
  });
  after(() => scope.dispose());

  // The second launch of the same user: same home and runtime folder.
  async function launchSecond() {
    const second = startApp(scope, sandbox);
    try {
      const { code, signal } = await second.waitForExit(15_000);
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, second.transcript());
      assert.deepEqual(second.stdoutLines, [], "the second launch printed lines of its own");
    } finally {
      second.kill(); // one that stayed would leave a second main window to the next test
    }
  }

  test("exits 0 without a window of its own, and the first says so", { timeout: 90_000 }, async () => {
    await launchSecond();
    await first.waitForLine(HANDED_OVER, 5_000);
    assert.equal((await windowIds(MAIN_WINDOW_TITLE)).length, 1, "more than one main window exists");
    assert.equal(first.process.exitCode, null, "the first app ended");
  });

  test("brings back the first app's window after 是 hid it", { timeout: 120_000 }, async () => {
    await requestClose(MAIN_WINDOW_TITLE);
    await pressKeys(await waitForViewable("关闭确认", 10_000), "Return");
    await first.waitForLine("[Window] Minimized to tray", 10_000);
    await waitUntilHidden(MAIN_WINDOW_TITLE, 5_000);

    await launchSecond();
    await waitForViewable(MAIN_WINDOW_TITLE, 5_000);
    assert.equal(first.count(HANDED_OVER), 2);
  });
});
