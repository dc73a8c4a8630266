// The workspace panel in Chromium, built with the page's own preview worker: the test plays the
// native workspace commands over a small folder in memory (answers by path, some delayed), and
// the panel lists it, previews a word document and a workbook through the bundled worker (both
// carry `javascript:` links, which must not survive), keeps the newer file shown when an older
// answer comes late, asks before deleting, drags a picture onto a drop target beside it, and draws
// only the rows of a long folder that lie near the view.
// Nothing but loopback is asked for.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "workspace-panel");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");
const requireFromWeb = createRequire(join(repo, "web", "package.json"));
const JSZip = requireFromWeb("jszip");
const XLSX = requireFromWeb("@e965/xlsx");

const ROOT = "/home/tester/资料库";
const FOLDER = { id: "0b7c6f2e-4a1d-4f3e-9c2b-8d5e6f7a8b9c", path: ROOT, name: "资料库", added_at: "2026-03-04T10:20:30+08:00" };
const HANDLED = [
  "get_workspace_folders",
  "list_directory",
  "read_workspace_file",
  "read_workspace_file_base64",
  "write_workspace_file",
  "delete_workspace_item",
  "pick_folder",
];
const PNG_1PX = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A word document of three paragraphs, the last two links: one to javascript:, one to the web.
async function docxWithLinks() {
  const zip = new JSZip();
  zip.file(
    "[Content_Types].xml",
    '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
  );
  zip.file(
    "_rels/.rels",
    `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${R}/officeDocument" Target="word/document.xml"/></Relationships>`,
  );
  zip.file(
    "word/_rels/document.xml.rels",
    '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      `<Relationship Id="rIdEvil" Type="${R}/hyperlink" Target="javascript:window.__hit='docx'" TargetMode="External"/>` +
      `<Relationship Id="rIdWeb" Type="${R}/hyperlink" Target="https://example.com/guide" TargetMode="External"/></Relationships>`,
  );
  const run = (text) => `<w:r><w:t>${text}</w:t></w:r>`;
  zip.file(
    "word/document.xml",
    `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${W}" xmlns:r="${R}"><w:body>` +
      `<w:p>${run("三月选题复盘：通勤穿搭系列收藏率最高。")}</w:p>` +
      `<w:p><w:hyperlink r:id="rIdEvil">${run("查看原始数据")}</w:hyperlink></w:p>` +
      `<w:p><w:hyperlink r:id="rIdWeb">${run("创作指南")}</w:hyperlink></w:p>` +
      "</w:body></w:document>",
  );
  return zip.generateAsync({ type: "base64" });
}

// A workbook of two sheets: a short one with a javascript: link, and one of 601 rows.
function workbookWithLink() {
  const sales = XLSX.utils.aoa_to_sheet([
    ["月份", "笔记数", "收藏", "链接"],
    ["一月", 12, 860, "详情"],
    ["二月", 15, 1240, ""],
    ["三月", 18, 1905, ""],
  ]);
  sales.D2.l = { Target: "javascript:window.__hit='xlsx'" };
  const long = XLSX.utils.aoa_to_sheet([["序号", "标题"], ...Array.from({ length: 600 }, (_, index) => [index + 1, `笔记 ${index + 1}`])]);
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, sales, "月度数据");
  XLSX.utils.book_append_sheet(book, long, "笔记清单");
  return XLSX.write(book, { type: "base64", bookType: "xlsx" });
}

// The linked folder in memory: a path maps to { dir: true } or { base64 }.
function makeFolder(docx, xlsx) {
  const text = (value) => ({ base64: Buffer.from(value).toString("base64") });
  return new Map([
    [ROOT, { dir: true }],
    [`${ROOT}/素材`, { dir: true }],
    [`${ROOT}/素材/封面.png`, { base64: PNG_1PX }],
    [`${ROOT}/三月复盘.docx`, { base64: docx }],
    [`${ROOT}/数据表.xlsx`, { base64: xlsx }],
    [`${ROOT}/慢文档.docx`, { base64: docx }],
    [`${ROOT}/待办.md`, text("# 待办\n- 写四月选题\n- 整理封面素材\n")],
  ]);
}

function listing(files, dir) {
  const entries = [];
  for (const [path, node] of files) {
    const cut = path.lastIndexOf("/");
    if (path.slice(0, cut) !== dir) continue;
    const size = node.dir ? 4096 : Buffer.from(node.base64, "base64").length;
    entries.push({ name: path.slice(cut + 1), path, is_dir: Boolean(node.dir), size, modified: "2026-03-04 10:20:30" });
  }
  return entries.sort((a, b) => Number(b.is_dir) - Number(a.is_dir) || a.name.localeCompare(b.name));
}

