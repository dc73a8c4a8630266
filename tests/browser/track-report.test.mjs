// Track reports (/research/report) in the built app, signed in, over the data service stand-in
// (18060), the memory service stand-in and the fake cloud: a report generated, saved, synced into
// the operating profile, sunk into the selection center and deleted; cancelling and the 90 s
// abort on the browser's clock; leaving the page mid-generation; a demand analysis without task
// clusters; and opening a saved report.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { trackReportOf } from "../fakes/cloud-backend.mjs";
import { openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ANALYZE = "/agent/keywordAnalysis/analyze";
const NOTE_ID = "66aa00000000000000000001";

const CAMPING = {
  topKeywords: [{ keyword: "露营装备", heatLevel: "高" }],
  taskClusters: [
    { name: "选装备", taskMainline: "第一次露营买什么", scores: { total: 18 }, searchKeywordSuggestion: "露营装备" },
    { name: "做攻略", taskMainline: "周末去哪露营", scores: { total: 25 }, searchKeywordSuggestion: "露营攻略" },
    { name: "无词", scores: { total: 30 } },
  ],
};

const note = (id, fields) => ({
  note_id: id,
  xsec_token: `xsec-${id}`,
  description: "",
  like_count: 100,
  collect_count: 40,
  comment_count: 5,
  share_count: 1,
  content_type: "normal",
  tags: "露营",
  author_id: "a1",
  crawled_at: new Date().toISOString(),
  published_at: new Date().toISOString(),
  ...fields,
});

const CAMPING_DATA = {
  keyword_analyses: [{ parent_keyword: "露营", analysis: CAMPING, created_at: "2026-03-01T08:00:00.000Z" }],
  notes: [
    note("66aa00000000000000000010", {
      title: "露营装备清单",
      search_keyword: "露营装备",
      author_name: "阿山",
      top_comments: JSON.stringify([{ id: "c1", content: "帐篷多重？", like_count: 30 }]),
    }),
    note("66aa00000000000000000011", { title: "周末露营攻略", search_keyword: "露营攻略", author_name: "小林" }),
    note(NOTE_ID, { title: "露营新手入门<b>全攻略</b>", search_keyword: "露营新手入门", like_count: 2300, author_name: "山野阿山", cover_url: "" }),
  ],
  keyword_map: [{ user_id: "b1", keyword: "露营", match_count: 3, nickname: "山野阿山" }],
};

describe("track reports in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(() => resetAppServices(services, { subject: "露营装备店", data: CAMPING_DATA }));
  afterEach(() => app?.close());

  async function open(path = "/research/report") {
    app = await openSignedIn(harness, path, {
      storage: { tolvane_has_data: "true" },
      answers: { "plugin:opener|open_url": { value: null } },
    });
    return app;
  }

  const page = () => app.page;
  const side = () => page().getByRole("complementary", { name: "赛道报告数据" });
  const report = () => page().getByRole("article", { name: "赛道机会报告" });
  const history = () => side().getByRole("list", { name: "历史报告" });
  const analyzeCalls = () => harness.cloud.requests.filter((request) => request.path === ANALYZE);
  const dataRequests = async (method, path) => (await dataService.control.requests({ method, path })).filter((entry) => entry.path === path);
  const cancels = async () => (await app.bridgeCalls()).filter((call) => call.cmd === "plugin:http|fetch_cancel").length;
  const generateButton = () => side().getByRole("button", { name: /生成赛道报告|AI 分析中|加载数据/ });

  test("a report is generated, saved, synced, sunk and deleted", async () => {
    harness.memory.seed({ bloggers: [{ userId: "b1", nickname: "山野阿山" }] });
    harness.cloud.script({ path: ANALYZE, delayMs: 2000, body: { code: 200, success: true, data: trackReportOf({ keyword: "露营" }) } });
    await open();
    const camping = side().getByRole("checkbox", { name: "露营", exact: true });
    await camping.waitFor({ timeout: 15_000 });
    assert.equal(await camping.isChecked(), true);
    await side().getByText("1人").waitFor();
    await side().getByText("保存报告后会在这里显示").waitFor();
    await page().getByText("在左侧勾选要分析的关键词和博主数据，点击「生成赛道报告」").waitFor();
    await saveScreenshot(page(), "track-report-idle");

    await side().getByRole("list", { name: "博主数据" }).getByRole("checkbox").check();
    await side().getByText("已选 1 个关键词 + 1 批博主").waitFor();
    await generateButton().click();
    await page().getByText("AI 正在综合需求 + 供给 + 评论数据生成报告，预计 30-60 秒...").waitFor();
    await side().getByRole("button", { name: /^AI 分析中 · 已用 \d+ 秒$/ }).waitFor();
    await saveScreenshot(page(), "track-report-busy");

    await report().getByRole("heading", { name: "「露营」赛道机会报告" }).waitFor({ timeout: 15_000 });
    await report().getByText("基于 2 篇笔记 + 3 个需求族综合分析").waitFor();
    const [supply] = await dataRequests("GET", "/v1/track/supply-stats");
    assert.equal(supply.query.keywords, "露营攻略,露营装备");
    const [call] = analyzeCalls();
    assert.equal(call.body.keyword, "露营");
    assert.equal(call.body.maxTokens, 50000);
    assert.match(call.body.systemPrompt, /只返回 JSON，不要有任何额外说明文字。$/);
    const prompt = call.body.suggestions[0].text.split("\n");
    assert.equal(prompt[0], "赛道母词：露营");
    for (const line of ["=== 商家画像（运营者自身定位）===", "露营装备店", "关键词「露营装备」：1 篇笔记", '  - "帐篷多重？" (30赞)', "1. 山野阿山（粉丝0，互动0）", "   关联关键词：露营"]) {
      assert.ok(prompt.includes(line), `the prompt has "${line}"`);
    }

    // Five dots: every quadrant and an unknown one (drawn as niche).
    const dots = report().getByTestId("opportunity-dot");
    assert.equal(await dots.count(), 5);
    assert.deepEqual(await dots.first().evaluate((dot) => [dot.style.left, dot.style.top, dot.textContent]), ["27.6%", "21.2%", "1"]);
    const cards = report().getByTestId("opportunity-card");
    assert.deepEqual(await cards.evaluateAll((items) => items.map((item) => item.querySelector("span.rounded")?.textContent)), ["蓝海机会", "上升赛道", "红海激战", "小众冷门", "小众冷门"]);
    const tile = cards.first().getByRole("button", { name: "露营新手" });
    await tile.waitFor();
    assert.equal(await tile.getAttribute("title"), "露营新手入门<b>全攻略</b>\n@山野阿山\n2300 赞");
    assert.equal(await report().locator("b").count(), 0);
    await tile.click();
    await eventually("the note opened", async () =>
      (await app.bridgeCalls()).some((entry) => entry.cmd === "plugin:opener|open_url" && entry.args.url === `https://www.xiaohongshu.com/explore/${NOTE_ID}?xsec_token=xsec-${NOTE_ID}`),
    );
    const supplySection = report().getByRole("region", { name: "供给现状" });
    await supplySection.getByText("供给密度：").waitFor();
    for (const text of ["独立创作者", "头部集中度", "近 7 天更新", "天花板", "同质化", "评论洞察"]) await supplySection.getByText(text, { exact: true }).waitFor();
    await report().getByRole("region", { name: "对标博主洞察" }).getByText("差异化切入点").waitFor();
    assert.deepEqual(await report().getByRole("list", { name: "内容方向" }).getByRole("listitem").allTextContents(), ["露营新手清单", "露营避坑指南"]);
    assert.deepEqual(await report().getByRole("list", { name: "行动计划" }).getByRole("listitem").evaluateAll((items) => items.map((item) => item.firstElementChild.textContent)), ["S", "A", "B"]);
    await saveScreenshot(page(), "track-report-filled");
    await report().getByRole("region", { name: "保存与运营画像同步" }).scrollIntoViewIfNeeded();
    await saveScreenshot(page(), "track-report-filled-end");

    const sink = report().getByRole("button", { name: "沉淀选题" });
    assert.equal(await sink.isDisabled(), true);
    assert.equal(await sink.getAttribute("title"), "请先保存报告");
    assert.equal(await report().getByRole("button", { name: "同步到运营画像" }).isDisabled(), true);

    await report().getByRole("button", { name: "保存报告" }).click();
    await report().getByRole("button", { name: "已保存" }).waitFor();
    const [saved] = await dataRequests("POST", "/v1/track/reports");
    assert.deepEqual(
      { keywords: saved.body.keywords, title: saved.body.title, summary: saved.body.summary },
      { keywords: "露营", title: "露营 赛道机会报告", summary: "露营新手入门 · 先做场景化清单积累收藏，再用咨询转化，三个月内稳定日更" },
    );
    await history().getByRole("button", { name: /^露营 赛道机会报告/ }).waitFor();

    await report().getByRole("button", { name: "同步到运营画像" }).click();
    await report().getByRole("button", { name: "已同步画像" }).waitFor();
    const { global } = harness.memory.state.snapshot();
    assert.equal(global.profile.subject, "露营装备店\n\n## 赛道定位（AI 分析）\n- 主赛道：露营新手入门\n- 定位原因：需求高、供给少，且贴合你的店铺定位\n- 入场策略：先做场景化清单积累收藏，再用咨询转化，三个月内稳定日更");
    assert.equal(global.preferences["content-style"], "## 内容方向（赛道报告推荐）\n- 露营新手清单\n- 露营避坑指南\n\n## 变现路径\n清单引流 → 私域咨询 → 店铺成交");
    assert.equal(global.preferences["proof-points"], "## 赛道避坑（AI 分析）\n- 不要跟头部拼测评\n- 避免纯搬运");
    const syncs = (await dataService.control.requests({ method: "POST", path: "/v1/track/reports/" })).filter((entry) => entry.path.endsWith("/sync"));
    assert.equal(syncs.length, 1);
    await history().getByText("已同步").waitFor();
    await saveScreenshot(page(), "track-report-saved");

    await report().getByRole("button", { name: "沉淀选题" }).click();
    const dialog = page().getByRole("dialog", { name: "沉淀选题到选题中心" });
    await dialog.getByText(/来自 赛道报告 · 露营 赛道机会报告/).waitFor();
    await dialog.getByRole("button", { name: "沉淀 1 条" }).click();
    await page().getByRole("status").filter({ hasText: "沉淀完成 · 1 条" }).waitFor();
    const state = await dataService.control.state();
    assert.deepEqual(state.topics.map((topic) => topic.title), ["搭建选题库"]);
    assert.ok(app.consoleLines.some((line) => line.text === "[track] sweep done: 1 ok, 0 fail"));

    const row = history().getByRole("listitem").first();
    await row.hover();
    await row.getByRole("button", { name: "删除「露营 赛道机会报告」" }).click();
    const confirm = page().getByRole("dialog", { name: "删除赛道报告" });
    await confirm.getByText("确定删除这份报告？").waitFor();
    await confirm.getByRole("button", { name: "删除" }).click();
    await page().getByRole("heading", { name: "赛道机会分析" }).waitFor();
    await side().getByText("保存报告后会在这里显示").waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("cancel at 40 s, the abort at 90 s and leaving the page end the request", async () => {
    await open();
    await side().getByRole("checkbox", { name: "露营", exact: true }).waitFor({ timeout: 15_000 });
    await page().clock.install();
    harness.cloud.script({ path: ANALYZE, hang: true, times: 3 });

    await generateButton().click();
    await page().getByText("AI 正在综合需求 + 供给 + 评论数据生成报告，预计 30-60 秒...").waitFor();
    await page().clock.fastForward(20_000);
    await side().getByRole("button", { name: "AI 分析中 · 已用 20 秒" }).waitFor();
    assert.equal(await side().getByRole("button", { name: "取消生成" }).count(), 0);
    await page().clock.fastForward(20_000);
    await side().getByRole("button", { name: "取消生成" }).click();
    const alert = page().getByRole("alert");
    await alert.getByText("已取消分析").waitFor();
    await saveScreenshot(page(), "track-report-cancelled");
    await eventually("the request cancelled", async () => (await cancels()) === 1);
    await side().getByRole("button", { name: "生成赛道报告" }).waitFor();

    await alert.getByRole("button", { name: "重试" }).click();
    await page().getByText("AI 正在综合需求 + 供给 + 评论数据生成报告，预计 30-60 秒...").waitFor();
    await eventually("the second request sent", () => analyzeCalls().length === 2);
    await page().clock.fastForward(90_000);
    await page().getByRole("alert").getByText("AI 分析超时(90 秒) · 请检查网络后重新生成").waitFor();
    await eventually("the request cancelled", async () => (await cancels()) === 2);

    await page().getByRole("alert").getByRole("button", { name: "重试" }).click();
    await eventually("the third request sent", () => analyzeCalls().length === 3);
    await page().getByRole("navigation", { name: "调研" }).getByRole("link", { name: "关键词需求" }).click();
    await eventually("the request cancelled on leaving", async () => (await cancels()) === 3);
    assert.deepEqual(app.pageErrors, []);
  });

  test("a priority outside S, A and B reads in full on a neutral badge", async () => {
    const data = trackReportOf({ keyword: "旧赛道" });
    data.actionPlan = ["S", "high", "medium", "B"].map((priority, index) => ({ step: `第 ${index + 1} 步`, detail: "", priority }));
    await dataService.control.reset({ track_reports: [{ id: 7, title: "旧赛道 赛道机会报告", keywords: "旧赛道", report_data: data, summary: "", synced_to_profile: 0 }] });
    await open("/research/report");
    await history().getByRole("button", { name: /^旧赛道 赛道机会报告/ }).click();
    const plan = report().getByRole("list", { name: "行动计划" });
    await plan.waitFor({ timeout: 15_000 });
    const badges = await plan.getByRole("listitem").evaluateAll((items) =>
      items.map((item) => {
        const badge = item.firstElementChild;
        return { text: badge.textContent, clipped: badge.scrollWidth > badge.clientWidth, colour: getComputedStyle(badge).backgroundColor };
      }),
    );
    assert.deepEqual(badges.map(({ text, clipped }) => [text, clipped]), [["S", false], ["high", false], ["medium", false], ["B", false]]);
    const [s, high, medium, b] = badges.map(({ colour }) => colour);
    assert.equal(high, medium);
    assert.notEqual(high, s);
    assert.notEqual(high, b);
    await plan.scrollIntoViewIfNeeded();
    await saveScreenshot(page(), "track-report-other-priorities");
    assert.deepEqual(app.pageErrors, []);
  });

  test("without task clusters the supply is asked for the checked labels; a saved report opens as saved", async () => {
    await dataService.control.reset({
      keyword_analyses: [
        { parent_keyword: "b", analysis: { topKeywords: [{ keyword: "b1", heatLevel: "高" }] }, created_at: "2026-03-01T08:00:00.000Z" },
        { parent_keyword: "a", analysis: { topKeywords: [{ keyword: "a1", heatLevel: "高" }] }, created_at: "2026-03-02T08:00:00.000Z" },
      ],
      track_reports: [{ id: 7, title: "旧赛道 赛道机会报告", keywords: "旧赛道", report_data: trackReportOf({ keyword: "旧赛道" }), summary: "旧的摘要", synced_to_profile: 1 }],
    });
    await open("/research/report?keyword=b");
    const checkbox = (label) => side().getByRole("list", { name: "关键词需求" }).getByRole("checkbox", { name: label, exact: true });
    await checkbox("b").waitFor({ timeout: 15_000 });
    assert.deepEqual([await checkbox("a").isChecked(), await checkbox("b").isChecked()], [false, true]);
    await checkbox("a").check();
    await generateButton().click();
    await report().getByRole("heading", { name: "「a，b」赛道机会报告" }).waitFor({ timeout: 15_000 });
    const [supply] = await dataRequests("GET", "/v1/track/supply-stats");
    assert.match(supply.url, /keywords=a%2Cb$/);

    await history().getByRole("button", { name: /^旧赛道 赛道机会报告/ }).click();
    await report().getByRole("heading", { name: "「旧赛道」赛道机会报告" }).waitFor();
    await report().getByRole("button", { name: "已保存" }).waitFor();
    await report().getByRole("button", { name: "已同步画像" }).waitFor();
    assert.equal(await report().getByRole("button", { name: "沉淀选题" }).isDisabled(), false);
    assert.deepEqual(app.pageErrors, []);
  });
});
