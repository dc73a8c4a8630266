// What the page keeps and picks through the real window: its storage across runs, the folder
// chooser behind pick_folder, and the workspace's walls as the page meets them.
import assert from "node:assert/strict";
import { mkdir, readdir, readFile, rename, symlink, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, invoke, invokeOk, makeSandbox, startAppSession } from "./support/app.mjs";
import { pressKeys, requestClose, typeText, waitForViewable, waitUntilHidden } from "./support/desktop.mjs";
import { eventually, Scope, scopeFor } from "./support/processes.mjs";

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

describe("the workspace through the bridge", { timeout: 270_000 }, () => {
  test("holds against a linked folder swapped for a link, a link inside one, and a relative path", async (t) => {
    const scope = scopeFor(t);
    const sandbox = await makeSandbox(scope);
    const ws = join(sandbox.home, "ws");
    const outside = join(sandbox.home, "outside");
    await mkdir(join(ws, "deep"), { recursive: true });
    await mkdir(outside);
    await writeFile(join(outside, "secret.txt"), "secret");
    await symlink(outside, join(ws, "deep", "inner_link"));
    const { session } = await startAppSession(scope, sandbox);
    await invokeOk(session, "add_workspace_folder", { path: ws, name: "ws" });

    const refusals = [
      { args: { path: join(ws, "deep", "inner_link"), name: "x" }, error: `路径经过工作区内的链接，不能添加: ${join(ws, "deep", "inner_link")}` },
      { args: { path: "..", name: "x" }, error: "路径不是绝对路径: .." },
    ];
    for (const { args, error } of refusals) {
      assert.deepEqual(await invoke(session, "add_workspace_folder", args), { ok: false, error });
    }
    for (const filePath of [join(outside, "secret.txt"), join(ws, "deep", "inner_link", "secret.txt")]) {
      assert.deepEqual(await invoke(session, "read_workspace_file", { filePath }), { ok: false, error: "该文件不在任何工作区内" });
    }

    await rename(ws, `${ws}.real`);
    await symlink(outside, ws);
    const swapped = [
      { command: "read_workspace_file", args: { filePath: join(ws, "secret.txt") }, error: "该文件不在任何工作区内" },
      { command: "write_workspace_file", args: { filePath: join(ws, "w.txt"), content: "pwned" }, error: "目标路径不在任何工作区内" },
      { command: "list_directory", args: { dirPath: ws }, error: "该路径不在任何工作区内" },
    ];
    for (const { command, args, error } of swapped) {
      assert.deepEqual(await invoke(session, command, args), { ok: false, error }, command);
    }
    assert.equal(await readFile(join(outside, "secret.txt"), "utf8"), "secret");
    await assert.rejects(readFile(join(outside, "w.txt")), { code: "ENOENT" });
  });

  test("answers a huge or malformed value with a short text", async (t) => {
    const scope = scopeFor(t);
    const { session } = await startAppSession(scope, await makeSandbox(scope));
    const answers = await session.executeAsync(
      `const done = arguments[0];
       const ask = (args) => window.__TOLVANE_IPC__.invoke("list_directory", args).then(() => "accepted", String);
       Promise.all([ask({ dirPath: "/" + "a".repeat(10_000_000) }), ask({ dirPath: "b".repeat(1000) + "\\ud800" })]).then(done);`,
    );
    assert.equal(answers[0], `路径不存在或不是目录: /${"a".repeat(199)}…`);
    assert.match(answers[1], /^invalid args for command `list_directory`: the arguments are not valid JSON: .*surrogate.*; last read: '"b{199}…'$/);
  });
});

// Whether a file below `folder` holds `text` (as UTF-8 or UTF-16, as the web view's stores keep it).
async function someFileHolds(folder, text) {
  const wanted = [Buffer.from(text, "utf8"), Buffer.from(text, "utf16le")];
  const entries = await readdir(folder, { recursive: true, withFileTypes: true }).catch(() => []);
  for (const entry of entries) {
    if (!entry.isFile()) continue;
    const content = await readFile(join(entry.parentPath ?? entry.path, entry.name)).catch(() => Buffer.alloc(0));
    if (wanted.some((bytes) => content.includes(bytes))) return true;
  }
  return false;
}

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
      // The web view writes local storage to disk on its own schedule; the app still running in
      // the tray is ended (killed) only once the value is there.
      await eventually("the stored value on disk", () => someFileHolds(join(sandbox.data, "Tolvane", "webview"), "e2e-kept"), 60_000);
    } finally {
      await first.dispose();
    }
    const { session } = await startAppSession(scope, sandbox);
    assert.equal(await session.execute(`return localStorage.getItem("e2e-kept");`), "留下 1");
  });
});
