// The note workbench on /create/chat in the real app, signed in against the fake cloud with the
// stand-ins running (the data service serving drafts, the memory service with a shop profile, so
// the frame opens at once): the dock's 工作区 links a folder through the native chooser, previews
// a docx through the page's own module worker, creates and deletes a file on disk; its 草稿箱
// lists the data service's drafts and opens one; the editor's schedule field is WebKitGTK's own
// datetime-local input.
import assert from "node:assert/strict";
import { access, mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { tinyDocx } from "../fakes/support/office-files.mjs";
import { MAIN_WINDOW_TITLE, startAppSession, toolPath } from "./support/app.mjs";
import { keep, shoot as shootPage } from "./support/artifacts.mjs";
import { pressKeys, typeText, waitForViewable } from "./support/desktop.mjs";
import { click, clickByText, hoverOver, markByText } from "./support/pointer.mjs";
import { boxOf, canSeeScreen, clickScreenAt, screenPicture } from "./support/screen.mjs";
import { eventually, Scope, sleep } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { dataServiceControl, startStandIns } from "./support/stand-in-sandbox.mjs";

const CHOOSER_TITLE = "选择工作区文件夹";
const DOCK = 'aside[aria-label="工作台面板"]';
const DIALOG = '[role="dialog"]';
const DOC_PARAGRAPHS = ["工作台预览第一段", "第二段 & <不是标签>"];

const exists = (path) => access(path).then(() => true, () => false);

describe("the note workbench in the app", { timeout: 720_000 }, () => {
  const scope = new Scope();
  let sandbox;
  let session;
  let windowId;
  let folder;
  let infoFile;

  before(async () => {
    let cloud;
    ({ cloud, sandbox, infoFile } = await startStandIns(scope));
    // The date field's segment order and clock follow the locale.
    sandbox.env.LC_ALL = "C.UTF-8";
    folder = join(sandbox.home, "workbench notes");
    await mkdir(folder);
    await writeFile(join(folder, "brief.docx"), await tinyDocx(DOC_PARAGRAPHS));
    await writeFile(join(folder, "readme.md"), "# 说明\n");

    ({ session } = await startAppSession(scope, sandbox));
    windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/create/chat", DOCK);
    // Every worker the page starts from now on, with where its script comes from.
    await session.execute(`
      const Original = window.Worker;
      window.__workers = [];
      window.Worker = class extends Original {
        constructor(url, options) {
          window.__workers.push({ url: new URL(url, location.href).href, type: options?.type ?? "classic" });
          super(url, options);
        }
      };`);
  });
  after(() => scope.dispose());

  const fake = (path) => dataServiceControl(infoFile, path);

  const openTab = async (id) => {
    await click(session, `${DOCK} [role="tab"][data-tab-id="${id}"]`);
    await eventually(`the ${id} tab selected`, () => session.execute(`return document.querySelector(arguments[0])?.getAttribute("aria-selected") === "true";`, [`${DOCK} [role="tab"][data-tab-id="${id}"]`]), 5_000);
  };
  const dockText = () => session.execute(`return document.querySelector(arguments[0])?.innerText ?? "";`, [DOCK]);
  const row = (name) => `${DOCK} [role="treeitem"][data-path="${join(folder, name)}"]`;
  const present = (selector) => session.execute(`return !!document.querySelector(arguments[0]);`, [selector]);
  const dialog = () =>
    session.execute(`const d = document.querySelector(arguments[0]); return d && { title: d.querySelector("h2")?.textContent ?? "", text: d.innerText };`, [DIALOG]);

  const shoot = (name, selector) => shootPage(session, name, selector);

  test("工作区 links a folder through the native chooser and lists it", async () => {
    await openTab("workspace-folders");
    assert.match(await dockText(), /添加工作区文件夹/);
    await clickByText(session, DOCK, "选择文件夹");
    const chooser = await waitForViewable(CHOOSER_TITLE, 10_000);
    await pressKeys(chooser, "ctrl+l");
    await typeText(chooser, folder);
    await pressKeys(chooser, "Return");

    const block = `${DOCK} [data-folder="${folder}"]`;
    await eventually("the linked folder in the panel", () => present(block), 10_000);
    assert.match(await dockText(), /工作区 \(1\)/);
    assert.match(await dockText(), /已添加工作区: workbench notes/);
    const stored = JSON.parse(await readFile(join(sandbox.home, ".tol-vane", "workspaces.json"), "utf8"));
    assert.ok(JSON.stringify(stored).includes(folder), `workspaces.json does not hold the folder: ${JSON.stringify(stored)}`);

    await click(session, `${block} button[aria-expanded="false"]`);
    await eventually("the folder's entries", () => present(row("brief.docx")), 10_000);
    const names = await session.execute(`return [...document.querySelectorAll(arguments[0] + ' [role="treeitem"]')].map((item) => item.innerText.trim());`, [block]);
    assert.equal(names.length, 2, `entries: ${JSON.stringify(names)}`);
    assert.ok(names[0].startsWith("brief.docx") && names[1].startsWith("readme.md"), `entries: ${JSON.stringify(names)}`);
  });

  test("a docx previews as HTML from the page's own module worker", async () => {
    await click(session, row("brief.docx"));
    const html = await eventually(
      "the docx preview",
      () => session.execute(`return document.querySelector(arguments[0] + ' [data-preview="docx"]')?.innerHTML ?? null;`, [DOCK]),
      20_000,
    );
    assert.equal(html, "<p>工作台预览第一段</p><p>第二段 &amp; &lt;不是标签&gt;</p>");
    assert.doesNotMatch(await dockText(), /无法预览/);

    const workers = await session.execute(`return window.__workers;`);
    assert.equal(workers.length, 1, `workers started: ${JSON.stringify(workers)}`);
    assert.equal(workers[0].type, "module");
    const match = workers[0].url.match(/^tolvane:\/\/localhost\/static\/([^/?#]+\.js)$/);
    assert.ok(match, `the worker's script is ${workers[0].url}`);
    const built = join(toolPath(""), "..", "..", "web", "dist", "static", match[1]);
    assert.ok(await exists(built), `${match[1]} is not among the page's files`);
    const script = await readFile(built, "utf8");
    assert.doesNotMatch(script, /https?:\/\/(cdn|unpkg|cdnjs)\./, "the worker fetches from a CDN");

    // The dock's own picture takes in the panel's toast, which sits over the chat beside it.
    await shoot("workbench-workspace-docx.png", DOCK);
    await shoot("workbench-workspace-docx-window.png");
  });

  test("新建文件 writes an empty file; 删除 asks first, and cancelling keeps it", async () => {
    const block = `${DOCK} [data-folder="${folder}"]`;
    const created = join(folder, "new-note.md");
    // The folder's actions show on hover.
    await hoverOver(session, `${block} button[aria-expanded]`);
    await click(session, `${block} button[title="新建文件"]`);
    const named = `${block} input[placeholder="文件名..."]`;
    await eventually("the name field focused", () => session.execute(`return document.activeElement === document.querySelector(arguments[0]);`, [named]), 5_000);
    await typeText(windowId, "new-note.md");
    await eventually("the name typed", () => session.execute(`return document.querySelector(arguments[0])?.value === "new-note.md";`, [named]), 5_000);
    await pressKeys(windowId, "Return");
    await eventually("the file on disk", () => exists(created), 10_000);
    assert.equal(await readFile(created, "utf8"), "");
    await eventually("the new file in the tree", () => present(row("new-note.md")), 10_000);
    assert.match(await dockText(), /已创建: new-note.md/);
    assert.equal(await present(named), false, "the name field stays open");

    // The row's 删除 shows on hover only; the pointer leaves the row first, since after the
    // question it may rest on the row again without the web view having heard it move.
    const askDelete = async () => {
      await hoverOver(session, `${block} button[aria-expanded]`);
      await hoverOver(session, row("new-note.md"));
      await click(session, `${row("new-note.md")} button[title="删除"]`);
      return eventually("the delete question", dialog, 5_000);
    };
    const question = await askDelete();
    assert.equal(question.title, "删除文件");
    assert.match(question.text, /确定要删除“new-note\.md”吗？此操作无法撤销。/);
    await clickByText(session, DIALOG, "取消");
    await eventually("the question gone", async () => !(await dialog()), 5_000);
    await sleep(500);
    assert.equal(await exists(created), true, "cancelling deleted the file");
    assert.equal(await present(row("new-note.md")), true);

    await askDelete();
    // The danger button of the question, not the row's own.
    await clickByText(session, DIALOG, "删除");
    await eventually("the file gone from disk", async () => !(await exists(created)), 10_000);
    await eventually("the file gone from the tree", async () => !(await present(row("new-note.md"))), 10_000);
    assert.equal(await present(row("brief.docx")), true, "the folder's other entries went too");
    assert.match(await dockText(), /已删除/);
  });

  test("草稿箱 lists the data service's drafts and opens one in the editor", async () => {
    await openTab("xhs-drafts");
    const { state } = await fake("/__fake/state");
    const served = Object.values(state.drafts);
    assert.ok(served.length > 0, "the stand-in holds no drafts");
    const list = `${DOCK} ul[aria-label="草稿列表"]`;
    await eventually("the drafts list", () => present(`${list} li`), 20_000);
    const titles = await session.execute(`return [...document.querySelectorAll(arguments[0] + " li p.truncate")].map((p) => p.textContent);`, [list]);
    assert.deepEqual([...titles].sort(), served.map((draft) => draft.title || "无标题").sort());
    const { requests } = await fake("/__fake/requests?method=GET&path=/v1/drafts");
    assert.ok(requests.some((request) => request.headers.origin === "tolvane://localhost"), "no drafts request from the page");

    const chosen = served.find((draft) => draft.title && draft.content) ?? served[0];
    await click(session, `${list} button[aria-label="${chosen.title}"]`);
    const field = (label) => session.execute(`return document.querySelector(arguments[0])?.value ?? null;`, [`${DOCK} [aria-label="${label}"]`]);
    await eventually("the editor with the draft", async () => (await field("标题")) === chosen.title, 10_000);
    assert.equal(await field("正文"), chosen.content);
    await shoot("workbench-drafts-editor.png", DOCK);
  });

  // WebKitGTK draws the field as month/day/year, hour:minute segments (C.UTF-8, 24-hour); a click
  // opens a GTK calendar popover outside the web view, which a WebDriver screenshot does not show.
  test("the schedule field is WebKitGTK's datetime-local; its min of local time + 10 min holds", async (t) => {
    await clickByText(session, DOCK, "定时发布");
    const input = `${DOCK} input[aria-label="定时发布时间"]`;
    await eventually("the schedule field", () => present(input), 5_000);
    const facts = await session.execute(
      `const input = document.querySelector(arguments[0]);
       const pad = (n) => String(n).padStart(2, "0");
       const local = (d) => d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + "T" + pad(d.getHours()) + ":" + pad(d.getMinutes());
       const earliest = new Date(Math.ceil((Date.now() + 600000) / 60000) * 60000);
       return { type: input.type, min: input.min, earliest: local(earliest), before: local(new Date(earliest.getTime() - 60000)), today: local(new Date()).split("T")[0], zone: Intl.DateTimeFormat().resolvedOptions().timeZone };`,
      [input],
    );
    t.diagnostic(`the field: ${JSON.stringify(facts)}`);
    assert.equal(facts.type, "datetime-local", "WebKitGTK does not know datetime-local");
    // The minute may have turned between the render and this look.
    assert.ok([facts.earliest, facts.before].includes(facts.min), `min is ${facts.min}, local time + 10 min is ${facts.earliest}`);

    const field = () =>
      session.execute(
        `const input = document.querySelector(arguments[0]);
         return { value: input.value, underflow: input.validity.rangeUnderflow, valid: input.validity.valid };`,
        [input],
      );
    // What the app makes of the field: whether 确定 takes it, and whether it says why not.
    const verdict = async () => {
      const confirm = await markByText(session, DOCK, "确定");
      return session.execute(`return { confirmable: !document.querySelector(arguments[0]).disabled, note: /最早可选 10 分钟后/.test(document.querySelector(arguments[1]).innerText) };`, [confirm, DOCK]);
    };
    // React hears a value set through the element's own setter and an input event.
    const setValue = (value) =>
      session.execute(
        `const [selector, value] = arguments;
         const input = document.querySelector(selector);
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
         input.dispatchEvent(new Event("input", { bubbles: true }));`,
        [input, value],
      );
    // Keys into the field as a user types them: WebKitGTK does not move on after a full segment,
    // so Right goes to the next one.
    const typeSegments = async (value) => {
      const [, year, month, day, hour, minute] = value.match(/^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/);
      await setValue("");
      await session.execute(`document.querySelector(arguments[0]).focus();`, [input]);
      for (const [index, segment] of [month, day, year, hour, minute].entries()) {
        if (index > 0) await pressKeys(windowId, "Right");
        await typeText(windowId, segment);
      }
      await eventually(`${value} typed`, async () => (await field()).value === value, 5_000).catch(() => {});
    };

    // Today's date, not min's: ten minutes before midnight, min is tomorrow's.
    const { today } = facts;
    const nextYear = `${Number(today.slice(0, 4)) + 1}-06-15T09:30`;
    const cases = [
      { how: "script", value: `${today}T00:00`, underflow: true },
      { how: "script", value: nextYear, underflow: false },
      { how: "keys", value: `${today}T00:00`, underflow: true },
      { how: "keys", value: nextYear, underflow: false },
    ];
    for (const { how, value, underflow } of cases) {
      if (how === "script") await setValue(value);
      else await typeSegments(value);
      assert.deepEqual(await field(), { value, underflow, valid: !underflow }, `${value} by ${how}`);
      await eventually(`the app's verdict on ${value} by ${how}`, async () => {
        const { confirmable, note } = await verdict();
        return confirmable === !underflow && note === underflow;
      }, 5_000);
      if (how === "keys") await keep(`workbench-schedule-keys-${underflow ? "early" : "later"}.png`, await session.elementScreenshot(await session.findElement(`${DOCK} input[aria-label="定时发布时间"]`)));
    }
    await shoot("workbench-schedule-field.png", DOCK);

    // The calendar the field opens offers days before min and fills in the time of now: a pick of
    // today is earlier than allowed, and the app must still refuse it.
    if (!(await canSeeScreen())) {
      t.diagnostic("no ImageMagick import: the calendar popover is not checked");
      return;
    }
    await setValue("");
    // The calendar opens on the day it is then, which midnight may have changed since the look above.
    const calendarDay = await session.execute(`const d = new Date(); return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0");`);
    await click(session, input);
    const rect = await session.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height) };`, [input]);
    // The calendar's chosen day (today) is the one blue cell above the field, once it has opened.
    const above = { x: rect.x - 250, y: Math.max(0, rect.y - 350), width: rect.width + 500, height: Math.min(350, rect.y) - 4 };
    const looking = { png: null, chosen: null };
    await eventually("the calendar above the field", async () => {
      const { png, image } = await screenPicture();
      Object.assign(looking, { png, chosen: boxOf(image, above, (r, g, b) => b > 180 && r < 110 && g > 100 && g < 170) });
      return looking.chosen && looking.chosen.width < 60 && looking.chosen.height < 40;
    }, 5_000).catch(() => {});
    const { png, chosen } = looking;
    await keep("workbench-schedule-calendar.png", png);
    assert.ok(chosen && chosen.width < 60 && chosen.height < 40, `no calendar with a chosen day above the field: ${JSON.stringify(chosen)}`);
    await clickScreenAt(chosen.x + chosen.width / 2, chosen.y + chosen.height / 2);
    await pressKeys(windowId, "Escape");
    await eventually("the calendar's pick in the field", async () => (await field()).value.startsWith(`${calendarDay}T`), 5_000).catch(() => {});
    const picked = await field();
    t.diagnostic(`picked today in the calendar: ${JSON.stringify(picked)}`);
    assert.ok(picked.value.startsWith(`${calendarDay}T`), `the calendar gave ${picked.value}`);
    assert.equal(picked.underflow, true, `today at ${picked.value} is not earlier than min ${facts.min}`);
    await eventually("the app refusing the calendar's pick", async () => {
      const { confirmable, note } = await verdict();
      return !confirmable && note;
    }, 5_000);
  });
});
