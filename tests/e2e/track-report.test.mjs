// Track reports on /research/report in the real app, signed in against the fake cloud with the
// data service stand-in as the managed sidecar: "取消生成" on a generation the cloud never answers
// ends the request on the wire and reads as a cancel, not as a network failure.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { keep } from "./support/artifacts.mjs";
import { waitForViewable } from "./support/desktop.mjs";
import { clickByText } from "./support/pointer.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "./support/stand-in-sandbox.mjs";

const ANALYZE = "/agent/keywordAnalysis/analyze";
const SIDE = 'aside[aria-label="赛道报告数据"]';
const FIXTURE = {
  keyword_analyses: [
    {
      parent_keyword: "露营",
      analysis: { topKeywords: [{ keyword: "露营装备", heatLevel: "高" }], taskClusters: [{ name: "选装备", scores: { total: 20 }, searchKeywordSuggestion: "露营装备" }] },
      created_at: "2026-03-01T08:00:00.000Z",
    },
  ],
};

describe("track reports in the app", { timeout: 540_000 }, () => {
  const scope = new Scope();
  let session;
  let cloud;
  let call;

  before(async () => {
    let sandbox;
    let infoFile;
    ({ cloud, sandbox, infoFile } = await startStandIns(scope));
    ({ session } = await startAppSession(scope, sandbox));
    await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await eventually("the data service's control port", () => readFile(infoFile, "utf8").then(JSON.parse, () => null), 30_000);
    await dataServiceControl(infoFile, "/__fake/reset", { fixture: FIXTURE });
    await session.execute(`localStorage.setItem("tolvane_has_data", "true");`);
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/research/report", `${SIDE} input[type="checkbox"]:checked`);
  });
  after(() => scope.dispose());

  const bodyText = () => session.execute(`return document.body.innerText;`);

  test("取消生成 against a cloud that never answers reads 已取消分析", async () => {
    cloud.script({ path: ANALYZE, hang: true });
    await clickByText(session, SIDE, "生成赛道报告");
    call = await eventually("the analysis sent", () => cloud.requests.find((request) => request.path === ANALYZE), 20_000);
    assert.match(call.body.suggestions[0].text, /^赛道母词：露营\n/);

    // The cancel button appears once the run has gone on for 30 s.
    await eventually("the cancel button", () => session.execute(`return [...document.querySelectorAll(arguments[0] + " button")].some((button) => button.textContent.trim() === "取消生成");`, [SIDE]), 45_000);
    assert.equal(call.hungUpAt, undefined);
    await clickByText(session, SIDE, "取消生成");
    await eventually("the cancel shown", async () => (await bodyText()).includes("已取消分析"), 10_000);
    const text = await bodyText();
    assert.ok(!text.includes("网络异常"), "the cancel read as a network failure");
    await keep("track-report-cancelled.png", await session.screenshot());
  });

  // The cancel reaches the wire: no sidecar the app started holds a copy of the connection.
  test("取消生成 ends the cloud request on the wire", async () => {
    assert.ok(call, "no generation was cancelled");
    await eventually("the cloud request ended by the app", () => call.hungUpAt !== undefined, 10_000);
  });
});
