// Blogger discovery (/research/bloggers) in the built app, signed in, over the data service
// stand-in (18060), the memory service stand-in and the fake cloud: a run with its banner and the
// live strip of found notes, the bloggers and their detail, marking benchmarks, stopping, failures,
// the seeds' one-click batch and deleting a keyword.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const RUNNING = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
const MCP_STOPPED = { running: false, port: 18060, url: "http://localhost:18060/mcp" };
const KEYWORD = "通勤穿搭";

const AUTHORS = [
  ["64a000000000000000000001", "<b>早八</b>小鹿"],
  ["64a000000000000000000002", "通勤姐姐"],
  ["64a000000000000000000003", "穿搭日记"],
  ["64a000000000000000000004", "职场小白"],
];
// Three, three, two and two notes.
const AUTHOR_OF_NOTE = [0, 1, 0, 1, 2, 3, 0, 1, 2, 3];
const searchNotes = (keyword) =>
  AUTHOR_OF_NOTE.map((author, index) => ({
    note_id: `64b0000000000000000000${String(index).padStart(2, "0")}`,
    title: index === 0 ? "<img src=x onerror=alert(1)>一周通勤不重样" : `${keyword}灵感 ${index + 1}`,
    cover_url: `https://sns-img.example/${keyword}-${index}.jpg`,
    like_count: 1000 - index * 50,
    collect_count: 300 - index * 10,
    comment_count: 40 - index,
    content_type: index % 3 === 0 ? "video" : "normal",
    author_id: AUTHORS[author][0],
    author_name: AUTHORS[author][1],
    author_avatar: `https://sns-avatar.example/${AUTHORS[author][0]}.jpg`,
  }));

