// The agent road in the real app: sign in against the fake cloud, the signed-in frame starts the
// agent server (the stand-in of tests/fakes/agent-server, installed as the server script of a
// resource folder of the test's own) with the user's token, the page's client connects and the
// rail shows, and a message sent through the frame's automation probe comes back streamed.
import assert from "node:assert/strict";
import { mkdir, readFile, writeFile } from "node:fs/promises";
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
const WEB_MODULES = join(here, "..", "..", "web", "node_modules");
const CLOUD_PORT = 18071;
const REPLY = "你好！我是测试用的智能体，今天想做点什么？";

async function control(port, operation, argument) {
  const response = await fetch(`http://127.0.0.1:${port}/${operation}`, {
    method: "POST",
    body: argument === undefined ? "" : JSON.stringify(argument),
  });
  if (!response.ok) throw new Error(`${operation}: HTTP ${response.status} ${await response.text()}`);
  return response.json();
}

const agentState = (session) => session.execute(`return window.__TOLVANE_AUTOMATION__.agent?.state() ?? null;`);

describe("the agent road", { timeout: 360_000 }, () => {
  test("sign-in starts the agent server with the token, and a message comes back streamed", async (t) => {
    const scope = scopeFor(t);
    assert.equal(await portAnswers(7726), false, "port 7726 is taken before the test");
    const cloud = await startCloudBackend({ port: CLOUD_PORT });
    scope.add(() => cloud.close());
    const sandbox = await makeSandbox(scope);
    const { resources, agentDir: serverDir } = await standInResources(sandbox.root);
    sandbox.env.TOLVANE_RESOURCE_DIR = resources;
    sandbox.env.TOLVANE_FAKE_NODE_MODULES = WEB_MODULES;
    const { session } = await startAppSession(scope, sandbox);
    const windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);

    await signInThroughPage(session, windowId, cloud);

    // The frame is up once the server runs, the client is connected and the roles are in. No memory
    // service runs here (the app would reclaim its port from this process), so the onboarding check
    // first gives up after five tries.
    await eventually(
      "the navigation rail",
      () => session.execute(`return !!document.querySelector('nav[aria-label="主导航"]');`),
      30_000,
    );
    const token = await session.execute(`return localStorage.getItem("Admin-Token");`);
    const record = JSON.parse(await readFile(join(serverDir, "fake-record.json"), "utf8"));
    assert.equal(record.env.VEYRA_AUTH_TOKEN, token);
    assert.equal(JSON.parse(Buffer.from(token.split(".")[1], "base64url")).userId, 1);
    const screenshot = await session.screenshot();
    if (process.env.TOLVANE_E2E_ARTIFACTS) {
      await mkdir(process.env.TOLVANE_E2E_ARTIFACTS, { recursive: true });
      await writeFile(join(process.env.TOLVANE_E2E_ARTIFACTS, "agent-main-layout.png"), screenshot);
    }

    // Slow enough that the stream can be watched piece by piece.
    await control(record.controlPort, "setDefaults", { text: REPLY, pieces: 4, paceMs: 250 });
    const sent = session.executeAsync(
      `const done = arguments[0];
       window.__TOLVANE_AUTOMATION__.agent.send("你好").then(() => done(true), (error) => done(String(error)));`,
    );
    const seen = new Set();
    const streamed = new Set();
    const final = await eventually(
      "the reply, streamed and finished",
      async () => {
        const state = await agentState(session);
        if (!state) return null;
        seen.add(state.status);
        if (state.streamingText) streamed.add(state.streamingText);
        const reply = state.conversations.find((entry) => entry.type === "assistant");
        return state.status === "idle" && reply?.status === "completed" && state;
      },
      20_000,
      50,
    );
    assert.equal(await sent, true);

    const [question, reply] = final.conversations;
    assert.deepEqual([question.type, question.content, question.status], ["user", "你好", "success"]);
    assert.equal(reply.type, "assistant");
    assert.deepEqual(
      reply.blocks.map((block) => [block.type, block.content, block.status]),
      [["text", REPLY, "completed"]],
    );
    assert.equal(final.streamingText, "");
    assert.ok(seen.has("responding") || seen.has("thinking"), `statuses seen: ${[...seen].join(", ")}`);
    assert.ok(
      [...streamed].some((text) => text.length > 0 && text.length < REPLY.length && REPLY.startsWith(text)),
      `texts seen while streaming: ${[...streamed].join(" | ")}`,
    );
  });
});
