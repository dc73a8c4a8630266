// Keyword research (/research/keywords) in the built app, signed in, over the data service stand-in
// (18060), the memory service stand-in and the fake cloud: the live log panel fed by scripted log
// lines, the analysis revealed as cards and as text, a report in a non-standard format, sinking
// the topics of a merged analysis, syncing the profile, and the seeds onboarding leaves.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { keywordAnalysisOf } from "../fakes/cloud-backend.mjs";
import { useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const RUNNING = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
const MCP_STOPPED = { running: false, port: 18060, url: "http://localhost:18060/mcp" };
const ANALYZE = "/agent/keywordAnalysis/analyze";
const HOSTILE = "<img src=x onerror=alert(1)>露营";

const row = (root, suggestion, position, extra = {}) => ({
  suggestion,
  parent_keyword: root,
  root_keyword: root,
  position,
  level: 1,
  collect_mode: "full",
  collected_at: "2026-03-01T08:00:00.000Z",
  ...extra,
});

const REPORT = keywordAnalysisOf({ keyword: "露营", suggestions: ["露营装备推荐", "露营攻略新手", "露营怎么选"].map((text) => ({ text })) });

describe("keyword research in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(async () => {
    await harness.reset();
    harness.memory.seed({ global: { profile: { subject: "露营装备店", audience: "原有的人群描述：城市白领" }, preferences: { keywords: "露营\n徒步" } } });
    // An empty store, not the stand-in's start fixture.
    await dataService.control.reset({});
  });
  afterEach(() => app?.close());

  async function open(storage = {}, path = "/research/keywords") {
    const { state } = harness.cloud;
    app = await harness.open(path, {
      storage: { "Admin-Token": state.issueToken(state.users[0]), ...storage },
      answers: {
        start_veyra_server: { value: RUNNING },
        get_veyra_status: { value: { ...RUNNING, running: false } },
        get_custom_roles: { value: [] },
        get_mcp_status: { value: MCP_STOPPED },
      },
    });
    await app.page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.origin });
    return app;
  }

  const page = () => app.page;
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const panel = () => page().getByTestId("collect-log-panel");
  const requests = async (method, path) => (await dataService.control.requests({ method, path })).filter((entry) => entry.path === path);
  const analyzeCalls = () => harness.cloud.requests.filter((request) => request.path === ANALYZE);
  const logLine = (data) => dataService.control.stream("suggestion-logs", { data });
  const report = () => page().getByRole("region", { name: "需求分析报告" });

  test("a collection streams its log into the panel, then the report is revealed as cards and read as text", async () => {
    // The collection's answer waits while the test plays the service's log.
    dataService.control.addFault({ route: "POST /v1/suggestions/collect-full", headerDelayMs: 5000, times: 1 });
    harness.cloud.script({ path: ANALYZE, delayMs: 1500, body: { code: 200, success: true, data: REPORT } });
    await open();
    const input = page().getByRole("textbox", { name: "关键词" });
    await input.waitFor({ timeout: 15_000 });
    await page().getByRole("combobox", { name: "递归深度" }).waitFor();
    await saveScreenshot(page(), "keywords-empty");

    await input.fill("露营");
    await input.press("Enter");
    await panel().getByText("正在挖掘「露营」的用户需求").waitFor();
    await page().getByRole("button", { name: "停止采集" }).waitFor();
    await eventually("the log stream open", () => dataService.control.streams()["suggestion-logs"] === 1);
    await panel().getByTestId("collect-log-stage").getByText("准备中").waitFor();

    logLine({ text: "Phase 1 字母汤扩展「露营」…" });
    logLine({ text: "第 1 层", data: { words: ["露营装备", "露营攻略", HOSTILE, "露营装备"], new: 3, total: 3, highFreqTop10: [] } });
    await panel().getByTestId("collect-log-stage").getByText("正在广度扫描").waitFor();
    logLine({ text: "Phase 2 多层递归挖掘，共 3 层…" });
    logLine({
      text: "第 2 层",
      data: { words: ["露营攻略", "露营帐篷", "露营灯", "露营椅", "露营车"], new: 4, total: 7, highFreqTop10: [["露营装备", 2], ["露营攻略", 2]] },
    });
    await panel().getByTestId("collect-log-stage").getByText("正在深度挖掘").waitFor();
    await eventually("the counter at 7", async () => (await panel().getByTestId("collect-log-total").textContent()) === "7");
    assert.equal(await panel().getByTestId("collect-log-total").getAttribute("data-total"), "7");
    assert.deepEqual(await panel().getByTestId("collect-log-ticker").getByRole("listitem").allTextContents(), [
      "露营帐篷",
      "露营灯",
      "露营椅",
      "露营装备",
      "露营攻略",
      HOSTILE,
    ]);
    assert.equal(await panel().locator("img").count(), 0);
    assert.equal(await panel().getByTestId("collect-log-new-per-step").textContent(), "3.5");
    assert.equal(await panel().getByTestId("collect-log-duplicate-rate").textContent(), "20%");
    assert.deepEqual(await panel().getByTestId("collect-log-high-freq").getByRole("listitem").allTextContents(), ["1露营装备2", "2露营攻略2"]);
    await panel().getByText("预计采集 5-10 分钟，你可以先忙别的").waitFor();
    await saveScreenshot(page(), "keywords-collecting");

    // The service finishes by itself; the analysis runs, then its sections appear one by one.
    await page().getByText("AI 正在分析「露营」").waitFor({ timeout: 20_000 });
    await page().getByText(/^基于 \d+ 个需求词生成 JTBD 需求洞察报告\.\.\.$/).waitFor();
    await saveScreenshot(page(), "keywords-analyzing");
    await report().getByRole("region", { name: "JTBD 任务族分析" }).waitFor({ timeout: 10_000 });
    assert.equal(await report().getByRole("region", { name: "策略总结" }).count(), 0);
    await saveScreenshot(page(), "keywords-report-streaming");
    await report().getByRole("region", { name: "策略总结" }).waitFor({ timeout: 10_000 });
    await page().getByRole("status").filter({ hasText: "报告生成完成" }).waitFor();
    assert.deepEqual(await report().getByRole("region").evaluateAll((sections) => sections.map((section) => section.getAttribute("aria-label"))), [
      "JTBD 任务族分析",
      "需求分类",
      "人群画像",
      "商业方向",
      "趋势信号",
      "风险预警",
      "选题建议",
      "策略总结",
    ]);
    const [call] = analyzeCalls();
    assert.equal(call.body.keyword, "露营");
    assert.equal(call.body.merchantContext, "露营装备店\n\n目标方向：原有的人群描述：城市白领");
    assert.equal(await page().evaluate(() => localStorage.getItem("tolvane_has_data")), "true");
    await saveScreenshot(page(), "keywords-report-cards");
    const next = page().getByRole("navigation", { name: "下一步" });
    await next.getByRole("button", { name: "或直接查看赛道报告" }).waitFor();

    // Blogger discovery for the same keyword ran in the background.
    assert.ok((await requests("POST", "/v1/notes/search-feeds")).some((request) => request.body.keyword === "露营"));

    await page().getByRole("button", { name: "纯享版" }).click();
    const text = page().getByTestId("report-text");
    for (const heading of ["一、高频热词", "二、JTBD 任务族", "三、需求分类", "四、人群画像", "五、商业方向", "六、趋势信号", "七、选题建议", "八、风险预警", "九、策略总结"]) {
      await text.getByRole("heading", { name: heading }).waitFor();
    }
    await text.getByRole("button", { name: "复制全文" }).click();
    await toast("已复制全文到剪贴板").waitFor();
    assert.match(await page().evaluate(() => navigator.clipboard.readText()), /^一、高频热词\n露营装备推荐\(高\)/);
    await saveScreenshot(page(), "keywords-report-text");

    const words = page().getByRole("region", { name: "全部需求词" });
    await words.getByRole("button", { name: "展开" }).click();
    const count = await words.getByRole("list", { name: "需求词" }).getByRole("listitem").count();
    assert.ok(count > 0);
    await words.getByRole("button", { name: "复制全部" }).click();
    await toast(`已复制 ${count} 个词到剪贴板`).waitFor();
    assert.equal((await page().evaluate(() => navigator.clipboard.readText())).split("\n").length, count);
    await next.scrollIntoViewIfNeeded();
    await saveScreenshot(page(), "keywords-done-next-step");
    assert.deepEqual(app.pageErrors, []);
  });

  test("a report the AI did not give as JSON says so and shows its raw text", async () => {
    await dataService.control.reset({ suggestions: [row("露营", "露营装备", 0), row("露营", "露营攻略", 1)] });
    await open();
    await page().getByRole("heading", { name: "露营", level: 1 }).waitFor({ timeout: 15_000 });
    harness.cloud.script({ path: ANALYZE, body: { code: 200, success: true, data: { _parseError: true, strategy: "模型原文：先做<b>清单</b>引流，再做咨询转化。" } } });
    await page().getByRole("button", { name: "生成 JTBD 分析报告" }).click();
    await page().getByRole("alert").filter({ hasText: "AI 返回了非标准格式" }).waitFor({ timeout: 10_000 });
    await report().getByRole("region", { name: "策略总结" }).waitFor();
    await saveScreenshot(page(), "keywords-parse-error-cards");
    await page().getByRole("button", { name: "切换纯享版" }).click();
    const text = page().getByTestId("report-text");
    await text.getByText("AI 输出了非标准格式，以下为原始分析内容").waitFor();
    await text.getByText("模型原文：先做<b>清单</b>引流，再做咨询转化。").waitFor();
    assert.equal(await text.locator("b").count(), 0);
    assert.equal(await text.getByRole("heading", { name: "一、高频热词" }).count(), 0);
    await saveScreenshot(page(), "keywords-parse-error-text");
    assert.deepEqual(app.pageErrors, []);
  });

  test("沉淀选题 on the merged report a + b + c loads it by that label and stores the checked topics", async () => {
    const merged = {
      titleIdeas: [
        { priority: "S", title: "三地露营路线对比", targetAudience: "周末党" },
        { priority: "A", title: "<i>新手</i>露营清单", targetAudience: "新手" },
      ],
      taskClusters: [{ name: "选地", scores: { total: 18 } }],
      strategy: "三地联动",
    };
    await dataService.control.reset({
      suggestions: [row("a", "a1", 0), row("b", "b1", 0, { collected_at: "2026-03-02T08:00:00.000Z" }), row("c", "c1", 0)],
      keyword_analyses: [{ parent_keyword: "a + b + c", analysis: merged, created_at: "2026-03-03T08:00:00.000Z" }],
    });
    await open();
    const records = page().getByRole("list", { name: "报告记录" });
    await records.getByRole("button", { name: /^a \+ b \+ c/ }).click({ timeout: 15_000 });
    await page().getByRole("heading", { name: "a + b + c", level: 1 }).waitFor();
    await report().getByRole("button", { name: "沉淀选题" }).click();
    const dialog = page().getByRole("dialog", { name: "沉淀选题到选题中心" });
    await dialog.getByText("来自 下拉词分析 · a + b + c · 共 2 条候选 · S 级 1 条").waitFor();
    const latest = await requests("GET", "/v1/keyword/analysis/latest");
    assert.ok(latest.some((request) => request.url.endsWith("?keyword=a%20%2B%20b%20%2B%20c")), latest.map((request) => request.url).join(", "));
    await dialog.getByRole("button", { name: "全选" }).click();
    await saveScreenshot(page(), "keywords-topic-sink");
    await dialog.getByRole("button", { name: "沉淀 2 条" }).click();
    await toast("沉淀完成 · 2 条").waitFor();
    await dialog.waitFor({ state: "detached" });
    const topics = dataService.control.state().topics;
    assert.deepEqual(topics.map((topic) => topic.title), ["三地露营路线对比", "<i>新手</i>露营清单"]);
    const sources = topics.map((topic) => (typeof topic.sources === "string" ? JSON.parse(topic.sources) : topic.sources));
    assert.deepEqual(sources.map((list) => list.map(({ type, label }) => ({ type, label }))), [
      [{ type: "keyword_analysis", label: "a + b + c" }],
      [{ type: "keyword_analysis", label: "a + b + c" }],
    ]);
    assert.deepEqual(app.pageErrors, []);
  });

  test("同步画像 adds the report's audience and hot words beside what the profile already says", async () => {
    await dataService.control.reset({
      suggestions: [row("露营", "露营装备", 0)],
      keyword_analyses: [{ parent_keyword: "露营", analysis: REPORT }],
    });
    await open();
    await report().getByRole("button", { name: "同步画像" }).click({ timeout: 15_000 });
    await toast("已同步到运营画像").waitFor();
    const { profile, preferences } = harness.memory.state.snapshot().global;
    assert.equal(profile.audience, "原有的人群描述：城市白领\n\n## 用户画像（露营 关键词需求分析）\n- 新手小白(55%)：不知道露营装备推荐怎么选\n- 进阶玩家(45%)：想找平替");
    assert.equal(preferences.keywords, ["露营\n徒步", ["## 高频需求词（露营）", "露营装备推荐(高)", "露营攻略新手(高)", "露营怎么选(高)"].join("\n")].join("\n\n"));
    assert.equal(profile.subject, "露营装备店");

    // A second sync replaces its own section and nothing else.
    await report().getByRole("button", { name: "同步画像" }).click();
    await eventually("the second sync", () => harness.memory.requests.filter((request) => request.path === "/api/global/profile").length === 2);
    assert.equal(harness.memory.state.snapshot().global.profile.audience, profile.audience);

    await harness.memory.fail({ path: "/api/global", method: "GET", status: 500, body: "down", times: 1 });
    await report().getByRole("button", { name: "同步画像" }).click();
    await toast("同步失败").waitFor();
    assert.equal(harness.memory.state.snapshot().global.profile.audience, profile.audience);
    assert.deepEqual(app.pageErrors, []);
  });

  test("after a merged analysis of three seeds, blogger discovery takes each seed on its own, in order, never the merged label", async () => {
    harness.cloud.script({ path: ANALYZE, body: { code: 200, success: true, data: REPORT } });
    // Discovery finds nothing while the report is made, so the page offers the next step.
    dataService.control.addFault({ route: "POST /v1/notes/search-feeds", envelope: { success: false, message: "搜索暂不可用" }, times: 3 });
    await open({ tolvane_search_seeds: JSON.stringify(["露营", "徒步", "钓鱼"]) });
    const searched = async () => (await requests("POST", "/v1/notes/search-feeds")).map((entry) => entry.body.keyword);

    const next = page().getByRole("navigation", { name: "下一步" }).getByRole("button", { name: "需求分析完成，下一步寻找对标博主" });
    await next.waitFor({ timeout: 90_000 });
    await page().getByRole("heading", { name: "钓鱼 + 徒步 + 露营", level: 1 }).waitFor();
    assert.deepEqual(await searched(), ["露营", "徒步", "钓鱼"]);
    await saveScreenshot(page(), "keywords-merged-next-step");

    await next.click();
    await eventually("the discovery page", () => app.pathname() === "/research/bloggers", 10_000);
    await eventually("each seed searched again", async () => (await searched()).length === 6, 60_000);
    assert.deepEqual(await searched(), ["露营", "徒步", "钓鱼", "露营", "徒步", "钓鱼"]);
    assert.deepEqual(app.pageErrors, []);
  });

  test("seeds left by onboarding are consumed once and start the first collection", async () => {
    dataService.control.addFault({ route: "POST /v1/suggestions/collect-full", headerDelayMs: 3000, times: 1 });
    await open({ tolvane_search_seeds: JSON.stringify(["露营", "徒步", "露营"]) });
    await panel().getByText("正在挖掘「露营」的用户需求").waitFor({ timeout: 15_000 });
    assert.equal(await page().getByRole("textbox", { name: "关键词" }).inputValue(), "露营");
    await page().getByRole("list", { name: "待采集" }).getByText("徒步").waitFor();
    assert.equal(await page().evaluate(() => localStorage.getItem("tolvane_search_seeds")), null);
    assert.ok(app.consoleLines.some((line) => line.text.startsWith("[KeywordSuggestTab] Onboarding 自动触发批量采集: ")));
    await saveScreenshot(page(), "keywords-seeds");
    await eventually("the first collection asked for", async () => (await requests("POST", "/v1/suggestions/collect-full")).length === 1, 10_000);
    assert.deepEqual((await requests("POST", "/v1/suggestions/collect-full"))[0].body, { keyword: "露营", alphabet_mode: "off", max_level: 3, max_per_level: 5 });
    await page().getByRole("button", { name: "停止采集" }).click();
    await toast("已发送停止信号").waitFor();
    assert.equal((await requests("POST", "/v1/suggestions/stop")).length, 1);
    assert.deepEqual(app.pageErrors, []);
  });
});
