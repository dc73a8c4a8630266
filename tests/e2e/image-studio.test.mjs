// The image studio in the dock's "生图素材" tab of the real app, signed in against the fake cloud
// with the image proxy stand-in on 127.0.0.2 (the address the test build is made with): a finished
// task of the cloud opens in the editor, whose "下载" hands the picture's address to the desktop's
// opener; "对话编辑" runs a turn with the proxy through the shell's HTTP service and shows its
// picture; a turn's "下载" saves the picture into the XDG download folder under a name of its
// type, a PNG and then a JPEG.
import assert from "node:assert/strict";
import { readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { startImageProxy } from "../fakes/image-proxy.mjs";
import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { shoot as shootPage } from "./support/artifacts.mjs";
import { pressKeys, typeIntoFocused, waitForViewable } from "./support/desktop.mjs";
import { recordOpenedAddresses } from "./support/opener.mjs";
import { click, clickByText } from "./support/pointer.mjs";
import { eventually, expectPortsFree, Scope } from "./support/processes.mjs";
import { openSignedIn } from "./support/sign-in.mjs";
import { makeStandInSandbox } from "./support/stand-in-sandbox.mjs";

const CLOUD_PORT = 18071;
// Fixed by the test build (TOLVANE_IMAGE_PROXY_ORIGIN): loopback, yet not local to the page.
const PROXY_PORT = 18073;
const PORTS = [18060, 18064, 7726];
// Not user 1, so that a request billing "user 1" by default shows.
const USER = { userId: 7, userName: "tester", password: "secret123", email: "tester@example.com" };
const DOWNLOADS = "下载";

const DOCK = 'aside[aria-label="工作台面板"]';
const STUDIO = `${DOCK} section[aria-label="任务中心"]`;
const PROMPT = `${STUDIO} textarea[aria-label="提示词"]`;
const COMPOSER = `${STUDIO} textarea[placeholder="描述你想修改的内容…"]`;
const CHAT_PROMPT = "把背景换成海边";
const FOLLOW_UP = "再亮一点";
const JPEG_MAGIC = Buffer.from([0xff, 0xd8, 0xff]);
const PNG_MAGIC = Buffer.from([0x89, 0x50, 0x4e, 0x47]);

const literally = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

describe("the image studio in the app", { timeout: 540_000 }, () => {
  const scope = new Scope();
  let cloud;
  let proxy;
  let sandbox;
  let session;
  let driver;
  let windowId;
  let openedAddresses;
  let downloads;
  let seeded;

  before(async () => {
    await expectPortsFree(PORTS);
    cloud = await startCloudBackend({ port: CLOUD_PORT, users: [USER] });
    scope.add(() => cloud.close());
    proxy = await startImageProxy({ port: PROXY_PORT });
    scope.add(() => proxy.close());
    assert.equal(proxy.origin, `http://127.0.0.2:${PROXY_PORT}`);

    // One finished task of the signed-in user, with the cloud's own two pictures.
    const [row] = cloud.seedImageTasks([{ status: "processing", service: "gemini", prompt: "白色背景上的帆布包", userId: USER.userId }]);
    seeded = cloud.finishImageTask(row.taskId);

    ({ sandbox } = await makeStandInSandbox(scope));
    // A download folder the desktop names, not made yet.
    downloads = join(sandbox.home, DOWNLOADS);
    await writeFile(join(sandbox.config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="$HOME/${DOWNLOADS}"\n`);
    openedAddresses = await recordOpenedAddresses(sandbox);

    ({ session, driver } = await startAppSession(scope, sandbox));
    windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
    await openSignedIn(session, cloud.state.issueToken(cloud.state.users[0]), "/create/chat", DOCK);
  });
  after(() => scope.dispose());

  const text = (selector) => session.execute(`return document.querySelector(arguments[0])?.innerText ?? "";`, [selector]);
  const count = (selector) => session.execute(`return document.querySelectorAll(arguments[0]).length;`, [selector]);
  const heading = () => text(`${STUDIO} h2`);
  const downloaded = async () => (await readdir(downloads).catch(() => [])).sort();

  const shoot = (name, selector) => shootPage(session, name, selector);

  // The picture of the n-th answer figure, with its "下载" marked for a click.
  async function answerPicture(index) {
    const found = await session.execute(
      `const figure = document.querySelectorAll(arguments[0] + " figure")[arguments[1]];
       const image = figure?.querySelector('img[alt="生成结果"]');
       const button = figure && [...figure.querySelectorAll("button")].find((candidate) => candidate.textContent.trim() === "下载");
       if (!image || !button || !image.complete || image.naturalWidth === 0) return null;
       button.setAttribute("data-e2e-download", String(arguments[1]));
       return { src: image.src, width: image.naturalWidth, height: image.naturalHeight };`,
      [STUDIO, index],
    );
    return found && { ...found, download: `${STUDIO} [data-e2e-download="${index}"]` };
  }

  // The one new file in the download folder after `action`, with the bytes it holds.
  async function downloadOf(action) {
    const before = await downloaded();
    await action();
    const name = await eventually(
      "a new file in the download folder",
      async () => (await downloaded()).find((entry) => !before.includes(entry)),
      10_000,
    );
    // The shell claims the name with an empty file first, and says when the bytes are in.
    const path = join(downloads, name);
    await driver.waitForLine(new RegExp(`\\[download\\] Saved ${literally(path)} \\(`), 10_000);
    return { name, bytes: await readFile(path) };
  }

  // What the proxy serves at `url`, as the app fetched it.
  const served = async (url) => Buffer.from(await (await fetch(url)).arrayBuffer());

  test("生图素材 opens 任务中心 with the cloud's finished task", async () => {
    const tab = `${DOCK} [role="tab"][data-tab-id="image-gallery"]`;
    await click(session, tab);
    await eventually("the studio", () => session.execute(`return !!document.querySelector(arguments[0]);`, [STUDIO]), 10_000);
    await eventually("the task's two pictures", async () => (await count(`${STUDIO} li[aria-label="已完成"]`)) === 2, 15_000);
    assert.equal(await heading(), "任务中心(1)");
    const pictures = await session.execute(`return [...document.querySelectorAll(arguments[0])].map((image) => image.getAttribute("src"));`, [
      `${STUDIO} li[aria-label="已完成"] img`,
    ]);
    assert.deepEqual(pictures, seeded.resultImages.map((image) => image.url));
    await shoot("studio-list.png", DOCK);
  });

  test("the editor's 下载 hands the picture's address to the desktop's opener", async () => {
    await click(session, `${STUDIO} li[aria-label="已完成"] button[aria-label="打开图片"]`);
    await eventually("the editor", async () => (await heading()) === "图片编辑(1)", 5_000);
    const shown = await eventually(
      "the picture in the editor",
      () => session.execute(`const image = document.querySelector(arguments[0]); return image?.complete && image.naturalWidth > 0 && image.src;`, [
        `${STUDIO} button[title="放大查看"] img`,
      ]),
      10_000,
    );
    assert.equal(shown, seeded.resultImages[0].url);
    await shoot("studio-editor.png", DOCK);

    await clickByText(session, STUDIO, "下载");
    await eventually("the address at xdg-open", async () => (await openedAddresses()).length > 0, 10_000);
    assert.deepEqual(await openedAddresses(), [shown]);
    assert.deepEqual(await downloaded(), [], "the editor's download also saved a file");
  });

  test("对话编辑 runs a turn with the proxy through the shell's HTTP service and shows its picture", async () => {
    await session.execute(`const field = document.querySelector(arguments[0]); field.focus(); field.select();`, [PROMPT]);
    await eventually("the prompt focused", () => session.execute(`return document.activeElement === document.querySelector(arguments[0]);`, [PROMPT]), 5_000);
    // The task's prompt, selected, makes way for the new one.
    await pressKeys(windowId, "BackSpace");
    await eventually("the prompt emptied", () => session.execute(`return document.querySelector(arguments[0]).value === "";`, [PROMPT]), 5_000);
    await typeIntoFocused(session, windowId, PROMPT, CHAT_PROMPT);
    await eventually("the prompt typed", () => session.execute(`return document.querySelector(arguments[0]).value === arguments[1];`, [PROMPT, CHAT_PROMPT]), 5_000);
    await clickByText(session, STUDIO, "对话编辑");
    await eventually("the chat view", async () => (await heading()) === "对话编辑(1)", 10_000);

    const picture = await eventually("the first turn's picture", () => answerPicture(0), 20_000);
    assert.match(await text(STUDIO), /第 1 轮已生成/);
    const [create, message, ...rest] = proxy.requests;
    assert.deepEqual(rest, [], `more requests at the proxy: ${JSON.stringify(rest)}`);
    assert.equal(create.path, "/gemini-image/chat/create");
    assert.equal(create.body.userId, USER.userId);
    assert.equal(create.body.model, "gemini-3.1-flash-image-preview");
    assert.equal(message.path, "/gemini-image/chat/message");
    assert.deepEqual(message.body, { sessionId: proxy.sessions()[0].sessionId, prompt: CHAT_PROMPT });
    assert.deepEqual([create.status, message.status, create.cancelled, message.cancelled], [200, 200, false, false]);
    // The web view would ask first (a JSON post to another origin); the shell's service does not.
    assert.equal(proxy.state.preflights, 0, "the page reached the proxy itself");
    assert.ok(picture.src.startsWith(`${proxy.origin}/__fake/pictures/`), `the picture is ${picture.src}`);
    assert.deepEqual([picture.width, picture.height], [48, 32]);
    // An empty composer is one line tall, without a scroll bar beside it.
    const composer = await session.execute(`const box = document.querySelector(arguments[0]); return { scroll: box.scrollHeight, client: box.clientHeight };`, [COMPOSER]);
    assert.ok(composer.scroll <= composer.client, `the composer overflows: ${JSON.stringify(composer)}`);
    await shoot("studio-chat-turn.png", DOCK);
  });

  test("a turn's 下载 saves its picture into the XDG download folder, named by its type", async () => {
    const first = await answerPicture(0);
    const png = await downloadOf(() => click(session, first.download));
    assert.match(png.name, /^image-\d+\.png$/);
    assert.ok(png.bytes.subarray(0, 4).equals(PNG_MAGIC), `${png.name} is no PNG`);
    assert.ok(png.bytes.equals(await served(first.src)), `${png.name} differs from the proxy's picture`);

    // The next answer gives its picture as a JPEG.
    proxy.script({ path: "/gemini-image/chat/message", shape: "outputImages" });
    await session.execute(`document.querySelector(arguments[0]).focus();`, [COMPOSER]);
    await eventually("the composer focused", () => session.execute(`return document.activeElement === document.querySelector(arguments[0]);`, [COMPOSER]), 5_000);
    await typeIntoFocused(session, windowId, COMPOSER, FOLLOW_UP);
    await eventually("the follow-up typed", () => session.execute(`return document.querySelector(arguments[0]).value === arguments[1];`, [COMPOSER, FOLLOW_UP]), 5_000);
    await pressKeys(windowId, "Return");
    const second = await eventually("the second turn's picture", () => answerPicture(1), 20_000);
    assert.deepEqual(proxy.requests.at(-1).body, { sessionId: proxy.sessions()[0].sessionId, prompt: FOLLOW_UP });
    assert.ok(second.src.endsWith(".jpg"), `the second picture is ${second.src}`);

    const jpeg = await downloadOf(() => click(session, second.download));
    assert.match(jpeg.name, /^image-\d+\.jpe?g$/);
    assert.ok(jpeg.bytes.subarray(0, 3).equals(JPEG_MAGIC), `${jpeg.name} is no JPEG`);
    assert.ok(jpeg.bytes.equals(await served(second.src)), `${jpeg.name} differs from the proxy's picture`);
    assert.deepEqual(await downloaded(), [png.name, jpeg.name].sort());
    assert.equal(proxy.state.preflights, 0, "the page reached the proxy itself");
    await shoot("studio-chat-downloads.png");
  });
});
