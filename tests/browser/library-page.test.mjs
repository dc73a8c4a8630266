// The content library (/ops/library) in the built app, signed in, over the data service stand-in
// (18060), the agent server stand-in, the memory service stand-in and the fake cloud: the one
// library read, the filters, searching and collecting with live rows, adding by link, enriching
// and deleting, one note handed to an agent, and the selection sunk into a draft for analysis.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const DAY = 24 * 60 * 60 * 1000;
const ago = (ms) => new Date(Date.now() - ms).toISOString();
const id = (n) => `64b0000000000000000000${String(n).padStart(2, "0")}`;

const libraryNote = (n, fields) => ({
  note_id: id(n),
  xsec_token: `t${n}`,
  title: `笔记 ${n}`,
  description: "正文",
  tags: "穿搭,通勤",
  like_count: 100 * n,
  collect_count: 10 * n,
  comment_count: n,
  author_name: `博主${n % 3}`,
  author_id: `5f00000000000000000000a${n % 3}`,
  published_at: ago(n * DAY),
  crawled_at: ago(n * 60_000),
  is_enriched: 1,
  ...fields,
});

const NOTES = [
  libraryNote(1, { title: "<img src=x onerror=alert(1)>露营清单", tags: "露营,<b>装备</b>", content_type: "video", author_name: "<b>小鹿</b>" }),
  libraryNote(2, { description: "", title: "正文未抓取的一篇" }),
  ...Array.from({ length: 10 }, (_, i) => libraryNote(i + 3)),
  libraryNote(40, { title: "两个月前的一篇", published_at: ago(60 * DAY) }),
  { ...libraryNote(41), is_enriched: 0, title: "未补全的不进爆款库" },
];

const LIBRARY_READ = "/v1/cached/trending?page=1&page_size=2000&include_images=false&enriched_only=true";

