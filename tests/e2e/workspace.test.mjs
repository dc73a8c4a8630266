// What the page keeps and picks through the real window: its storage across runs, and the folder
// chooser behind pick_folder.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, invoke, invokeOk, makeSandbox, startAppSession } from "./support/app.mjs";
import { pressKeys, requestClose, typeText, waitForViewable, waitUntilHidden } from "./support/desktop.mjs";
import { Scope, scopeFor } from "./support/processes.mjs";

const CHOOSER_TITLE = "选择工作区文件夹";

// pick_folder's answer, once `answer` has dealt with the chooser it opened.
async function pickFolder(session, answer) {
  await session.execute(
    `window.__picked = window.__TOLVANE_IPC__.invoke("pick_folder", {})
       .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));`,
  );
  await answer(await waitForViewable(CHOOSER_TITLE, 10_000));
  return session.executeAsync(`window.__picked.then(arguments[0]);`);
}

describe("the workspace folder chooser", { timeout: 270_000 }, () => {
  test("answers the folder typed into it, which then links and lists", async (t) => {
    const scope = scopeFor(t);
    const sandbox = await makeSandbox(scope);
    const folder = join(sandbox.home, "notes drafts");
    await mkdir(folder);
    await writeFile(join(folder, "第一篇.md"), "# 标题\n");
    const { session } = await startAppSession(scope, sandbox);

    const picked = await pickFolder(session, (chooser) =>
      pressKeys(chooser, "ctrl+l").then(() => typeText(chooser, folder)).then(() => pressKeys(chooser, "Return")),
    );
    assert.deepEqual(picked, { ok: true, value: folder });

    const linked = await invokeOk(session, "add_workspace_folder", { path: folder, name: "草稿" });
    assert.equal(linked.path, folder);
    const entries = await invokeOk(session, "list_directory", { dirPath: folder });
    assert.deepEqual(entries.map((entry) => entry.name), ["第一篇.md"]);
    const outside = await invoke(session, "read_workspace_file", { filePath: "/etc/hostname" });
    assert.equal(outside.ok, false);
  });

  test("answers null when it is cancelled", async (t) => {
    const scope = scopeFor(t);
    const { session } = await startAppSession(scope, await makeSandbox(scope));
    assert.deepEqual(await pickFolder(session, (chooser) => pressKeys(chooser, "Escape")), { ok: true, value: null });
  });
});

describe("the page's storage", { timeout: 270_000 }, () => {
  test("outlives a quit and a new start", async (t) => {
    const scope = scopeFor(t);
    const sandbox = await makeSandbox(scope);
    const first = new Scope();
    try {
      const { session } = await startAppSession(first, sandbox);
      await session.execute(`localStorage.setItem("e2e-kept", "留下 " + arguments[0]);`, ["1"]);
      await requestClose(MAIN_WINDOW_TITLE);
      await pressKeys(await waitForViewable("关闭确认", 10_000), "Escape");
      await waitUntilHidden(MAIN_WINDOW_TITLE, 15_000);
    } finally {
      await first.dispose();
    }
    const { session } = await startAppSession(scope, sandbox);
    assert.equal(await session.execute(`return localStorage.getItem("e2e-kept");`), "留下 1");
  });
});
