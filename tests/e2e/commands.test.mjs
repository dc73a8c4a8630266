// Page-to-native calls through the page's bridge: answers, refusals and events.
import assert from "node:assert/strict";
import { join } from "node:path";
import { describe, test } from "node:test";

import { invoke, invokeOk, suiteSession, toolPath } from "./support/app.mjs";
import { pressKeys, waitForViewable, waitUntilHidden } from "./support/desktop.mjs";
import { sleep } from "./support/processes.mjs";

describe("page-to-native calls", { timeout: 270_000 }, () => {
  const app = suiteSession();

  test("an application command answers with its value", async () => {
    assert.equal(await invokeOk(app.session, "get_workdir_path"), join(app.sandbox.data, "Tolvane", "workdir"));
  });

  const refusals = [
    { name: "an unknown command", command: "no_such_command", args: {}, error: "Command no_such_command not found" },
    {
      name: "the process service, although registered",
      command: "plugin:process|exit",
      args: { code: 3 },
      error: "Command plugin:process|exit not allowed by ACL",
    },
    {
      name: "a file-system call (there is no such service)",
      command: "plugin:fs|read_file",
      args: { path: "/etc/hosts" },
      error: "Command plugin:fs|read_file not allowed by ACL",
    },
    {
      name: "the open dialog with an option of the wrong type",
      command: "plugin:dialog|open",
      args: { options: { directory: "yes" } },
      error: "invalid args `directory` for command `plugin:dialog|open`: expected a boolean",
    },
    {
      name: "the save dialog",
      command: "plugin:dialog|save",
      args: { options: {} },
      error: "Command plugin:dialog|save not allowed by ACL",
    },
  ];
  for (const { name, command, args, error } of refusals) {
    test(`refuses ${name}`, async () => {
      assert.deepEqual(await invoke(app.session, command, args), { ok: false, error });
    });
  }

  test("still runs and answers after the refused exit", async () => {
    assert.equal(await invokeOk(app.session, "get_workdir_path"), join(app.sandbox.data, "Tolvane", "workdir"));
  });

  test("allows the open dialog: it shows a chooser, and dismissing it answers null", async () => {
    const title = "选择要打开的文件 e2e";
    await app.session.execute(
      `window.__openAnswer = window.__TOLVANE_IPC__.invoke("plugin:dialog|open", { options: { title: arguments[0] } })
         .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));`,
      [title],
    );
    const chooser = await waitForViewable(title, 10_000);
    await pressKeys(chooser, "Escape");
    const answer = await app.session.executeAsync(`window.__openAnswer.then(arguments[0]);`);
    assert.deepEqual(answer, { ok: true, value: null });
  });

  // The page that asked is gone when the answer comes; the new page must not be the one to hear it.
  test("an answer that comes after the page reloaded is dropped, and the app answers the new page", async () => {
    const title = "重新加载前打开的选择框 e2e";
    await app.session.execute(
      `window.__pending = window.__TOLVANE_IPC__.invoke("plugin:dialog|open", { options: { title: arguments[0] } });
       for (let i = 0; i < 20; i += 1) window.__TOLVANE_IPC__.invoke("get_workspace_folders", {});`,
      [title],
    );
    const chooser = await waitForViewable(title, 10_000);
    await app.session.refresh();
    assert.equal(await app.session.execute(`return window.__pending === undefined;`), true, "the page did not reload");
    await pressKeys(chooser, "Escape");
    await waitUntilHidden(title, 10_000);
    // A crash on the dropped answer would take the app, and this call with it.
    assert.equal(await invokeOk(app.session, "get_workdir_path"), join(app.sandbox.data, "Tolvane", "workdir"));
  });

  test("an emitted event reaches a listener, and no longer after it unlistens", async () => {
    const payload = { text: "你好", count: 2, nested: [true, null] };
    const heard = await app.session.executeAsync(
      `const [payload, done] = arguments;
       const ipc = window.__TOLVANE_IPC__;
       const heard = [];
       const emit = () => ipc.invoke("plugin:event|emit", { event: "e2e-ping", payload });
       const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
       ipc.listen("e2e-ping", (event) => heard.push({ event: event.event, payload: event.payload }))
         .then(async (unlisten) => {
           await emit();
           await settle(500);
           await unlisten();
           await emit();
           await settle(500);
           done({ ok: true, heard });
         })
         .catch((error) => done({ ok: false, error: String(error) }));`,
      [payload],
    );
    assert.deepEqual(heard, { ok: true, heard: [{ event: "e2e-ping", payload }] });
  });
});

// Most answers come from a worker thread or a service's own; what WebKit lent the bridge for the
// call must still go back to it on the main thread. The preloaded check reports every release
// elsewhere, and holds each thread back after it posts to the main loop so a fault always shows.
describe("answers from other threads", { timeout: 180_000 }, () => {
  const app = suiteSession(async (sandbox) => {
    sandbox.env.LD_PRELOAD = toolPath("tolvane-e2e-main-thread-check.so");
  });

  // Answered, well or not, from a run-time worker, after blocking work, and from the HTTP thread.
  const calls = [
    { name: "a run-time command", command: "get_workspace_mcp_status", args: {} },
    { name: "a blocking-pool command", command: "get_workspace_folders", args: {} },
    { name: "the HTTP service", command: "plugin:http|fetch_cancel", args: { rid: 999 } },
  ];
  for (const { name, command, args } of calls) {
    test(`${name} leaves the page's reply to the main thread`, async () => {
      const seen = app.driver.stderrText.length;
      const answers = await app.session.executeAsync(
        `const [command, args, done] = arguments;
         const calls = Array.from({ length: 20 }, () =>
           window.__TOLVANE_IPC__.invoke(command, args).then(() => "answered", () => "answered"));
         Promise.all(calls).then(done);`,
        [command, args],
      );
      assert.deepEqual(answers, Array(20).fill("answered"));
      await sleep(200); // a thread that let go late reports after the answer
      assert.match(app.driver.stderrText, /tolvane-e2e-main-thread-check: watching/, "the check is not in the app");
      assert.doesNotMatch(app.driver.stderrText.slice(seen), /released off the main thread/);
    });
  }
});
