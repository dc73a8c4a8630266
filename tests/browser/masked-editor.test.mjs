// The masked image editor in Chromium, on a page of its own, against the cloud stand-in (uploads and
// tasks) and the image host stand-in (sources, with and without CORS, on 127.0.0.1 and on
// 127.0.0.2, which the page does not count as local). The bridge stand-in is present, so the cloud
// calls and remote sources take the shell's HTTP service as in the app. The pictures sent are read
// back from the cloud stand-in and decoded in the page: their size, the mask's transparency and
// the marks on the annotated copy.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { withExifOrientation } from "../fakes/support/exif-orientation.mjs";
import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, forwardFetch, saveScreenshot } from "./support/page-harness.mjs";

const require = createRequire(import.meta.url);
const { makeQuartersPng, makePng } = require("../fakes/support/png.cjs");

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "masked-editor");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");
const IMAGE_SERVER = join(repo, "tests", "fakes", "image-server.mjs");

// The image host stand-in as a child on `host`; resolves once it told its port.
function startImageServer(folder, host) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(process.execPath, [IMAGE_SERVER, folder, "0", host], { stdio: ["ignore", "pipe", "inherit"] });
    child.once("error", reject);
    child.stdout.once("data", (chunk) => resolvePromise({ origin: `http://${host}:${Number(String(chunk).trim())}`, stop: () => child.kill() }));
  });
}

// A stored 400 × 300 JPEG (left half dark, right half light) marked to be shown a quarter turn
// clockwise, made by the browser's own encoder.
async function rotatedJpeg(page) {
  const base64 = await page.evaluate(async () => {
    const canvas = document.createElement("canvas");
    canvas.width = 400;
    canvas.height = 300;
    const context = canvas.getContext("2d");
    context.fillStyle = "#202020";
    context.fillRect(0, 0, 200, 300);
    context.fillStyle = "#e0e0e0";
    context.fillRect(200, 0, 200, 300);
    const blob = await new Promise((done) => canvas.toBlob(done, "image/jpeg", 0.95));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  });
  return withExifOrientation(Buffer.from(base64, "base64"), 6);
}

