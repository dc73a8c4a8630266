// The document preview worker as the page's own build makes it (the page's Vite settings, not a
// fixture's): one module script at /static/previewWorker-<hash>.js with its gzip copy, mammoth and
// SheetJS inside it and in no page chunk. In Chromium it turns a docx and a workbook into HTML,
// answers other kinds with the id alone and a broken file with an error, and asks for nothing but
// its own script.
import assert from "node:assert/strict";
import { mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, afterEach, before, describe, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import { tinyDocx } from "../fakes/support/office-files.mjs";
import { CHROMIUM_ARGS, eventually, saveScreenshot, startPageServer } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const webDir = join(repo, "web");
const ENTRY = join(repo, "tests", "browser", "fixtures", "preview-worker", "main.ts");
const requireFromWeb = createRequire(join(webDir, "package.json"));
const { chromium } = requireFromWeb("playwright-core");
const XLSX = requireFromWeb("@e965/xlsx");

const docxBase64 = (paragraphs) => tinyDocx(paragraphs, "base64");

function workbookBase64(sheets) {
  const workbook = XLSX.utils.book_new();
  for (const [name, rows] of Object.entries(sheets)) XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(rows), name);
  return XLSX.write(workbook, { type: "base64", bookType: "xlsx" });
}

const numberedRows = (count) => Array.from({ length: count }, (_, index) => [`第 ${index + 1} 行`, index + 1]);

// The fixture entry built with the page's own Vite settings, beside a host page of its own.
async function buildWithPageSettings(outDir) {
  const { build } = await import(pathToFileURL(join(webDir, "node_modules", "vite", "dist", "node", "index.js")).href);
  await build({
    configFile: join(webDir, "vite.config.ts"),
    logLevel: "warn",
    build: { outDir, emptyOutDir: true, rollupOptions: { input: { main: ENTRY } } },
  });
  const scripts = await readdir(join(outDir, "static", "js"));
  const entry = scripts.find((name) => /^main-[\w-]+\.js$/.test(name));
  assert.ok(entry, `no entry script among ${scripts.join(", ")}`);
  await writeFile(
    join(outDir, "index.html"),
    `<!doctype html><html lang="zh-CN"><head><meta charset="UTF-8" /><title>preview worker</title>` +
      `<script type="module" src="/static/js/${entry}"></script></head><body></body></html>`,
  );
}

describe("the document preview worker of the page build", { timeout: 600_000 }, () => {
  let dist;
  let server;
  let origin;
  const contexts = [];
  const folders = [];
  const tempFolder = async (prefix) => {
    const folder = await mkdtemp(join(tmpdir(), prefix));
    folders.push(folder);
    return folder;
  };

  before(async () => {
    dist = await tempFolder("tolvane-preview-worker-");
    await buildWithPageSettings(dist);
    server = await startPageServer(dist);
    origin = `http://127.0.0.1:${server.address().port}`;
  });

  afterEach(async () => {
    for (const context of contexts.splice(0)) await context.close().catch(() => {});
  });

  after(async () => {
    server?.closeAllConnections();
    await new Promise((done) => (server ? server.close(done) : done()));
    for (const folder of folders) await rm(folder, { recursive: true, force: true });
  });

  async function open() {
    const profile = await tempFolder("tolvane-browser-profile-");
    const context = await chromium.launchPersistentContext(profile, { executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS });
    contexts.push(context);
    // Every request of the page and its worker: the page's own go through, others are refused.
    const requested = [];
    const refused = [];
    await context.route("**/*", (route) => {
      const url = route.request().url();
      if (url.startsWith(`${origin}/`)) {
        requested.push(new URL(url).pathname);
        return route.continue();
      }
      refused.push(url);
      return route.abort();
    });
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${origin}/`);
    return { page, requested, refused };
  }

  async function answersTo(page, requests) {
    for (const request of requests) await page.evaluate((sent) => window.__preview(sent), request);
    return eventually(
      `${requests.length} answers`,
      async () => {
        const { answers, failures } = await page.evaluate(() => ({ answers: window.__answers, failures: window.__failures }));
        assert.deepEqual(failures, []);
        return answers.length >= requests.length && answers;
      },
      30_000,
      100,
    );
  }

  test("ships as one script under static/ with its gzip copy, the office readers in it alone", async () => {
    const files = await readdir(join(dist, "static"));
    const workers = files.filter((name) => /^previewWorker-[\w-]+\.js$/.test(name));
    assert.equal(workers.length, 1, files.join(", "));
    const [worker] = workers;
    assert.ok(files.includes(`${worker}.gz`), files.join(", "));
    const code = await readFile(join(dist, "static", worker), "utf8");
    assert.match(code, /SheetJS Table Export/);
    assert.match(code, /Could not find file in options/);
    assert.doesNotMatch(code, /\bimport\s*\(|importScripts\(/);
    for (const script of await readdir(join(dist, "static", "js"))) {
      const page = await readFile(join(dist, "static", "js", script), "utf8");
      assert.doesNotMatch(page, /SheetJS Table Export/, script);
    }
  });

  test("answers a docx, a workbook, another kind and a broken file in Chromium, asking for nothing else", async () => {
    const { page, requested, refused } = await open();
    const answers = await answersTo(page, [
      { id: 1, type: "docx", base64: await docxBase64(["你好"]) },
      { id: 2, type: "xlsx", base64: workbookBase64({ 销量: numberedRows(1200), 备注: numberedRows(20) }) },
      { id: 3, type: "pdf", base64: "JVBERi0xLjQ=" },
      { id: 4, type: "docx", base64: "" },
    ]);
    const byId = Object.fromEntries(answers.map((answer) => [answer.id, answer]));
    assert.deepEqual(byId[1], { id: 1, html: "<p>你好</p>" });
    assert.equal(byId[2].html.split("仅显示前 500 行（共 1200 行）").length, 2);
    assert.match(byId[2].html, /^<div class="sheet-name">销量<\/div>.*<div class="sheet-truncated">仅显示前 500 行（共 1200 行）<\/div><div class="sheet-name">备注<\/div>/s);
    assert.deepEqual(byId[3], { id: 3 });
    assert.deepEqual(Object.keys(byId[4]).sort(), ["error", "id"]);
    assert.ok(byId[4].error.length > 0);

    assert.deepEqual(refused, []);
    assert.deepEqual(
      requested.map((path) => path.replace(/-[\w-]+\.js$/, ".js")),
      ["/", "/static/js/main.js", "/static/previewWorker.js"],
    );
    await page.evaluate((html) => window.__show(html), byId[2].html);
    await saveScreenshot(page, "preview-worker-sheet");
  });
});