// What the native side would answer, by command and path; `delays` holds paths answered late.
function nativeSide(files, delays) {
  const inside = (path) => path === ROOT || path.startsWith(`${ROOT}/`);
  return (cmd, args) => {
    const path = args.dirPath ?? args.filePath ?? args.itemPath;
    const later = (answer) => ({ ...answer, delayMs: delays.get(path) ?? 0 });
    switch (cmd) {
      case "get_workspace_folders":
        return { value: [FOLDER] };
      case "pick_folder":
        return { value: null };
      case "list_directory":
        if (!files.get(path)?.dir) return { error: `路径不存在或不是目录: ${path}` };
        return later({ value: listing(files, path) });
      case "read_workspace_file":
      case "read_workspace_file_base64": {
        const node = files.get(path);
        if (!node || node.dir) return { error: `文件不存在: ${path}` };
        if (cmd === "read_workspace_file_base64") return later({ value: node.base64 });
        return later({ value: Buffer.from(node.base64, "base64").toString("utf8") || "（空文件）" });
      }
      case "write_workspace_file":
        if (!inside(path)) return { error: "目标路径不在任何工作区内" };
        files.set(path, { base64: Buffer.from(args.content).toString("base64") });
        return { value: null };
      case "delete_workspace_item":
        if (!files.has(path)) return { error: "文件或目录不存在" };
        for (const key of [...files.keys()]) if (key === path || key.startsWith(`${path}/`)) files.delete(key);
        return { value: null };
      default:
        return { error: `Command ${cmd} not found` };
    }
  };
}

