// The tray icon as a desktop panel sees it: a StatusNotifierItem that registers with the panel's
// watcher, and its dbusmenu. A fake watcher stands in for the panel.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, makeSandbox, startApp, toolPath } from "./support/app.mjs";
import { busCall, pressKeys, requestClose, waitForViewable, waitUntilHidden } from "./support/desktop.mjs";
import { Scope } from "./support/processes.mjs";

const ITEM_PATH = "/StatusNotifierItem";
const MENU = "com.canonical.dbusmenu";

// The top-level entries of a dbusmenu layout as gdbus prints it, e.g.
// (uint32 3, (0, {...}, [<(1, {'label': <'检查更新'>, ...}, @av [])>, ...])).
function menuEntries(layout) {
  const entries = [];
  for (const [, id, properties] of layout.matchAll(/<\((\d+), \{([^}]*)\}/g)) {
    const label = /'label': <'((?:[^'\\]|\\.)*)'>/.exec(properties);
    if (label) entries.push({ id: Number(id), label: label[1] });
  }
  return entries;
}

describe("the tray", { timeout: 270_000 }, () => {
  const scope = new Scope();
  let app;
  let item;
  let menuPath;
  let entries;

  before(async () => {
    const sandbox = await makeSandbox(scope);
    const watcher = scope.launch(toolPath("tolvane-e2e-fake-watcher"), [], sandbox.env);
    await watcher.waitForStderr("ready", 10_000);
    app = startApp(scope, sandbox);
    item = await watcher.waitForLine(/\S/, 20_000);
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
  });
  after(() => scope.dispose());

  async function hideWithYes() {
    const minimised = app.count("[Window] Minimized to tray");
    await requestClose(MAIN_WINDOW_TITLE);
    await pressKeys(await waitForViewable("关闭确认", 10_000), "Return");
    await app.waitForLine("[Window] Minimized to tray", 10_000, minimised + 1);
    await waitUntilHidden(MAIN_WINDOW_TITLE, 5_000);
  }

  const click = (label) => {
    const entry = entries.find((candidate) => candidate.label === label);
    assert.ok(entry, `no menu entry "${label}" in ${JSON.stringify(entries)}`);
    return busCall(item, menuPath, `${MENU}.Event`, String(entry.id), "'clicked'", "<''>", "0");
  };

  test("registers an item whose menu holds 检查更新, 打开主页面 and 退出 in that order", async () => {
    const menu = await busCall(item, ITEM_PATH, "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu");
    menuPath = /objectpath '([^']+)'/.exec(menu)?.[1];
    assert.ok(menuPath, `the item names no menu: ${menu}`);
    entries = menuEntries(await busCall(item, menuPath, `${MENU}.GetLayout`, "0", "-1", "[]"));
    assert.deepEqual(
      entries.map((entry) => entry.label),
      ["检查更新", "打开主页面", "退出"],
    );
  });

  test("Activate (a left click) shows the window that 是 hid", { timeout: 120_000 }, async () => {
    await hideWithYes();
    await busCall(item, ITEM_PATH, "org.kde.StatusNotifierItem.Activate", "0", "0");
    await waitForViewable(MAIN_WINDOW_TITLE, 5_000);
  });

  test("打开主页面 shows the hidden window", { timeout: 120_000 }, async () => {
    await hideWithYes();
    await click("打开主页面");
    await app.waitForLine("[Tray] Show window clicked", 5_000);
    await waitForViewable(MAIN_WINDOW_TITLE, 5_000);
  });

  test("退出 quits after the clean-up, with exit code 0", { timeout: 90_000 }, async () => {
    await click("退出");
    const { code, signal } = await app.waitForExit(15_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null }, app.transcript());
    const lines = ["[Tray] Quit clicked", "[Cleanup] Stopping all services...", "[Cleanup] All services stopped"];
    const at = lines.map((line) => app.stdoutLines.indexOf(line));
    assert.ok(at.every((index, i) => index >= 0 && (i === 0 || index > at[i - 1])), app.transcript());
  });
});
