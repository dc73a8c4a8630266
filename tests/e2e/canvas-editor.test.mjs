// The canvas editor in the real app, signed in against the fake cloud with the data service
// stand-in: an edit in the canvas reaches the stand-in by itself; clearing every field and
// pressing 保存 asks the web view's own question first, and cancelling it sends nothing.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { keep } from "./support/artifacts.mjs";
import { pressKeys, typeIntoFocused, waitForViewable } from "./support/desktop.mjs";
import { click, clickByText } from "./support/pointer.mjs";
import { eventually, Scope, sleep } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "./support/stand-in-sandbox.mjs";

const DOCK = 'aside[aria-label="工作台面板"]';
const CANVAS = '[data-testid="canvas-editor"]';
const DIALOG = '[role="dialog"]';
const DRAFT = { id: 41, title: "早八通勤穿搭", content: "三套不出错的搭配", tags: ["穿搭"], images: ["cover.png", "detail-1.png", "detail-2.png"], status: "draft", updated_at: "2026-03-01T00:00:00.000Z" };
const EMPTIED_QUESTION = "当前编辑器内容是空的, 但此前已有内容. 保存会清空草稿. 仍要继续吗? (历史版本里仍可回滚)";

describe("the canvas editor in the app", { timeout: 720_000 }, () => {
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
    await eventually("the data service stand-in", () => dataServiceControl(infoFile, "/__fake/reset", { fixture: { drafts: [DRAFT] } }).then(() => true, () => false), 30_000, 500);
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/create/chat", DOCK);
  });
  after(() => scope.dispose());

  const fake = (path, body) => dataServiceControl(infoFile, path, body);
  const puts = async () => (await fake(`/__fake/requests?method=PUT&path=/v1/drafts/${DRAFT.id}`)).requests;
  const present = (selector) => session.execute(`return !!document.querySelector(arguments[0]);`, [selector]);
  const value = (selector) => session.execute(`return document.querySelector(arguments[0])?.value ?? null;`, [selector]);
  const focus = (selector) => session.execute(`document.querySelector(arguments[0]).focus();`, [selector]);
  const field = (label) => `${CANVAS} [aria-label="${label}"]`;

  test("the draft opens in the canvas editor of the canvas layout", async () => {
    await click(session, `${DOCK} [role="tab"][data-tab-id="xhs-drafts"]`);
    const list = `${DOCK} ul[aria-label="草稿列表"]`;
    await eventually("the drafts list", () => present(`${list} button[aria-label="${DRAFT.title}"]`), 20_000);
    await click(session, `${list} button[aria-label="${DRAFT.title}"]`);
    await eventually("the panel editor", async () => (await value(`${DOCK} [aria-label="标题"]`)) === DRAFT.title, 10_000);
    await click(session, 'button[title^="进入沉浸式创作"]');
    await eventually("the canvas editor", () => present(CANVAS), 15_000);
    assert.equal(await value(field("标题")), DRAFT.title);
    assert.equal(await value(field("正文")), DRAFT.content);
    await eventually(
      "the pictures shown",
      () => session.execute(`return [...document.querySelectorAll(arguments[0])].filter((image) => image.complete && image.naturalWidth > 0).length;`, [`${CANVAS} [data-image-index] img`]).then((shown) => shown === DRAFT.images.length),
      10_000,
    );
    await sleep(800);
    await keep("canvas-editor-opened.png", await session.screenshot());
  });

  test("an edit in the canvas reaches the data service by itself", async () => {
    const before = (await puts()).length;
    await focus(field("正文"));
    await session.execute(`const area = document.querySelector(arguments[0]); area.setSelectionRange(area.value.length, area.value.length);`, [field("正文")]);
    await typeIntoFocused(session, windowId, field("正文"), " ok e2e");
    await eventually("the typed text in the canvas", async () => (await value(field("正文"))) === `${DRAFT.content} ok e2e`, 10_000);
    const sent = await eventually(
      "the auto-save's PUT",
      async () => (await puts()).slice(before).find((request) => request.body?.content === `${DRAFT.content} ok e2e`),
      10_000,
      250,
    );
    assert.equal(sent.body.title, DRAFT.title);
    assert.deepEqual(sent.body.tags, DRAFT.tags);
    const { state } = await fake("/__fake/state");
    const stored = Object.values(state.drafts).find((draft) => draft.id === DRAFT.id);
    assert.equal(stored.content, `${DRAFT.content} ok e2e`);
    await eventually("已保存", () => session.execute(`return document.querySelector('[data-testid="canvas-status"]')?.textContent === "已保存";`), 10_000);
    await keep("canvas-editor-saved.png", await session.screenshot());
  });

  test("clearing every field and pressing 保存 asks the web view's question; cancelling sends nothing", async () => {
    // Each picture's removal is saved at once, while the text still holds the draft.
    for (let left = DRAFT.images.length; left > 0; --left) {
      await session.execute(`document.querySelector(arguments[0]).click();`, [`${CANVAS} [data-image-index="0"] button[aria-label="移除"]`]);
      await eventually(`${left - 1} pictures left`, async () => (await session.execute(`return document.querySelectorAll(arguments[0]).length;`, [`${CANVAS} [data-image-index]`])) === left - 1, 5_000);
    }
    await eventually("the removals saved", async () => (await puts()).some((request) => Array.isArray(request.body?.images) && request.body.images.length === 0), 10_000);
    for (const label of ["标题", "正文"]) {
      await focus(field(label));
      await pressKeys(windowId, "ctrl+a", "BackSpace");
      await eventually(`${label} cleared`, async () => (await value(field(label))) === "", 5_000);
    }
    await click(session, `${CANVAS} button[aria-label="移除话题 穿搭"]`);
    const before = (await puts()).length;
    // Longer than the auto-save's pause: the guard keeps it from sending the empty form.
    await sleep(2_000);
    assert.equal((await puts()).length, before, "the emptied form was saved by itself");

    await clickByText(session, CANVAS, "保存");
    const question = await eventually(
      "the question",
      () => session.execute(`const d = document.querySelector(arguments[0]); return d && { title: d.querySelector("h2")?.textContent ?? "", text: d.innerText };`, [DIALOG]),
      5_000,
    );
    assert.ok(question.text.includes(EMPTIED_QUESTION), `the question reads: ${question.text}`);
    await sleep(500);
    await keep("canvas-editor-emptied-question.png", await session.screenshot());
    await clickByText(session, DIALOG, "取消");
    await eventually("the question gone", async () => !(await present(DIALOG)), 5_000);
    await sleep(1_500);
    assert.equal((await puts()).length, before, "cancelling saved the emptied draft");
    const { state } = await fake("/__fake/state");
    const stored = Object.values(state.drafts).find((draft) => draft.id === DRAFT.id);
    assert.equal(stored.title, DRAFT.title);
  });
});