describe("the library page in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { data: { notes: NOTES } });
  });
  afterEach(() => app?.close());

  async function open() {
    app = await openSignedIn(harness, "/ops/library");
    await page().getByRole("heading", { name: "爆款库" }).waitFor({ timeout: 20_000 });
    return app;
  }

  const page = () => app.page;
  const table = () => page().getByRole("table", { name: "爆款笔记" });
  const row = (name) => table().getByRole("row", { name, exact: true });
  const titles = () => table().locator("tbody tr[aria-selected]").evaluateAll((rows) => rows.map((item) => item.getAttribute("aria-label")));
  const liveRows = () => table().locator("tbody tr[data-live]").evaluateAll((rows) => rows.map((item) => `${item.dataset.live}:${item.getAttribute("aria-label")}`));
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const libraryReads = async () => (await dataService.control.requests({ method: "GET", path: "/v1/cached/trending" })).filter((request) => request.path === "/v1/cached/trending");
  const shot = async (name) => {
    await saveScreenshot(page(), name);
  };
  // The page's clock stands still from here on, moving only as far as a case moves it.
  const holdTheClock = async () => {
    await page().clock.install();
    await page().clock.pauseAt(Date.now() + 1000);
  };
  const confirm = async (title, button) => page().getByRole("dialog", { name: title }).getByRole("button", { name: button, exact: true }).click();

  test("reads the library once, filters, sorts, pages and keeps platform text as text", async () => {
    await open();
    await row("笔记 12").waitFor();
    const [first] = await libraryReads();
    assert.equal(`${first.method} ${first.url}`, `GET ${LIBRARY_READ}`);
    assert.equal((await libraryReads()).length, 1);

    await page().getByLabel("笔记数").getByText("12 / 13").waitFor();
    assert.deepEqual(await titles(), ["笔记 12", "笔记 11", "笔记 10", "笔记 9", "笔记 8", "笔记 7", "笔记 6", "笔记 5", "笔记 4", "笔记 3"]);
    assert.equal(await page().getByLabel("页码").innerText(), "1 / 2");
    await page().getByRole("button", { name: "下一页" }).click();
    assert.deepEqual(await titles(), ["正文未抓取的一篇", "<img src=x onerror=alert(1)>露营清单"]);
    // Text of the platform stays text; the note without a body carries the warning.
    assert.equal(await table().locator("img[src='x'], b").count(), 0);
    await row("<img src=x onerror=alert(1)>露营清单").getByText("<b>装备</b>").waitFor();
    await row("正文未抓取的一篇").getByLabel("待补全").waitFor();
    assert.equal(await row("<img src=x onerror=alert(1)>露营清单").getByLabel("待补全").isVisible(), false);

    // A change of the sort goes back to page 1.
    await page().getByRole("button", { name: "最新发布" }).click();
    assert.equal(await page().getByLabel("页码").innerText(), "1 / 2");
    assert.deepEqual((await titles()).slice(0, 3), ["<img src=x onerror=alert(1)>露营清单", "正文未抓取的一篇", "笔记 3"]);
    await page().getByRole("button", { name: "视频", exact: true }).click();
    assert.deepEqual(await titles(), ["<img src=x onerror=alert(1)>露营清单"]);
    await page().getByRole("button", { name: "全部", exact: true }).click();
    await page().getByRole("button", { name: "all", exact: true }).click();
    await page().getByLabel("笔记数").getByText("13 / 13").waitFor();

    // The author cell filters to that author alone.
    await row("笔记 3").getByRole("button", { name: "博主0" }).click();
    assert.deepEqual(await titles(), ["笔记 3", "笔记 6", "笔记 9", "笔记 12"]);
    const authors = page().getByRole("region", { name: "博主筛选" });
    await authors.getByRole("button", { name: "清空 (1)" }).waitFor();
    assert.equal(await authors.getByRole("button", { name: /^博主0/ }).getAttribute("aria-pressed"), "true");
    await shot("library-filled");
    assert.deepEqual(app.pageErrors, []);
  });

  test("the header box selects and clears the rows of the page shown, not every filtered note", async () => {
    await open();
    await row("笔记 12").waitFor();
    const all = () => table().getByRole("checkbox", { name: "全选本页" });
    const bar = page().getByRole("region", { name: "已选笔记" });

    await all().check();
    await bar.getByRole("button", { name: "批量删除 (10)" }).waitFor();
    await page().getByRole("button", { name: "下一页" }).click();
    await row("正文未抓取的一篇").waitFor();
    assert.equal(await all().isChecked(), false);
    assert.equal(await row("正文未抓取的一篇").getByRole("checkbox").isChecked(), false);

    await all().check();
    await bar.getByRole("button", { name: "批量删除 (12)" }).waitFor();
    await all().uncheck();
    await bar.getByRole("button", { name: "批量删除 (10)" }).waitFor();
    await page().getByRole("button", { name: "上一页" }).click();
    await row("笔记 12").waitFor();
    assert.equal(await all().isChecked(), true);
    await all().uncheck();
    assert.equal(await bar.count(), 0);
    assert.deepEqual(app.pageErrors, []);
  });

  test("a chosen note stays chosen, and only it, as the rows change under a new sort, range, type or page", async () => {
    await open();
    await row("笔记 12").waitFor();
    const chosen = ["笔记 12", "笔记 11"];
    for (const title of chosen) await row(title).getByRole("checkbox").check();
    const bar = page().getByRole("region", { name: "已选笔记" });
    const marks = () => table().locator("tbody tr[aria-label]").evaluateAll((rows) => rows.map((item) => [item.getAttribute("aria-label"), item.querySelector("input").checked]));

    for (const { name, exact } of [
      { name: "最新发布" },
      { name: "收藏最多" },
      { name: "视频", exact: true },
      { name: "全部", exact: true },
      { name: "all", exact: true },
      { name: "下一页" },
      { name: "点赞最多" },
    ]) {
      await page().getByRole("button", { name, exact }).click();
      await bar.getByRole("button", { name: "批量删除 (2)" }).waitFor();
      const rows = await marks();
      for (const [title, checked] of rows) assert.equal(checked, chosen.includes(title), `${title} after ${name}`);
    }
    assert.deepEqual(app.pageErrors, []);
  });

  test("an empty library offers to collect, and a failed read offers to try again", async () => {
    await dataService.control.reset({ notes: [] });
    dataService.control.addFault({ route: "GET /v1/cached/trending", status: 400, times: 1 });
    await open();
    await page().getByText("content_library 读取失败 · 检查 MCP 服务").waitFor();
    await page().getByRole("button", { name: "重试" }).click();
    await page().getByText("§ Awaiting harvest").waitFor();
    await page().getByRole("button", { name: "搜索采集 →" }).click();
    assert.equal(await page().getByRole("tab", { name: "搜索采集" }).getAttribute("aria-selected"), "true");
    await page().getByText("按关键词从小红书搜索并采集笔记详情,结果自动存入爆款库。").waitFor();
    await shot("library-empty");
  });

  test("search and collect fills the live rows from its own batch only, and 停止 stops it", async () => {
    await dataService.control.reset({ notes: [] });
    // The collection itself runs slowly, so that it is still running while the rows are looked at.
    dataService.control.switches({ stepMs: 2000 });
    const collected = (n) => ({ type: "note_collected", keyword: "露营", noteTotal: 3, noteIndex: n, note: { note_id: `live${n}`, title: `现采笔记 ${n}`, cover_url: "", likes: n, collects: 0, comments: 0, content_type: "normal", author_name: "露营派" } });
    dataService.control.addScript({
      route: "POST /v1/notes/search-collect",
      stream: "collect-progress",
      intervalMs: 60,
      events: [
        { type: "batch_start", keyword: "露营", noteTotal: 3 },
        { type: "batch_start", keyword: "profile:5f0000000000000000000099", noteTotal: 6 },
        { type: "note_collected", keyword: "profile:5f0000000000000000000099", noteTotal: 6, noteIndex: 1, note: { note_id: "other", title: "别的博主的笔记", likes: 1 } },
        { type: "note_collecting", keyword: "露营", noteTotal: 3, noteIndex: 1 },
        collected(1),
        collected(2),
        collected(3),
        collected(4),
        collected(5),
        { type: "note_collected", keyword: "露营装备", noteTotal: 9, noteIndex: 6, note: { note_id: "another", title: "另一个搜索的笔记", likes: 1 } },
      ],
    });
    await open();
    await page().getByRole("tab", { name: "搜索采集" }).click();
    await page().getByLabel("关键词").fill("露营");
    await page().getByRole("button", { name: "开始采集" }).click();
    const progress = page().getByRole("region", { name: "采集进度" });
    await progress.getByText("最新：现采笔记 5").waitFor();
    await page().waitForTimeout(300);
    assert.deepEqual(await liveRows(), ["collected:现采笔记 1", "collected:现采笔记 2", "collected:现采笔记 3", "collected:现采笔记 4", "collected:现采笔记 5"]);
    assert.equal(await table().getByText("刚采集").count(), 5);
    assert.equal(await progress.getByRole("progressbar").getAttribute("aria-valuenow"), "100");
    const [request] = await dataService.control.requests({ method: "POST", path: "/v1/notes/search-collect" });
    assert.deepEqual(request.body, { keyword: "露营", sort: "最多点赞", timeRange: "半年内", count: 20, maxComments: 10 });
    await shot("library-collecting");

    await progress.getByRole("button", { name: "停止" }).click();
    await eventually("the stop asked for", async () => (await dataService.control.requests({ method: "POST", path: "/v1/notes/stop" })).length === 1);
    await toast('"露营" 采集完成').waitFor({ timeout: 10_000 });
    await eventually("the live rows gone", async () => (await liveRows()).length === 0);
    assert.equal(await page().getByRole("region", { name: "采集进度" }).count(), 0);
    assert.deepEqual(app.pageErrors, []);
  });

  test("a note added by link that never joins is looked for ten times, 3 s apart, then no more", async () => {
    dataService.control.switches({ addByUrlJoinMs: -1 });
    await open();
    await row("笔记 12").waitFor();
    await holdTheClock();
    await page().getByRole("button", { name: "链接添加" }).click();
    const dialog = page().getByRole("dialog", { name: "通过链接添加笔记" });
    await dialog.getByLabel("笔记链接").fill("https://evil.com/xiaohongshu.com/explore/64b00000000000000000ffff");
    await dialog.getByRole("button", { name: "添加", exact: true }).click();
    await dialog.getByText("请输入有效的小红书链接").waitFor();
    await dialog.getByLabel("笔记链接").fill("快看这篇 https://www.xiaohongshu.com/explore/64b00000000000000000ffff?xsec_token=t ，复制打开");
    await dialog.getByRole("button", { name: "添加", exact: true }).click();
    await dialog.waitFor({ state: "detached" });
    const [added] = await dataService.control.requests({ method: "POST", path: "/v1/cached/trending/add-by-url" });
    assert.deepEqual(added.body, { url: "https://www.xiaohongshu.com/explore/64b00000000000000000ffff?xsec_token=t", category: "", maxComments: 10 });

    for (let reads = 2; reads <= 11; ++reads) {
      await page().clock.fastForward(2900);
      await page().waitForTimeout(100);
      assert.equal((await libraryReads()).length, reads - 1, `no early read before poll ${reads - 1}`);
      await page().clock.fastForward(100);
      await eventually(`poll ${reads - 1}`, async () => (await libraryReads()).length === reads);
      await page().waitForTimeout(150);
    }
    await page().clock.fastForward(15_000);
    await page().waitForTimeout(500);
    assert.equal((await libraryReads()).length, 11);
    assert.deepEqual(app.pageErrors, []);
  });

  test("补全 reloads at 1 s and 4 s; a refused delete keeps its row; a batch delete keeps the one that failed", async () => {
    await open();
    await row("笔记 12").waitFor();
    await holdTheClock();
    await row("笔记 12").getByRole("button", { name: "补全" }).click();
    await eventually("the enrich asked for", async () => (await dataService.control.requests({ method: "POST", path: "/v1/cached/trending/enrich" })).length === 1);
    const [enrich] = await dataService.control.requests({ method: "POST", path: "/v1/cached/trending/enrich" });
    assert.deepEqual(enrich.body, { note_ids: [id(12)], visible: true });
    await page().waitForTimeout(200);
    await page().clock.fastForward(999);
    await page().waitForTimeout(200);
    assert.equal((await libraryReads()).length, 1);
    await page().clock.fastForward(1);
    await eventually("the reload at 1 s", async () => (await libraryReads()).length === 2);
    await page().clock.fastForward(2999);
    await page().waitForTimeout(200);
    assert.equal((await libraryReads()).length, 2);
    await page().clock.fastForward(1);
    await eventually("the reload at 4 s", async () => (await libraryReads()).length === 3);
    await eventually("the row unmarked", () => row("笔记 12").getByRole("button", { name: "补全" }).isEnabled());

    dataService.control.addFault({ route: "DELETE /v1/cached/trending/:id", envelope: { success: false, message: "数据库忙" }, times: 1 });
    await row("笔记 12").getByRole("button", { name: "从爆款库移除" }).click();
    await page().getByRole("dialog", { name: "从爆款库移除" }).getByText("从爆款库移除《笔记 12》？").waitFor();
    await confirm("从爆款库移除", "移除");
    await toast("删除失败").waitFor();
    await row("笔记 12").waitFor();
    assert.ok(dataService.control.state().notes[id(12)]);

    for (const name of ["笔记 12", "笔记 11", "笔记 10"]) await row(name).getByRole("checkbox").check();
    const bar = page().getByRole("region", { name: "已选笔记" });
    await bar.getByRole("listitem").filter({ hasText: "#穿搭" }).waitFor();
    assert.equal(await bar.getByRole("listitem").first().getAttribute("data-count"), "3");
    dataService.control.addFault({ route: `DELETE /v1/cached/trending/${id(11)}`, envelope: { success: false, message: "数据库忙" } });
    await bar.getByRole("button", { name: "批量删除 (3)" }).click();
    await confirm("批量删除", "删除");
    await toast("已删除 2 条").waitFor();
    await bar.getByRole("button", { name: "批量删除 (1)" }).waitFor();
    assert.deepEqual((await titles()).slice(0, 2), ["笔记 11", "笔记 9"]);
    assert.equal(await row("笔记 11").getByRole("checkbox").isChecked(), true);
    assert.deepEqual(Object.keys(dataService.control.state().notes).filter((key) => [id(10), id(11), id(12)].includes(key)), [id(11)]);
    assert.deepEqual(app.pageErrors, []);
  });

  test("一键拆解 hands the note to the chosen agent in a new session and opens the chat with it", async () => {
    await open();
    await row("笔记 12").getByRole("button", { name: "一键拆解" }).click({ timeout: 20_000 });
    await page().getByRole("dialog", { name: "选择智能体" }).getByRole("button", { name: /文案写手/ }).click();
    const create = await eventually("the session asked for", () => agent.control.frames({ direction: "in" }).find((entry) => entry.frame?.type === "image_create_request"), 10_000);
    assert.equal(create.frame.data.config.description, "与文案写手协作中");
    assert.match(create.frame.data.config.name, /^2_\d+$/);
    assert.equal(create.frame.data.config.roleId, "2");
    await eventually("the chat", () => app.pathname() === "/create/chat", 10_000);
    await page().getByText("笔记 12").first().waitFor({ timeout: 10_000 });
    assert.ok((await dataService.control.requests({ method: "GET", path: `/v1/note/${id(12)}/images` })).length >= 1);
  });

  test("the analyse button sinks the selection and asks the workbench's AI; a single note then opens the plain dialog", async () => {
    await open();
    for (const name of ["笔记 12", "笔记 11"]) await row(name).getByRole("checkbox").check({ timeout: 20_000 });
    const bar = page().getByRole("region", { name: "已选笔记" });
    await bar.getByRole("button", { name: "对标分析" }).click();
    const dialog = page().getByRole("dialog", { name: "选个草稿做对标分析" });
    await dialog.getByText("来源 · 爆款批量 · 2 篇").waitFor();
    await dialog.getByRole("button", { name: "沉淀并开始分析" }).click();
    await toast("已新建草稿 · 2 篇对标已加入, AI 分析中").waitFor();
    await eventually("the chat", () => app.pathname() === "/create/chat", 10_000);
    // The workbench holds the request on the draft until an agent is chosen for it.
    await page().getByRole("button", { name: "选择角色开始协作" }).click({ timeout: 15_000 });
    await page().getByRole("dialog", { name: "角色菜单" }).getByRole("button", { name: /文案写手/ }).click();
    const sent = await eventually(
      "the analysis request sent",
      () => agent.control.frames({ direction: "in" }).find((entry) => JSON.stringify(entry.frame ?? {}).includes("analyze-batch-from-library")),
      20_000,
    );
    const text = JSON.stringify(sent.frame);
    assert.ok(text.includes("<!--ACTION:analyze-batch-from-library|bloggers=2|notes=2-->"), text);
    assert.ok(text.includes("帮我分析这篇笔记沉淀的 2 位对标博主 + 2 篇对标笔记"), text);

    await page().goBack();
    await row("笔记 12").getByRole("button", { name: "加入草稿研究区" }).click({ timeout: 20_000 });
    const plain = page().getByRole("dialog", { name: "沉淀到草稿研究区" });
    await plain.getByText("来源 · 爆款 · 笔记 12").waitFor();
    await plain.getByRole("button", { name: "沉淀到草稿" }).waitFor();
    assert.equal(await page().getByRole("dialog", { name: "选个草稿做对标分析" }).count(), 0);
    assert.deepEqual(app.pageErrors, []);
  });
});
