// The large-image interceptor in Chromium, where file lists, canvases and workers are real: a file
// input under it gets a compressed copy of a 6 MB photo (made by the compression worker from the
// script the page ships, nothing from outside) and refuses a 12 MB one with an alert.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { NOISY_PHOTO_BLOB } from "../fakes/noisy-photo.mjs";
import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "large-image");
const MB = 1024 * 1024;

// The photo's bytes, made in the page.
async function noisyJpeg(page) {
  const base64 = await page.evaluate(`(async () => {
    const bytes = new Uint8Array(await (await ${NOISY_PHOTO_BLOB}).arrayBuffer());
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return btoa(text);
  })()`);
  return Buffer.from(base64, "base64");
}

describe("the large-image interceptor in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let app;

  async function open() {
    const { context, page } = await fixture.launch();
    // Every request of the page and its workers: the page's own go through, others are refused.
    const requested = [];
    const refused = [];
    await context.route("**/*", (route) => {
      const url = route.request().url();
      if (url.startsWith(`${fixture.origin}/`)) {
        requested.push(url);
        return route.continue();
      }
      refused.push(url);
      return route.abort();
    });
    const dialogs = [];
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.message());
      void dialog.accept();
    });
    await page.goto(`${fixture.origin}/`);
    app = { page, requested, refused, dialogs };
    return app;
  }

  const seen = () => app.page.evaluate(() => window.__seen);
  const chosenCount = () => app.page.locator("input[type=file]").evaluate((input) => input.files.length);

  test("a 6 MB photo reaches the page's handler once, compressed in the worker", async () => {
    await open();
    const photo = await noisyJpeg(app.page);
    assert.ok(photo.length > 5 * MB && photo.length < 10 * MB, `the photo has ${photo.length} bytes`);
    await app.page.locator("input[type=file]").setInputFiles({ name: "photo.jpg", mimeType: "image/jpeg", buffer: photo });

    const [files] = await eventually("the handler's call", async () => {
      const calls = await seen();
      return calls.length > 0 && calls;
    }, 60_000, 100);
    assert.equal(files.length, 1);
    assert.equal(files[0].name, "photo.jpg");
    assert.equal(files[0].type, "image/jpeg");
    assert.ok(files[0].size <= 2 * MB, `the compressed copy has ${files[0].size} bytes`);
    await new Promise((done) => setTimeout(done, 300));
    assert.equal((await seen()).length, 1);
    assert.ok(app.requested.some((url) => /\/assets\/browser-image-compression-[^/]*\.js$/.test(url)), app.requested.join("\n"));
    assert.deepEqual(app.refused, []);
  });

  test("a 12 MB image is refused with an alert and the input is emptied", async () => {
    await open();
    const image = Buffer.alloc(12 * MB);
    await app.page.locator("input[type=file]").setInputFiles({ name: "x.png", mimeType: "image/png", buffer: image });
    await eventually("the alert", () => app.dialogs.length > 0);
    assert.deepEqual(app.dialogs, ['图片 "x.png" 太大 (12.0MB)，最大允许 10MB']);
    assert.equal(await chosenCount(), 0);
    assert.deepEqual(await seen(), []);
  });
});