describe("the masked image editor in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let cloud;
  let folder;
  let local;
  let remote;
  let token;

  before(async () => {
    cloud = await startCloudBackend({});
    folder = await mkdtemp(join(tmpdir(), "tolvane-masked-editor-"));
    await writeFile(join(folder, "big.png"), makeQuartersPng(4000, 3000));
    await writeFile(join(folder, "small.png"), makeQuartersPng(300, 200));
    await writeFile(join(folder, "reference.png"), makePng("reference", 64, 64));
    const { page } = await fixture.launch();
    await writeFile(join(folder, "rotated.jpg"), await rotatedJpeg(page));
    local = await startImageServer(folder, "127.0.0.1");
    remote = await startImageServer(folder, "127.0.0.2");
  });
  after(async () => {
    local?.stop();
    remote?.stop();
    await cloud?.close();
    if (folder) await rm(folder, { recursive: true, force: true });
  });
  beforeEach(() => {
    cloud.reset();
    token = cloud.state.issueToken(cloud.state.users[0]);
  });

  let app;
  afterEach(() => {
    assert.deepEqual(app?.pageErrors ?? [], [], "no uncaught errors on the page");
  });

  async function open(props) {
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1280, height: 800 });
    const shellFetches = [];
    await context.exposeFunction("__tolvaneStandInFetch", (request) => {
      shellFetches.push(request.url);
      return forwardFetch(request);
    });
    await context.addInitScript({
      content: [
        `window.__TOLVANE_STAND_IN_CONFIG__ = {};`,
        `window.__CLOUD_API_BASE__ = ${JSON.stringify(cloud.apiBase)};`,
        `window.__editorProps = ${JSON.stringify({ draftId: 42, ...props })};`,
        `localStorage.setItem("Admin-Token", ${JSON.stringify(token)});`,
      ].join("\n"),
    });
    await context.addInitScript({ path: STAND_IN });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await page.goto(fixture.origin);
    await eventually("the image shown", () => page.locator("[data-mask-stage]").evaluate((stage) => stage.getBoundingClientRect().width > 0));
    app = { page, pageErrors, shellFetches };
    return app;
  }

  const page = () => app.page;
  const dialog = () => page().getByRole("dialog", { name: "CANVAS · 标注编辑" });
  const imageRect = () => page().locator("[data-mask-stage] img").boundingBox();
  const sendButton = () => page().getByRole("button", { name: /^发送 · / });
  const calls = (name) => page().evaluate((wanted) => window.__editorCalls.filter((call) => call.name === wanted).map((call) => call.args), name);
  const toasts = () => page().locator("[role=status], [role=alert]").allTextContents();
  const boxCount = () => page().locator("[data-mask-box]:not([data-mask-box=drafting])").count();

  // A drag on the image between two points given as fractions of its rendered rectangle (any
  // value, so a drag may leave the image).
  async function drag(from, to) {
    const rect = await imageRect();
    const at = ({ x, y }) => [rect.x + x * rect.width, rect.y + y * rect.height];
    await page().mouse.move(...at(from));
    await page().mouse.down();
    await page().mouse.move(...at(to), { steps: 8 });
    await page().mouse.up();
  }

  async function drawBox(from, to, label) {
    const before = await boxCount();
    await drag(from, to);
    await eventually("the box kept", async () => (await boxCount()) === before + 1);
    if (label !== undefined) await page().getByLabel(`框 ${before + 1} 的说明`).fill(label);
  }

  const box = (n) =>
    page()
      .locator(`[data-mask-box="${n}"]`)
      .evaluate((element) => ({ x: parseFloat(element.style.left) / 100, y: parseFloat(element.style.top) / 100, w: parseFloat(element.style.width) / 100, h: parseFloat(element.style.height) / 100 }));

  async function sendAndWait() {
    await sendButton().click();
    await eventually("the editor closed after sending", async () => (await calls("onClose")).length === 1, 30_000);
  }

  // An uploaded picture decoded in the page: its size and the RGBA of the pixels at the given
  // fractions of it.
  function decodeUpload(url, points) {
    return page().evaluate(
      async ([address, wanted]) => {
        const blob = await (await fetch(address)).blob();
        const bitmap = await createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        const pixels = wanted.map(({ x, y }) => [...context.getImageData(Math.min(bitmap.width - 1, Math.floor(x * bitmap.width)), Math.min(bitmap.height - 1, Math.floor(y * bitmap.height)), 1, 1).data]);
        return { width: bitmap.width, height: bitmap.height, type: blob.type, pixels };
      },
      [url, points],
    );
  }

  // The pictures sent, beside the screenshots, for a person to look at.
  async function saveUploads(name, uploads) {
    const artifacts = process.env.TOLVANE_BROWSER_ARTIFACTS;
    if (!artifacts) return;
    for (const upload of uploads) {
      const kind = upload.fileName.split("-")[0];
      const extension = upload.fileName.split(".").pop();
      await writeFile(join(artifacts, `masked-editor-${name}-${kind}.${extension}`), cloud.state.files.get(upload.key).bytes);
    }
  }

  const uploadsNamed = (prefix) => cloud.state.uploads.filter((upload) => upload.fileName.startsWith(prefix));
  const onlyTask = () => {
    assert.equal(cloud.state.imageTasks.length, 1);
    return cloud.state.imageTasks[0];
  };

  for (const zoomSteps of [0, 10]) {
    test(`a 4000 × 3000 source, one box at zoom ${1 + zoomSteps / 10}, strict: clean copy, annotated copy and mask at 1600 × 1200`, async () => {
      await open({ imageUrl: `${local.origin}/files/big.png`, initialPrompt: "" });
      for (let i = 0; i < zoomSteps; i++) await page().getByRole("button", { name: "放大" }).click();
      assert.equal(await page().getByLabel("缩放比例").textContent(), `${100 + zoomSteps * 10}%`);
      await drawBox({ x: 0.1, y: 0.1 }, { x: 0.3, y: 0.35 }, "换成一只猫");
      const drawn = await box(1);
      assert.ok(Math.abs(drawn.x - 0.1) < 0.01 && Math.abs(drawn.w - 0.2) < 0.01 && Math.abs(drawn.h - 0.25) < 0.01, JSON.stringify(drawn));
      await saveScreenshot(page(), `masked-editor-box-zoom-${1 + zoomSteps / 10}`);
      await sendAndWait();

      const [mask] = uploadsNamed("mask-");
      const [annotation] = uploadsNamed("annotation-");
      const [source] = uploadsNamed("source-");
      assert.ok(mask && annotation && source, JSON.stringify(cloud.state.uploads));
      assert.deepEqual(cloud.state.uploads.map((upload) => upload.folder), ["image-reference", "image-reference", "image-reference"]);
      assert.match(mask.fileName, /^mask-\d+\.png$/);
      assert.match(annotation.fileName, /^annotation-\d+\.jpg$/);

      await saveUploads(`zoom-${1 + zoomSteps / 10}`, [mask, annotation, source]);

      const centre = { x: 0.2, y: 0.225 };
      const far = { x: 0.8, y: 0.8 };
      const edge = { x: 0.1, y: 0.3 };
      const maskPixels = await decodeUpload(mask.url, [centre, far]);
      assert.deepEqual([maskPixels.width, maskPixels.height], [1600, 1200]);
      assert.equal(maskPixels.pixels[0][3], 0, "transparent at the box's centre");
      assert.equal(maskPixels.pixels[1][3], 255, "opaque far from it");
      const clean = await decodeUpload(source.url, [edge, { x: 0.25, y: 0.25 }, { x: 0.75, y: 0.75 }]);
      assert.deepEqual([clean.width, clean.height], [1600, 1200]);
      // The quarters of the source, without any mark: red top left, blue bottom right.
      assert.ok(clean.pixels[0][0] > 100 && clean.pixels[0][1] < 80, `no outline on the clean copy: ${clean.pixels[0]}`);
      assert.ok(clean.pixels[2][2] > 100 && clean.pixels[2][0] < 80, `blue bottom right: ${clean.pixels[2]}`);
      const marked = await decodeUpload(annotation.url, [edge]);
      assert.deepEqual([marked.width, marked.height], [1600, 1200]);
      assert.ok(marked.pixels[0][0] > 200 && marked.pixels[0][1] < 110, `the red outline on the annotated copy: ${marked.pixels[0]}`);

      const task = onlyTask();
      assert.equal(task.service, "gpt-image");
      assert.equal(task.draftId, 42);
      assert.deepEqual(task.params, { inputImages: [source.url, annotation.url], quality: "high", output_format: "png", background: "auto", mask: mask.url });
      assert.equal(
        task.prompt,
        "1:换成一只猫\n\n[图片说明] 第 1 张是要修改的原图, 第 2 张是同一张图的红框标注 (只标出要改的位置, 红框、编号和文字不要画进结果). 请只在原图中与红框对应的区域内改动.",
      );
      assert.deepEqual(await calls("onSubmitted"), [[task.taskId]]);
      const stored = await page().evaluate((id) => window.__imageTasks.getState().tasks.get(id), task.taskId);
      assert.equal(stored.status, "generating");
      assert.equal(stored.draftId, 42);
      assert.equal(stored.params.service, "gpt-image");
      await eventually("the toast", async () => (await toasts()).includes("已发起改图 · 进度看右栏抽屉"));
    });
  }

  test("a click makes no box; a drag up and to the left has its corner at the release point", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png` });
    const rect = await imageRect();
    await page().mouse.click(rect.x + rect.width / 2, rect.y + rect.height / 2);
    assert.equal(await boxCount(), 0);
    assert.equal(await sendButton().isDisabled(), true);
    await page().getByText("先在左侧图上画框或涂笔刷").waitFor();

    await drawBox({ x: 0.7, y: 0.8 }, { x: 0.3, y: 0.2 });
    const drawn = await box(1);
    assert.ok(Math.abs(drawn.x - 0.3) < 0.01 && Math.abs(drawn.y - 0.2) < 0.01, JSON.stringify(drawn));
    assert.ok(Math.abs(drawn.w - 0.4) < 0.01 && Math.abs(drawn.h - 0.6) < 0.01, JSON.stringify(drawn));
    // The new box's instruction takes the focus; nothing said yet, so nothing can be sent.
    assert.equal(await page().evaluate(() => document.activeElement?.getAttribute("aria-label")), "框 1 的说明");
    assert.equal(await sendButton().textContent(), "发送 · Ctrl+↵");
    assert.equal(await sendButton().isDisabled(), true);
    await page().keyboard.press("Control+Enter");
    await eventually("the warning", async () => (await toasts()).includes("给框写一句说明, 或在右侧补充改图要求"));
    await page().keyboard.type("去掉文字");
    await page().getByText("框选已说明, 可直接发送").waitFor();
    assert.equal(await page().locator("[data-box-preview='1']").textContent(), "1去掉文字");
    await page().getByRole("button", { name: "删除该框" }).click();
    assert.equal(await boxCount(), 0);
    assert.equal(cloud.state.uploads.length, 0);
  });

  test("brush strokes only, strict: a mask and the clean copy as the only input image, the global instruction as the prompt", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png`, initialPrompt: "把这里换成木纹" });
    await page().getByRole("button", { name: "笔刷" }).click();
    await page().getByText("用笔刷涂抹要重绘的位置, 写下想改成什么").waitFor();
    await drag({ x: 0.2, y: 0.5 }, { x: 0.8, y: 0.5 });
    await saveScreenshot(page(), "masked-editor-brush");
    await page().getByLabel("全局补充 (可选)").press("Control+Enter");
    await eventually("the editor closed", async () => (await calls("onClose")).length === 1, 30_000);

    assert.deepEqual(cloud.state.uploads.map((upload) => upload.fileName.replace(/\d+/, "#")).sort(), ["mask-#.png", "source-#.png"]);
    const [mask] = uploadsNamed("mask-");
    const [source] = uploadsNamed("source-");
    const pixels = await decodeUpload(mask.url, [{ x: 0.5, y: 0.5 }, { x: 0.5, y: 0.1 }]);
    assert.deepEqual([pixels.width, pixels.height, pixels.pixels[0][3], pixels.pixels[1][3]], [300, 200, 0, 255]);
    const task = onlyTask();
    assert.deepEqual(task.params.inputImages, [source.url]);
    assert.equal(task.params.mask, mask.url);
    assert.equal(task.prompt, "把这里换成木纹");
    assert.ok(!app.shellFetches.includes(`${local.origin}/files/small.png`), "a loopback source is read by the web view itself");
  });

  test("free mode with boxes and a stroke: no mask, the annotated copy (with the stroke) first", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png` });
    await page().getByRole("button", { name: "自由重绘" }).click();
    await page().getByText("⚠ 自由重绘模式: 红框仅作建议, 模型可改全图. 想严格只在框内改回到「严格框选」.").waitFor();
    await drawBox({ x: 0.05, y: 0.05 }, { x: 0.3, y: 0.3 }, "换成蓝天");
    await page().getByRole("button", { name: "笔刷" }).click();
    await drag({ x: 0.6, y: 0.75 }, { x: 0.9, y: 0.75 });
    await saveScreenshot(page(), "masked-editor-free");
    await sendAndWait();

    assert.deepEqual(cloud.state.uploads.map((upload) => upload.fileName.replace(/\d+/, "#")), ["annotation-#.jpg"]);
    const [annotation] = uploadsNamed("annotation-");
    const task = onlyTask();
    assert.deepEqual(task.params, { inputImages: [annotation.url], quality: "high", output_format: "png", background: "auto" });
    assert.equal(task.prompt, "1:换成蓝天");
    // Bottom right is the blue quarter; under the stroke the red paint shows through.
    const { pixels } = await decodeUpload(annotation.url, [{ x: 0.75, y: 0.75 }, { x: 0.75, y: 0.95 }]);
    assert.ok(pixels[0][0] > pixels[1][0] + 60, `the stroke reddens the blue quarter: ${pixels[0]} against ${pixels[1]}`);
  });

  test("references: four boxes take one each, a fifth cannot; the prompt counts them after the two canvases", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png` });
    // One under the other, so that no box starts under the editor of the one before.
    for (let index = 0; index < 5; index++) {
      const y = 0.02 + index * 0.19;
      await drawBox({ x: 0.05, y }, { x: 0.2, y: y + 0.1 }, `改${index + 1}`);
    }
    for (let n = 1; n <= 4; n++) {
      const chooser = page().waitForEvent("filechooser");
      await page().locator(`[data-box-editor="${n}"]`).getByRole("button", { name: "添加参考图 — 让模型按这张图改" }).click();
      await (await chooser).setFiles({ name: `ref-${n}.png`, mimeType: "image/png", buffer: makePng(`ref-${n}`, 32, 32) });
      await eventually(`the reference of box ${n}`, async () => (await toasts()).includes(`已附参考图到框 ${n}`), 10_000);
    }
    const fifth = page().locator('[data-box-editor="5"]').getByRole("button", { name: "参考图已用满 (最多 4 张)" });
    assert.equal(await fifth.isDisabled(), true);
    await page().getByText("· 参考图 4/4").waitFor();
    await saveScreenshot(page(), "masked-editor-references");

    // Removing one frees a place for the fifth box.
    await page().getByRole("button", { name: "移除框 2 的参考图" }).click();
    assert.equal(await page().locator('[data-box-editor="5"]').getByRole("button", { name: "添加参考图 — 让模型按这张图改" }).isDisabled(), false);
    await sendAndWait();

    const references = cloud.state.uploads.filter((upload) => upload.fileName.startsWith("ref-")).map((upload) => upload.url);
    assert.equal(references.length, 4);
    const task = onlyTask();
    assert.deepEqual(task.params.inputImages.slice(2), [references[0], references[2], references[3]]);
    assert.equal(
      task.prompt,
      "1:改1 (参考第 3 张图)\n2:改2\n3:改3 (参考第 4 张图)\n4:改4 (参考第 5 张图)\n5:改5\n\n" +
        "[图片说明] 第 1 张是要修改的原图, 第 2 张是同一张图的红框标注 (只标出要改的位置, 红框、编号和文字不要画进结果), 第 3-5 张是参考图 (内容供给, 不要编辑). " +
        "请只在原图中与红框对应的区域内改动, 按对应参考图的内容/风格重绘.",
    );
  });

  test("a reference upload without an address toasts and attaches nothing", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png` });
    await drawBox({ x: 0.1, y: 0.1 }, { x: 0.4, y: 0.4 }, "换掉");
    cloud.script({ path: "/common/file/upload", body: { code: 200, msg: "操作成功", data: {} } });
    const chooser = page().waitForEvent("filechooser");
    await page().getByRole("button", { name: "添加参考图 — 让模型按这张图改" }).click();
    await (await chooser).setFiles({ name: "ref.png", mimeType: "image/png", buffer: makePng("ref", 32, 32) });
    await eventually("the failure", async () => (await toasts()).includes("参考图上传失败: 上传失败"), 10_000);
    await page().getByText("· 参考图 0/4").waitFor();
  });

  test("a photo shown turned by its EXIF orientation is exported as shown", async () => {
    await open({ imageUrl: `${local.origin}/files/rotated.jpg` });
    const rect = await imageRect();
    assert.ok(rect.height > rect.width, `shown upright: ${rect.width} × ${rect.height}`);
    await drawBox({ x: 0.1, y: 0.6 }, { x: 0.4, y: 0.9 }, "加上文字");
    await sendAndWait();
    const [mask] = uploadsNamed("mask-");
    const [source] = uploadsNamed("source-");
    const maskPixels = await decodeUpload(mask.url, [{ x: 0.25, y: 0.75 }]);
    // Turned clockwise, the stored left (dark) half becomes the top.
    const clean = await decodeUpload(source.url, [{ x: 0.5, y: 0.2 }, { x: 0.5, y: 0.8 }]);
    assert.deepEqual([maskPixels.width, maskPixels.height, clean.width, clean.height], [300, 400, 300, 400]);
    assert.equal(maskPixels.pixels[0][3], 0);
    assert.ok(clean.pixels[0][0] < 80 && clean.pixels[1][0] > 180, `dark top, light bottom: ${clean.pixels[0]} ${clean.pixels[1]}`);
  });

  test("a loopback source without CORS: the send fails with the hint, the editor stays, nothing is uploaded", async () => {
    await open({ imageUrl: `${local.origin}/bare/small.png` });
    await drawBox({ x: 0.1, y: 0.1 }, { x: 0.4, y: 0.4 }, "换掉");
    await sendButton().click();
    await eventually("the failure", async () => (await toasts()).includes("改图失败: 源图加载失败, 可能 COS CORS 没配"), 10_000);
    await page().waitForTimeout(300); // the toast's fade-in
    await saveScreenshot(page(), "masked-editor-cors-failure");
    assert.equal(await dialog().isVisible(), true);
    assert.equal(await sendButton().isDisabled(), false);
    assert.deepEqual([cloud.state.uploads, cloud.state.imageTasks, await calls("onClose")], [[], [], []]);
  });

  test("a remote source without CORS is read through the shell's HTTP service", async () => {
    const address = `${remote.origin}/bare/small.png`;
    await open({ imageUrl: address, initialPrompt: "整体更亮" });
    await drawBox({ x: 0.1, y: 0.1 }, { x: 0.4, y: 0.4 });
    await sendAndWait();
    assert.ok(app.shellFetches.includes(address), app.shellFetches.join("\n"));
    const [source] = uploadsNamed("source-");
    const { width, height } = await decodeUpload(source.url, []);
    assert.deepEqual([width, height], [300, 200]);
  });

  test("uploads without an address stop the send before any task", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png` });
    await drawBox({ x: 0.1, y: 0.1 }, { x: 0.4, y: 0.4 }, "换掉");
    cloud.script({ path: "/common/file/upload", body: { code: 200, msg: "操作成功", data: {} }, times: 3 });
    await sendButton().click();
    const failure = await eventually("the failure", async () => (await toasts()).find((text) => text.startsWith("改图失败: ")), 10_000);
    assert.match(failure, /^改图失败: (mask |标注图|原图)上传失败$/);
    assert.deepEqual([cloud.state.imageTasks, await calls("onClose")], [[], []]);
  });

  test("a drag that ends on the backdrop clamps to the edge and keeps the editor; press and release on the backdrop close it", async () => {
    await open({ imageUrl: `${local.origin}/files/small.png` });
    const rect = await imageRect();
    await page().mouse.move(rect.x + rect.width * 0.6, rect.y + rect.height * 0.5);
    await page().mouse.down();
    await page().mouse.move(5, rect.y + rect.height * 0.5 + 600, { steps: 10 });
    await page().mouse.move(1275, 795, { steps: 10 });
    await page().mouse.up();
    assert.equal(await boxCount(), 1);
    const drawn = await box(1);
    assert.ok(Math.abs(drawn.x + drawn.w - 1) < 1e-6 && Math.abs(drawn.y + drawn.h - 1) < 1e-6, `clamped to the bottom right: ${JSON.stringify(drawn)}`);
    assert.deepEqual(await calls("onClose"), []);

    // Pressed on the backdrop, released on the panel: still open.
    await page().mouse.move(6, 6);
    await page().mouse.down();
    await page().mouse.move(rect.x + 10, rect.y + 10, { steps: 4 });
    await page().mouse.up();
    assert.deepEqual(await calls("onClose"), []);
    assert.equal(await dialog().isVisible(), true);

    await page().mouse.click(6, 6);
    await eventually("closed", async () => (await calls("onClose")).length === 1);
    assert.equal(await dialog().count(), 0);
  });

  test("the editor's look: toolbar, stage and side panel", async () => {
    await open({ imageUrl: `${local.origin}/files/big.png`, initialPrompt: "保持整体色调" });
    await drawBox({ x: 0.55, y: 0.2 }, { x: 0.95, y: 0.5 }, "把这块换成绿植");
    await drawBox({ x: 0.1, y: 0.55 }, { x: 0.35, y: 0.9 });
    // The second box's editor sits to the right; the first one's, near the right edge, to the left.
    const first = await page().locator('[data-box-editor="1"]').boundingBox();
    const firstBox = await page().locator('[data-mask-box="1"]').boundingBox();
    assert.ok(first.x + first.width <= firstBox.x, "the first editor left of its box");
    const second = await page().locator('[data-box-editor="2"]').boundingBox();
    const secondBox = await page().locator('[data-mask-box="2"]').boundingBox();
    assert.ok(second.x >= secondBox.x + secondBox.width, "the second editor right of its box");
    assert.equal(Math.round(first.width), 240);
    await page().getByRole("button", { name: "清空" }).isEnabled();
    await saveScreenshot(page(), "masked-editor-look");
    await page().getByRole("button", { name: "清空" }).click();
    assert.equal(await boxCount(), 0);
    await page().getByRole("button", { name: "关闭" }).click();
    await eventually("closed", async () => (await calls("onClose")).length === 1);
  });
});
