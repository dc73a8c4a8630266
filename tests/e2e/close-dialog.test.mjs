// Closing the main window asks "关闭确认": 是 hides the window to the tray, anything else quits
// after the service clean-up.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, makeSandbox, startApp } from "./support/app.mjs";
import { pressKeys, requestClose, waitForViewable, waitUntilHidden } from "./support/desktop.mjs";
import { scopeFor, sleep } from "./support/processes.mjs";

const DIALOG_TITLE = "关闭确认";
const QUIT_LINES = ["[Window] User chose to quit", "[Cleanup] Stopping all services...", "[Cleanup] All services stopped"];

// A running app whose close dialog is up; resolves with the app and the dialog's window id.
async function appWithCloseDialog(scope) {
  const app = startApp(scope, await makeSandbox(scope));
  await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
  await requestClose(MAIN_WINDOW_TITLE);
  const dialog = await waitForViewable(DIALOG_TITLE, 10_000);
  return { app, dialog };
}

describe("the close dialog", { timeout: 360_000 }, () => {
  test("是 (the default, taken by Return) hides the window and the app keeps running", { timeout: 120_000 }, async (t) => {
    const { app, dialog } = await appWithCloseDialog(scopeFor(t));
    await pressKeys(dialog, "Return");
    await app.waitForLine("[Window] Minimized to tray", 10_000);
    await waitUntilHidden(MAIN_WINDOW_TITLE, 5_000);
    await sleep(1_000);
    assert.equal(app.process.exitCode, null, "the app ended");
    assert.equal(app.count("[Window] User chose to quit"), 0);
  });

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
