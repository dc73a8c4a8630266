// The update check on the real app against a stand-in download server on 127.0.0.1:18072 (the
// address the test build is configured with): the page's own silent check a few seconds after
// start, the interactive check, their dialogs, and the browser opened through a recorded xdg-open.
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { describe, test } from "node:test";

import { invokeOk, keepEvents, makeSandbox, startAppSession } from "./support/app.mjs";
import { pressKeys, waitForViewable, waitUntilHidden, windowIds } from "./support/desktop.mjs";
import { recordOpenedAddresses } from "./support/opener.mjs";
import { eventually, scopeFor } from "./support/processes.mjs";

const UPDATE_PORT = "18072";
const SERVER = fileURLToPath(new URL("../fakes/update-server.mjs", import.meta.url));
const DOWNLOAD = "https://download.tolvane.com/tolvane-desktop/tolvane_0.9.10_amd64.deb";
const NEWER = {
  version: "0.9.10",
  notes: "修复若干问题",
  pub_date: "2025-09-09T00:00:00Z",
  mac_download_url: "https://download.tolvane.com/tolvane-desktop/Tolvane_0.9.10.dmg",
  linux_download_url: DOWNLOAD,
};
const CURRENT = { version: "0.9.2", notes: "", pub_date: "2025-01-01T00:00:00Z", download_url: DOWNLOAD };

// A sandboxed app whose PATH starts with an xdg-open that only writes down what it was asked to open.
async function appWithUpdateServer(t, manifest) {
  const scope = scopeFor(t);
  const server = scope.launch(process.execPath, [SERVER, UPDATE_PORT, JSON.stringify(manifest), "200"], process.env);
  await server.waitForLine(UPDATE_PORT, 10_000);
  const sandbox = await makeSandbox(scope);
  const openedUrls = await recordOpenedAddresses(sandbox);
  const { session } = await startAppSession(scope, sandbox);
  const updateResults = await keepEvents(session, "update-result");
  return { session, openedUrls, updateResults };
}

describe("the update check", { timeout: 360_000 }, () => {
  test("a newer version: the page's silent check asks, Escape cancels, then 确定 opens the download", { timeout: 180_000 }, async (t) => {
    const { session, openedUrls, updateResults } = await appWithUpdateServer(t, NEWER);

    // Nobody asked: the page checks by itself, five seconds after it loaded.
    const silent = await waitForViewable("发现新版本", 20_000);
    await pressKeys(silent, "Escape");
    await eventually("已取消更新", async () => (await updateResults()).length === 1, 5_000);
    assert.deepEqual(await updateResults(), ["已取消更新"]);
    await waitUntilHidden("发现新版本", 5_000);

    assert.equal(await invokeOk(session, "check_for_updates"), "发现新版本 0.9.10");
    await pressKeys(await waitForViewable("发现新版本", 10_000), "Return");
    await eventually("the download address opened", async () => (await openedUrls()).length > 0, 5_000);
    assert.deepEqual(await openedUrls(), [DOWNLOAD]);
    await eventually("正在下载新版本", async () => (await updateResults()).length === 2, 5_000);
    assert.deepEqual(await updateResults(), ["已取消更新", "正在下载新版本 0.9.10"]);
  });

  test("up to date: the silent check stays quiet, the interactive one says so in 检查更新", { timeout: 180_000 }, async (t) => {
    const { session, openedUrls, updateResults } = await appWithUpdateServer(t, CURRENT);
    // The page checks by itself five seconds after it loaded.
    const hits = async () => (await (await fetch(`http://127.0.0.1:${UPDATE_PORT}/hits`)).json()).hits;
    await eventually("the page's silent check asking the server", async () => (await hits()) > 0, 20_000);
    assert.equal(await hits(), 1, "the page's silent check asked more than once");
    assert.deepEqual(await windowIds("检查更新"), []);
    assert.deepEqual(await windowIds("发现新版本"), []);

    assert.equal(await invokeOk(session, "check_for_updates"), "当前已是最新版本 0.9.2");
    const message = await waitForViewable("检查更新", 10_000);
    // By now the silent check has had its answer too: it showed nothing of its own.
    assert.equal((await windowIds("检查更新")).length, 1, "the silent check said it was up to date");
    assert.deepEqual(await windowIds("发现新版本"), []);
    await pressKeys(message, "Return");
    await waitUntilHidden("检查更新", 5_000);
    assert.deepEqual(await openedUrls(), []);
    assert.deepEqual(await updateResults(), []);
  });
});
