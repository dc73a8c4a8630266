// The note workbench's frame in Chromium: the "做内容" area's two tabs, the dock on the right of
// the chat tab with its four plugins in order, their tooltips and the gallery's badge, resizing by
// the left edge within 360..600 px, closing and the open requests other pages raise, and the
// canvas layout in which the drafts fill the space. The drafts plugin talks to the data-service
// stand-in through the bridge stand-in; the workspace's folder list is answered empty.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, forwardFetch, saveScreenshot } from "./support/page-harness.mjs";

const require = createRequire(import.meta.url);
const { startFakeXiaohongshuService } = require("../fakes/xiaohongshu-service.cjs");

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "dock");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");

const TABS = [
  ["selection-center", "选题中心", "选题中心 · 沉淀关键词分析与赛道报告里的选题"],
  ["image-gallery", "生图素材", "生图素材 · 生成封面、配图和视觉素材"],
  ["xhs-drafts", "草稿箱", "草稿箱 · 管理和编辑待发布笔记"],
  ["workspace-folders", "工作区", "工作区 · 管理本地文件、素材和资料"],
];

describe("the dock and the 做内容 area in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let dataService;

  before(async () => {
    dataService = await startFakeXiaohongshuService({ port: 18060 });
  });
  after(() => dataService?.close());
  beforeEach(() => dataService.control.reset());

  let page;
  let pageErrors;
  afterEach(() => {
    assert.deepEqual(pageErrors, [], "no uncaught errors on the page");
  });

  async function open(path, storage = {}) {
    const launched = await fixture.launch();
    page = launched.page;
    pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await launched.context.exposeFunction("__tolvaneStandInFetch", forwardFetch);
    await launched.context.addInitScript({
      content: `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ answers: { get_workspace_folders: { value: [] } } })};
${Object.entries(storage)
  .map(([key, value]) => `localStorage.setItem(${JSON.stringify(key)}, ${JSON.stringify(value)});`)
  .join("\n")}`,
    });
    await launched.context.addInitScript({ path: STAND_IN });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(fixture.origin + path);
  }

  const dock = () => page.getByRole("complementary", { name: "工作台面板" });
  const dockWidth = async () => Math.round((await dock().boundingBox()).width);
  const pathname = () => new URL(page.url()).pathname;

  test("the chat tab: the dock on the right, its tabs in order, each one shown", async () => {
    await open("/create");
    await dock().waitFor();
    assert.equal(pathname(), "/create/chat");
    assert.equal(await page.getByRole("heading", { name: "做内容" }).count(), 0);
    assert.equal(await dockWidth(), 420);

    const tabs = page.getByRole("tab");
    const seen = [];
    for (let i = 0; i < (await tabs.count()); i++) {
      const tab = tabs.nth(i);
      seen.push([await tab.getAttribute("data-tab-id"), await tab.getAttribute("title")]);
    }
    assert.deepEqual(seen, TABS.map(([id, , tooltip]) => [id, tooltip]));
    assert.equal(await page.locator('[data-tab-id="image-gallery"] [data-badge]').textContent(), "3");
    assert.equal(await page.locator('[data-tab-id="xhs-drafts"] [data-badge]').count(), 0);

    // The dock hugs the right edge beside the chat's place.
    const box = await dock().boundingBox();
    assert.equal(Math.round(box.x + box.width), 1280);

    for (const [id, label] of TABS) {
      await page.getByRole("tab", { name: label }).click();
      await eventually(`the ${id} tab selected`, async () => (await page.locator(`[data-tab-id="${id}"]`).getAttribute("aria-selected")) === "true");
      await page.waitForTimeout(300);
      await saveScreenshot(page, `dock-${id}`);
    }
  });

  test("resizing by the left edge stays within 360..600 px and lets go of the page", async () => {
    await open("/create/chat");
    await dock().waitFor();
    const handle = page.getByRole("separator", { name: "调整面板宽度" });
    const grip = await handle.boundingBox();
    const x = grip.x + grip.width / 2;
    const y = grip.y + grip.height / 2;

    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x - 500, y, { steps: 10 });
    assert.equal(await dockWidth(), 600);
    assert.deepEqual(await page.evaluate(() => [document.body.style.cursor, document.body.style.userSelect]), ["col-resize", "none"]);
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => [document.body.style.cursor, document.body.style.userSelect]), ["", ""]);
    await saveScreenshot(page, "dock-widest");

    const wide = await handle.boundingBox();
    await page.mouse.move(wide.x + wide.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(wide.x + 400, y, { steps: 10 });
    await page.mouse.up();
    assert.equal(await dockWidth(), 360);
    // After the button is up, moving the mouse changes nothing.
    await page.mouse.move(100, y, { steps: 5 });
    assert.equal(await dockWidth(), 360);
  });

  test("closing, and the open requests of other pages", async () => {
    await open("/create/chat");
    await dock().waitFor();
    await page.getByTitle("关闭面板").click();
    assert.equal(await dock().count(), 0);

    await page.evaluate(() => window.__layout.getState().requestOpen("workspace-folders"));
    await dock().waitFor();
    assert.equal(await page.locator('[data-tab-id="workspace-folders"]').getAttribute("aria-selected"), "true");

    await page.getByTitle("关闭面板").click();
    await page.evaluate(() => window.__layout.getState().requestOpen("workspace-folders"));
    await dock().waitFor();
  });

  test("the canvas layout gives the drafts the rest of the width, whatever the tab", async () => {
    await open("/create/chat", { "workspace-layout-mode": "canvas" });
    await dock().waitFor();
    await page.evaluate(() => window.__layout.getState().setActiveTab("image-gallery"));
    assert.equal(await page.getByRole("tablist").count(), 0);
    assert.equal(await page.getByRole("separator", { name: "调整面板宽度" }).count(), 0);
    assert.equal(await dock().getAttribute("data-layout"), "canvas");
    // The rail's 72 px and the narrow chat pane's 380 px; the drafts take the rest.
    assert.equal(await dockWidth(), 1280 - 72 - 380);
    await page.waitForTimeout(300);
    await saveScreenshot(page, "dock-canvas");

    await page.evaluate(() => window.__layout.getState().toggleLayoutMode());
    await page.getByRole("tablist").waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("workspace-layout-mode")), "panel");
  });

  test("the drafts tab: the area's header, and back to the chat", async () => {
    await open("/create/drafts");
    await page.getByRole("heading", { name: "做内容" }).waitFor();
    await page.getByText("AI 辅助创作与发布").waitFor();
    assert.equal(await page.getByRole("button", { name: "草稿箱" }).getAttribute("aria-current"), "page");
    assert.equal(await dock().count(), 0);
    await page.waitForTimeout(300);
    await saveScreenshot(page, "create-drafts");

    await page.getByRole("button", { name: "AI 创作" }).click();
    await dock().waitFor();
    assert.equal(pathname(), "/create/chat");
    assert.equal(await page.getByRole("heading", { name: "做内容" }).count(), 0);
  });
});
