// Keyword research on /research/keywords in the real app, signed in against the fake cloud with
// the data service stand-in as the managed sidecar: a keyword typed into the search box starts a
// collection, and the words the service streams on its suggestion log reach the live log panel
// while it runs.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { keep } from "./support/artifacts.mjs";
import { typeIntoFocused, waitForViewable } from "./support/desktop.mjs";
import { decodePng, distinctColours } from "./support/png.mjs";
import { clickByText } from "./support/pointer.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "./support/stand-in-sandbox.mjs";

const SEARCH = 'form[aria-label="关键词挖掘"]';
const FIELD = `${SEARCH} input[aria-label="关键词"]`;
const PANEL = '[data-testid="collect-log-panel"]';
const TICKER = '[data-testid="collect-log-ticker"] li';
const KEYWORD = "露营";

describe("keyword research in the app", { timeout: 540_000 }, () => {
  const scope = new Scope();
  let session;
  let windowId;
  let infoFile;

  before(async () => {
    let cloud;
    let sandbox;
    ({ cloud, sandbox, infoFile } = await startStandIns(scope));
    ({ session } = await startAppSession(scope, sandbox));
    windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await eventually("the data service's control port", () => readFile(infoFile, "utf8").then(JSON.parse, () => null), 30_000);
    // A collection slow enough to be watched: one level's words every 400 ms.
    await dataServiceControl(infoFile, "/__fake/switches", { stepMs: 400 });
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/research/keywords", FIELD);
  });
  after(() => scope.dispose());

  const ticker = () => session.execute(`return [...document.querySelectorAll(arguments[0])].map((item) => item.textContent);`, [TICKER]);

  test("a collection's streamed words reach the live log panel", async () => {
    // The page first shows the large search box alone, and its own layout once the collected
    // roots are in: the box to type into is the one of that layout.
    await eventually("the collected roots listed", () => session.execute(`return /已采集 \\([1-9]/.test(document.body.innerText);`), 15_000);
    await eventually(
      "the search box focused",
      () => session.execute(`const field = document.querySelector(arguments[0]); field?.focus(); return !!field && !field.disabled && document.activeElement === field;`, [FIELD]),
      5_000,
    );
    await typeIntoFocused(session, windowId, FIELD, KEYWORD);
    await eventually("the keyword typed", () => session.execute(`return document.querySelector(arguments[0]).value === arguments[1];`, [FIELD, KEYWORD]), 5_000);
    await clickByText(session, SEARCH, "开始挖掘");

    await eventually("the log panel", () => session.execute(`return !!document.querySelector(arguments[0]);`, [PANEL]), 10_000);
    const heading = await session.execute(`return document.querySelector(arguments[0]).innerText;`, [PANEL]);
    assert.match(heading, new RegExp(`正在挖掘「${KEYWORD}」的用户需求`));
    const words = await eventually("streamed words in the ticker", async () => {
      const shown = await ticker();
      return shown.length > 0 && shown;
    }, 20_000);
    const total = await session.execute(`return Number(document.querySelector('[data-testid="collect-log-total"]').dataset.total);`);
    assert.ok(total >= words.length, `the total ${total} counts fewer words than the ticker's ${words.length}`);
    const png = await session.screenshot();
    await keep("keyword-research-collecting.png", png);
    assert.ok(distinctColours(decodePng(png)) >= 4, "the collecting page is nearly blank");

    // Every word the panel showed is one the service collected under the keyword.
    await eventually("the collection stored", async () => {
      const { state } = await dataServiceControl(infoFile, "/__fake/state");
      return state.suggestions.some((row) => row.root_keyword === KEYWORD) && !state.switches.collecting;
    }, 60_000);
    const { state } = await dataServiceControl(infoFile, "/__fake/state");
    const collected = new Set(state.suggestions.filter((row) => row.root_keyword === KEYWORD).map((row) => row.suggestion));
    assert.deepEqual(words.filter((word) => !collected.has(word)), []);
  });
});