describe("blogger discovery in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(async () => {
    await harness.reset();
    harness.memory.seed({ global: { profile: { subject: "国货护肤品店铺" }, preferences: {} } });
    await dataService.control.reset({ search_results: { [KEYWORD]: searchNotes(KEYWORD), 早餐: searchNotes("早餐"), 健身: searchNotes("健身") } });
  });
  afterEach(() => app?.close());

  async function open(storage = {}) {
    const { state } = harness.cloud;
    app = await harness.open("/research/bloggers", {
      storage: { "Admin-Token": state.issueToken(state.users[0]), ...storage },
      answers: {
        start_veyra_server: { value: RUNNING },
        get_veyra_status: { value: { ...RUNNING, running: false } },
        get_custom_roles: { value: [] },
        get_mcp_status: { value: MCP_STOPPED },
      },
    });
    return app;
  }

  const page = () => app.page;
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const card = (name) => page().getByRole("article", { name, exact: true });
  const runBanner = () => page().getByTestId("run-banner");
  const liveStrip = () => page().getByTestId("live-notes");
  const requests = async (method, path) => (await dataService.control.requests({ method, path })).filter((row) => row.path === path);
  const memoryBloggers = () => harness.memory.state.snapshot().bloggers;
  const competitors = () => harness.memory.state.snapshot().global.preferences.competitors;

  async function startRun(keyword) {
    await page().getByRole("textbox", { name: "关键词" }).fill(keyword);
    await page().getByRole("textbox", { name: "关键词" }).press("Enter");
  }

  test("a run shows its stages and the streamed notes, then the bloggers; a benchmark is marked and unmarked", async () => {
    dataService.control.switches({ stepMs: 150 });
    await open();
    await page().getByText("还没有对标博主数据").waitFor({ timeout: 15_000 });
    await page().getByText("搜索半年内 · 最多点赞排序 · 取前 10 条 · 博主各拉 30 篇").waitFor();
    await page().getByRole("button", { name: "开始采集 (10 笔记 → 博主)" }).waitFor();
    await saveScreenshot(page(), "bloggers-empty");

    await startRun(KEYWORD);
    await runBanner().getByText("正在搜索笔记").waitFor();
    await page().getByRole("button", { name: "停止采集" }).waitFor();
    await liveStrip().getByText(/^实时采集 · [1-9]\d* 条笔记$/).waitFor();
    await saveScreenshot(page(), "bloggers-searching");

    await runBanner().getByText("正在采集博主笔记").waitFor({ timeout: 10_000 });
    await runBanner().getByText("博主 1/4 · <b>早八</b>小鹿").waitFor();
    await liveStrip().getByText("实时采集 · 10 条笔记").waitFor();
    // Platform text stays text.
    await liveStrip().getByText("<img src=x onerror=alert(1)>一周通勤不重样").waitFor();
    assert.equal(await liveStrip().locator("b, img[src='x']").count(), 0);
    await eventually("a streamed cover loaded", () =>
      liveStrip().locator("img").first().evaluate((img) => img.complete && img.naturalWidth > 0),
    );
    await saveScreenshot(page(), "bloggers-enriching");

    await page().getByText("4 位博主 · 按 match_count 排序").waitFor({ timeout: 20_000 });
    await runBanner().waitFor({ state: "detached" });
    assert.deepEqual(
      await page().getByRole("list", { name: "博主" }).getByRole("article").evaluateAll((cards) => cards.map((item) => item.getAttribute("aria-label"))),
      AUTHORS.map(([, name]) => name),
    );
    await card("<b>早八</b>小鹿").getByText("命中 3").waitFor();
    assert.equal(await page().getByRole("list", { name: "博主" }).locator("b").count(), 0);
    await page().getByText("采集记录 (1)").waitFor();
    await page().getByText("4 博主 · 10 笔记 · 刚刚").waitFor();
    assert.equal((await requests("GET", "/v1/user/profile")).length, 4);
    await saveScreenshot(page(), "bloggers-done");

    // Mark, then unmark: the memory service and the profile's competitor list follow.
    await card("通勤姐姐").getByRole("button", { name: "加入对标" }).click();
    await toast("已加入对标：通勤姐姐").waitFor();
    await card("通勤姐姐").getByRole("button", { name: "点击取消对标" }).waitFor();
    const [marked] = memoryBloggers();
    assert.deepEqual(
      { userId: marked.userId, nickname: marked.nickname, reason: marked.reason, tags: marked.tags, source: marked.source },
      { userId: AUTHORS[1][0], nickname: "通勤姐姐", reason: `对标博主发现 · 关键词"${KEYWORD}"命中 3 次`, tags: [KEYWORD], source: "blogger-analysis" },
    );
    await eventually("competitors written", () => competitors()?.startsWith(`## 对标博主\n### 通勤姐姐（${KEYWORD}）`));
    await saveScreenshot(page(), "bloggers-benchmark-marked");
    await card("通勤姐姐").getByRole("button", { name: "点击取消对标" }).click();
    await card("通勤姐姐").getByRole("button", { name: "加入对标" }).waitFor();
    assert.deepEqual(memoryBloggers(), []);
    await eventually("competitors emptied", () => competitors() === "");

    // A failing memory service keeps the card unmarked and says why.
    await harness.memory.fail({ path: "/api/benchmarks/bloggers", method: "POST", status: 500, body: "disk full", times: 1 });
    await card("穿搭日记").getByRole("button", { name: "加入对标" }).click();
    await toast("加入对标失败：memory-mcp /api/benchmarks/bloggers 500: disk full").waitFor();
    await card("穿搭日记").getByRole("button", { name: "加入对标" }).waitFor();

    // The detail drawer: cached profile, keywords, and the benchmark button.
    await card("职场小白").click();
    const drawer = page().getByTestId("blogger-detail");
    await drawer.getByRole("heading", { name: "职场小白" }).waitFor();
    await drawer.getByText(/^小红书号: \d+$/).waitFor();
    await drawer.getByText(`${KEYWORD} · 2`).waitFor();
    await drawer.getByRole("button", { name: "加入对标" }).waitFor();
    await page().waitForTimeout(400); // the drawer's fade-in
    await saveScreenshot(page(), "bloggers-detail");
    await drawer.getByRole("button", { name: "加入对标" }).click();
    await drawer.getByRole("button", { name: "已对标" }).waitFor();
    assert.equal(await drawer.getByRole("button", { name: "已对标" }).isDisabled(), true);
    await page().keyboard.press("Escape");
    await drawer.waitFor({ state: "detached" });
    await card("职场小白").getByRole("button", { name: "点击取消对标" }).waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("停止采集 ends the run after the blogger being loaded", async () => {
    dataService.control.switches({ stepMs: 150 });
    await open();
    await page().getByText("还没有对标博主数据").waitFor({ timeout: 15_000 });
    await startRun(KEYWORD);
    await runBanner().getByText("博主 1/4 · <b>早八</b>小鹿").waitFor({ timeout: 10_000 });
    await page().getByRole("button", { name: "停止采集" }).click();
    await toast("已发送停止信号,当前博主跑完后停止").waitFor();
    await page().getByText("4 位博主 · 按 match_count 排序").waitFor({ timeout: 10_000 });
    await page().getByRole("button", { name: "开始采集 (10 笔记 → 博主)" }).waitFor();
    assert.equal((await requests("GET", "/v1/user/profile")).length, 1);
    assert.equal((await requests("POST", "/v1/notes/stop")).length, 1);
    assert.deepEqual(app.pageErrors, []);
  });

  test("the seeds' one-click batch runs them in order; a failing keyword stays in view until closed", async () => {
    await open({ tolvane_search_seeds: JSON.stringify(["早餐", "健身"]) });
    await page().getByText("还没有对标博主数据").waitFor({ timeout: 15_000 });
    await page().getByText('⚠️ 采集前请先在小红书页面选好"半年内"时间范围').waitFor();
    await saveScreenshot(page(), "bloggers-seeds");
    dataService.control.addFault({ route: "POST /v1/notes/search-feeds", envelope: { code: 1, message: "boom" }, times: 1 });
    await page().getByRole("button", { name: "一键采集 (串行,约 6-12 分钟)" }).click();

    await page().getByText("采集记录 (1)").waitFor({ timeout: 15_000 });
    await page().getByRole("button", { name: "开始采集 (10 笔记 → 博主)" }).waitFor({ timeout: 15_000 });
    const searched = (await requests("POST", "/v1/notes/search-feeds")).map((row) => row.body.keyword);
    assert.deepEqual(searched, ["早餐", "健身"]);
    const failure = page().getByRole("alert").filter({ hasText: "❌ 搜索失败: boom" });
    await failure.waitFor();
    await saveScreenshot(page(), "bloggers-batch-failure");
    await failure.getByRole("button", { name: "关闭" }).click();
    await failure.waitFor({ state: "detached" });

    // Deleting a keyword asks first.
    await page().getByRole("button", { name: "删除 健身" }).click();
    const question = page().getByRole("dialog", { name: "删除关键词" });
    await question.getByText('删除 "健身" 的全部博主关联?').waitFor();
    await page().waitForTimeout(400); // the dialog's fade-in
    await saveScreenshot(page(), "bloggers-delete-question");
    await question.getByRole("button", { name: "删除" }).click();
    await page().getByText("采集记录 (0)").waitFor();
    await page().getByText("还没有对标博主数据").waitFor();
    assert.equal((await requests("DELETE", `/v1/blogger-keyword-map/${encodeURIComponent("健身")}`)).length, 1);
    assert.deepEqual(app.pageErrors, []);
  });
});
