// The content library on /ops/library in the real app, signed in against the fake cloud, with the
// data service stand-in as the managed sidecar and the fake agent server: "一键拆解" on a row
// starts a session with the chosen agent and opens the chat with the note waiting in it.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { keep } from "./support/artifacts.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { click } from "./support/pointer.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "./support/stand-in-sandbox.mjs";

const AGENT = { id: 2, name: "文案写手" };
const NOTE = {
  note_id: "65f0c1a2000000000000e2e1", title: "露营装备清单 · 新手版", description: "帐篷、睡袋和炉具怎么选", tags: "露营,装备",
  like_count: 3200, collect_count: 900, comment_count: 120, author_name: "露营派", author_id: "5f00000000000000000000e1",
  cover_url: "https://sns-img.example/e2e-cover.jpg", image_list: JSON.stringify(["https://sns-img.example/e2e-1.jpg"]),
  published_at: new Date(Date.now() - 2 * 86_400_000).toISOString(), crawled_at: new Date().toISOString(), is_enriched: 1,
};

const ROW = `table[aria-label="爆款笔记"] tr[aria-label="${NOTE.title}"]`;

// The agent server stand-in's control operations, on the port it wrote into its record.
async function agentFake(agentDir, operation) {
  const { controlPort } = JSON.parse(await readFile(join(agentDir, "fake-record.json"), "utf8"));
  const response = await fetch(`http://127.0.0.1:${controlPort}/${operation}`, { method: "POST", body: "" });
  if (!response.ok) throw new Error(`${operation}: HTTP ${response.status} ${await response.text()}`);
  return response.json();
}

describe("the content library in the app", { timeout: 540_000 }, () => {
  const scope = new Scope();
  let session;
  let agentDir;

  before(async () => {
    let cloud;
    let sandbox;
    let infoFile;
    ({ cloud, sandbox, agentDir, infoFile } = await startStandIns(scope));
    ({ session } = await startAppSession(scope, sandbox));
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await eventually("the data service's control port", () => readFile(infoFile, "utf8").then(JSON.parse, () => null), 30_000);
    await dataServiceControl(infoFile, "/__fake/reset", { fixture: { notes: [NOTE] } });
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/ops/library", ROW);
  });
  after(() => scope.dispose());

  test("一键拆解 starts a session with the chosen agent and opens the chat with the note", async () => {
    await keep("library-page.png", await session.screenshot());
    // The button is enabled once the agents are loaded.
    const button = `${ROW} button[aria-label="一键拆解"]`;
    await eventually("the agents loaded", () => session.execute(`return document.querySelector(arguments[0])?.disabled === false;`, [button]), 20_000);
    await click(session, button);
    await eventually("the agent picker", () => session.execute(`return !!document.querySelector('[role="dialog"]');`), 10_000);
    const picked = await session.execute(
      `const button = [...document.querySelectorAll('[role="dialog"] button')].find((item) => item.textContent.includes(arguments[0]));
       button?.click();
       return !!button;`,
      [AGENT.name],
    );
    assert.ok(picked, "the agent is not in the picker");

    const created = await eventually(
      "a session on the agent server",
      async () => Object.values(await agentFake(agentDir, "images")).flat().find((image) => String(image.config.roleId) === String(AGENT.id)),
      15_000,
    );
    assert.equal(created.config.description, `与${AGENT.name}协作中`);
    assert.match(created.config.name, new RegExp(`^${AGENT.id}_\\d{13}$`));

    await eventually("the chat", () => session.execute(`return location.pathname === "/create/chat";`), 15_000);
    const reference = await eventually(
      "the note waiting in the composer",
      () => session.execute(`return document.querySelector('[data-chip="note-reference"]')?.innerText ?? null;`),
      15_000,
    );
    assert.ok(reference.includes(NOTE.title), `the note chip reads ${reference}`);
    await keep("library-hand-over.png", await session.screenshot());
  });
});
