// Closing the main window asks "关闭确认": 是 hides the window to the tray, or minimises it where no
// tray icon is shown, and anything else quits after the service clean-up.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, makeSandbox, startApp, toolPath } from "./support/app.mjs";
import {
  isViewable,
  pressKeys,
  requestClose,
  startTrayWatcher,
  waitForViewable,
  waitUntilHidden,
  windowIds,
} from "./support/desktop.mjs";
import { scopeFor, sleep } from "./support/processes.mjs";

const DIALOG_TITLE = "关闭确认";
const QUIT_LINES = ["[Window] User chose to quit", "[Cleanup] Stopping all services...", "[Cleanup] All services stopped"];

const HANDED_OVER = "[SingleInstance] Another instance tried to start, focusing existing window";
const MINIMISED_INSTEAD = "[Window] No tray icon is shown on this desktop, minimized the window instead";

// A running app whose close dialog is up; resolves with the app and the dialog's window id.
// `watcher`: the arguments of a panel's watcher started before the app, or null for none.
async function appWithCloseDialog(scope, { watcher = [], sandbox } = {}) {
  sandbox ??= await makeSandbox(scope);
  if (watcher) await startTrayWatcher(scope, sandbox, watcher);
  const app = startApp(scope, sandbox);
  await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
  await requestClose(MAIN_WINDOW_TITLE);
  const dialog = await waitForViewable(DIALOG_TITLE, 10_000);
  return { app, dialog };
}

describe("the close dialog", { timeout: 360_000 }, () => {
  test("是 (the default, taken by Return) hides the window to a panel's tray icon and the app keeps running", { timeout: 120_000 }, async (t) => {
    const { app, dialog } = await appWithCloseDialog(scopeFor(t));
    await pressKeys(dialog, "Return");
    await app.waitForLine("[Window] Minimized to tray", 10_000);
    await waitUntilHidden(MAIN_WINDOW_TITLE, 5_000);
    await sleep(1_000);
    assert.equal(app.process.exitCode, null, "the app ended");
    assert.equal(app.count("[Window] User chose to quit"), 0);
  });

  // Hidden with no icon to click, the window would have no way back but a second launch.
  const noTrayIcon = [
    { name: "no watcher on the session bus", watcher: null },
    { name: "a watcher that no panel draws for", watcher: ["--no-host"] },
  ];
  for (const { name, watcher } of noTrayIcon) {
    test(`是 with ${name} minimises the window instead of hiding it`, { timeout: 150_000 }, async (t) => {
      const scope = scopeFor(t);
      const sandbox = await makeSandbox(scope);
      const minimised = scope.launch(toolPath("tolvane-e2e-iconify-watch"), [], sandbox.env);
      await minimised.waitForStderr("ready", 10_000);
      const { app, dialog } = await appWithCloseDialog(scope, { watcher, sandbox });
      const [main] = await windowIds(MAIN_WINDOW_TITLE, { viewable: true });
      await pressKeys(dialog, "Return");
      await app.waitForLine(MINIMISED_INSTEAD, 10_000);
      await minimised.waitForLine(main, 10_000);
      await waitUntilHidden(DIALOG_TITLE, 5_000);
      assert.ok(await isViewable(MAIN_WINDOW_TITLE), "the window was hidden");
      assert.equal(app.count("[Window] Minimized to tray"), 0);

      // A second launch of the same user still brings it forward.
      const second = startApp(scope, sandbox);
      const { code } = await second.waitForExit(15_000);
      assert.equal(code, 0, second.transcript());
      await app.waitForLine(HANDED_OVER, 5_000);
      await waitForViewable(MAIN_WINDOW_TITLE, 5_000);
      assert.equal(app.process.exitCode, null, "the app ended");
    });
  }

  const quits = [
    { name: "否 chosen with the keyboard", answer: (dialog) => pressKeys(dialog, "shift+Tab", "space") },
    { name: "Escape", answer: (dialog) => pressKeys(dialog, "Escape") },
    { name: "the dialog closed by the window manager", answer: () => requestClose(DIALOG_TITLE) },
  ];
  for (const { name, answer } of quits) {
    test(`${name} quits: clean-up lines in order, exit code 0`, { timeout: 120_000 }, async (t) => {
      const { app, dialog } = await appWithCloseDialog(scopeFor(t));
      await answer(dialog);
      const { code, signal } = await app.waitForExit(15_000);
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, app.transcript());
      const at = QUIT_LINES.map((line) => app.stdoutLines.indexOf(line));
      assert.ok(at.every((index, i) => index >= 0 && (i === 0 || index > at[i - 1])), app.transcript());
      assert.equal(app.count("[Window] Minimized to tray"), 0);
    });
  }
});