describe("the workspace panel", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let docx;
  let xlsx;
  let files;
  let delays;

  beforeEach(async () => {
    docx ??= await docxWithLinks();
    xlsx ??= workbookWithLink();
    files = makeFolder(docx, xlsx);
    delays = new Map();
  });

  async function open() {
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1100, height: 760 });
    const outside = [];
    await context.route("**/*", (route) => {
      const url = new URL(route.request().url());
      if (url.hostname === "127.0.0.1") return route.continue();
      outside.push(url.href);
      return route.abort();
    });
    await context.exposeFunction("__tolvaneStandInCommand", nativeSide(files, delays));
    await context.addInitScript({ content: `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ handled: HANDLED })};` });
    await context.addInitScript({ path: STAND_IN });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await page.goto(fixture.origin);
    await page.getByText("工作区 (1)").waitFor();
    await page.getByRole("button", { name: "资料库" }).click();
    await page.getByText("待办.md").waitFor();
    const row = (name) => page.locator(`[role=treeitem][data-path$="/${name}"]`);
    const pane = page.getByRole("region", { name: "文件预览" });
    return { page, row, pane, outside, pageErrors };
  }

  test("a word document previews through the bundled worker, its javascript: link disarmed", async () => {
    const { page, row, pane, outside, pageErrors } = await open();
    await row("三月复盘.docx").click();
    await pane.getByText("三月选题复盘：通勤穿搭系列收藏率最高。").waitFor({ timeout: 10_000 });
    const links = await pane.locator("a").evaluateAll((anchors) => anchors.map((a) => [a.textContent, a.getAttribute("href")]));
    assert.deepEqual(links, [
      ["查看原始数据", null],
      ["创作指南", "https://example.com/guide"],
    ]);
    await pane.getByText("查看原始数据").click();
    await pane.getByText("创作指南").click();
    assert.equal(await page.evaluate(() => window.__hit), undefined);
    assert.equal(new URL(page.url()).pathname, "/");
    await saveScreenshot(page, "workspace-panel-docx");
    assert.deepEqual(outside, []);
    assert.deepEqual(pageErrors, []);
  });

  test("a workbook previews its sheets, the long one cut at 500 rows, its link disarmed", async () => {
    const { page, row, pane, pageErrors } = await open();
    await row("数据表.xlsx").click();
    await pane.locator(".sheet-name").first().waitFor({ timeout: 10_000 });
    assert.deepEqual(await pane.locator(".sheet-name").allTextContents(), ["月度数据", "笔记清单"]);
    assert.deepEqual(await pane.locator(".sheet-truncated").allTextContents(), ["仅显示前 500 行（共 601 行）"]);
    assert.equal(await pane.locator("table").nth(1).locator("tr").count(), 500);
    const link = pane.getByText("详情");
    assert.equal(await link.evaluate((node) => node.closest("a")?.getAttribute("href") ?? null), null);
    await link.click();
    assert.equal(await page.evaluate(() => window.__hit), undefined);
    const look = await pane.locator(".sheet-truncated").evaluate((node) => getComputedStyle(node).fontSize);
    assert.equal(look, "12px");
    await saveScreenshot(page, "workspace-panel-xlsx");
    assert.deepEqual(pageErrors, []);
  });

  test("a late answer for the file chosen before does not replace the one chosen after", async () => {
    delays.set(`${ROOT}/慢文档.docx`, 800);
    const { page, row, pane } = await open();
    await row("慢文档.docx").click();
    await row("待办.md").click();
    await pane.getByText("- 写四月选题", { exact: false }).waitFor();
    await page.waitForTimeout(1500);
    assert.match(await pane.locator("pre").textContent(), /^# 待办\n- 写四月选题/);
    assert.equal(await pane.locator("[data-preview]").count(), 0);
  });

  test("a folder is deleted only after the danger question, and the tree stays", async () => {
    const { page, row } = await open();
    await row("素材").click();
    await row("封面.png").waitFor();
    await row("素材").hover();
    await row("素材").getByTitle("删除").click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText("确定要删除文件夹“素材”及其中的全部内容吗？此操作无法撤销。").waitFor();
    await saveScreenshot(page, "workspace-panel-delete-question");
    await dialog.getByRole("button", { name: "取消" }).click();
    assert.ok(files.has(`${ROOT}/素材/封面.png`));
    await row("素材").hover();
    await row("素材").getByTitle("删除").click();
    await page.getByRole("dialog").getByRole("button", { name: "删除" }).click();
    await page.getByText("已删除").waitFor();
    await eventually("the folder to leave the tree", async () => (await row("素材").count()) === 0);
    assert.equal(files.has(`${ROOT}/素材/封面.png`), false);
    assert.ok(await row("待办.md").isVisible());
  });

  test("a long folder draws only the rows near the view, keeps its height, a selection and a drag while scrolled", async () => {
    const LONG = `${ROOT}/归档`;
    const names = Array.from({ length: 300 }, (_, index) => `笔记 ${String(index + 1).padStart(3, "0")}.md`);
    files.set(LONG, { dir: true });
    for (const name of names) files.set(`${LONG}/${name}`, { base64: Buffer.from(`# ${name}\n`).toString("base64") });
    const { page, row, pane, pageErrors } = await open();
    await row("归档").click();
    await row("笔记 001.md").waitFor();
    const tree = page.locator(`[data-folder="${ROOT}"] [role=tree]`);
    const box = page.locator(`[data-folder="${ROOT}"]`).locator("xpath=..");
    const drawn = () => page.locator("[role=treeitem]").count();
    // 归档 and 素材, four files, then the 300 notes; 28 px each.
    assert.equal((await tree.boundingBox()).height, (6 + names.length) * 28);
    assert.ok((await drawn()) < 70, `${await drawn()} rows drawn`);
    assert.equal(await row("笔记 300.md").count(), 0);
    assert.deepEqual(await row("笔记 002.md").evaluate((item) => [item.getAttribute("aria-level"), item.getAttribute("aria-posinset"), item.getAttribute("aria-setsize")]), ["2", "2", "300"]);

    await row("笔记 002.md").click();
    await pane.getByText("# 笔记 002.md").waitFor();
    await box.evaluate((node) => (node.scrollTop = node.scrollHeight));
    await row("笔记 300.md").waitFor();
    assert.equal(await row("笔记 002.md").count(), 0);
    assert.ok((await drawn()) < 70);
    assert.equal((await tree.boundingBox()).height, (6 + names.length) * 28);
    await box.evaluate((node) => (node.scrollTop = 0));
    assert.equal(await row("笔记 002.md").getAttribute("aria-selected"), "true");

    // A drag whose row scrolls out of view before the release still ends on the drop target.
    const from = await row("笔记 003.md").boundingBox();
    const target = await page.getByTestId("drop-target").boundingBox();
    await page.mouse.move(from.x + 20, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + 26, from.y + from.height / 2);
    await box.evaluate((node) => (node.scrollTop = node.scrollHeight));
    await row("笔记 300.md").waitFor();
    await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 4 });
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => window.__drops), [
      { path: `${LONG}/笔记 003.md`, name: "笔记 003.md", isImage: false, x: target.x + target.width / 2, y: target.y + target.height / 2 },
    ]);
    await eventually("the released row to leave the drawn rows", async () => (await row("笔记 003.md").count()) === 0);
    assert.deepEqual(pageErrors, []);
  });

  test("a picture dragged from the tree lands on the drop target with the release position", async () => {
    const { page, row } = await open();
    await row("素材").click();
    const source = row("封面.png");
    await source.waitFor();
    await saveScreenshot(page, "workspace-panel-tree");
    const from = await source.boundingBox();
    const target = await page.getByTestId("drop-target").boundingBox();
    await page.mouse.move(from.x + 20, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + 23, from.y + from.height / 2);
    await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 8 });
    await page.mouse.up();
    const drops = await page.evaluate(() => window.__drops);
    assert.deepEqual(drops, [
      { path: `${ROOT}/素材/封面.png`, name: "封面.png", isImage: true, x: target.x + target.width / 2, y: target.y + target.height / 2 },
    ]);
    await page.getByText("已添加 封面.png").waitFor();
    // The release ended the drag: no preview was opened by it.
    assert.equal(await page.getByRole("region", { name: "文件预览" }).count(), 0);
  });
});
