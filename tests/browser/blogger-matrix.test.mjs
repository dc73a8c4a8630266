// The benchmark matrix (/dashboard/bloggers/matrix) in the built app, signed in, over the data
// service stand-in (18060), the memory service stand-in and the fake cloud: six ids in the query
// give five compared bloggers; a sixth is refused, one removed and another added; the comparison
// is asked for, shown with the model's radar, archived and written into the profile; two bloggers
// with the computed radar; an archived report opened and deleted; a benchmark list that never
// answers is given up after 3 s, and leaving the page during that wait loads nothing more.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { MCP_STOPPED, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ANALYZE = "/agent/keywordAnalysis/analyze";
const MCP_RUNNING = { ...MCP_STOPPED, running: true };
const id = (n) => `5f00000000000000000000${String(n).padStart(2, "0")}`;
const IDS = [1, 2, 3, 4, 5, 6, 7].map(id);
const NICKNAMES = ["小鹿穿搭", "阿山露营", "<b>粗体</b>博主", "厨房日记", "通勤小王", "早餐研究所", "第七位"];

const note = (blogger, n, likes, collects, fields = {}) => ({
  note_id: `64c000000000000000000${blogger}${n}`.padEnd(24, "0").slice(0, 24),
  title: `${NICKNAMES[blogger - 1]}的第${n}篇`,
  like_count: likes,
  collect_count: collects,
  comment_count: Math.round(likes / 20),
  share_count: Math.round(likes / 50),
  tags: "穿搭,通勤",
  ...fields,
});

const weeks = (fans) => fans.map((count, index) => ({ week_key: `2026-W${String(index + 1).padStart(2, "0")}`, fans: count, interactions: count * 3 }));

const DATA = {
  bloggers: IDS.map((userId, index) => ({
    user_id: userId,
    nickname: NICKNAMES[index],
    avatar: "",
    fans: [52_000, 8_000, 12_345, 3_000, 90_000, 1_500, 700][index],
    follows: 10 + index,
    likes: 40_000 + index * 1000,
    ip_location: ["上海", "浙江", "北京", "广东", "江苏", "四川", "湖南"][index],
    notes: Array.from({ length: 4 + index }, (_, n) =>
      note(index + 1, n + 1, [1200, 300, 80, 650, 40, 900, 20, 510, 10, 5][n] * (index + 1), [400, 20, 10, 300, 0, 50, 1, 5, 0, 0][n] * (index + 1), n % 3 === 0 ? { content_type: "video" } : {}),
    ),
    snapshots: index < 3 ? weeks([1000, 1100, 1150, 1300].map((count) => count * (index + 1))) : [],
  })),
  keyword_map: [
    ...["通勤穿搭", "显瘦", "小个子", "平价"].map((keyword) => ({ user_id: IDS[0], keyword, match_count: 3 })),
    ...["通勤穿搭", "露营", "徒步"].map((keyword) => ({ user_id: IDS[1], keyword, match_count: 2 })),
    ...["显瘦", "早餐"].map((keyword) => ({ user_id: IDS[2], keyword, match_count: 1 })),
  ],
  blogger_profiles: [
    { user_id: IDS[0], profile: JSON.stringify({ positioning: "职场通勤穿搭，主打一周不重样" }) },
    { user_id: IDS[1], profile: "{not json" },
  ],
};

const STORED = {
  contentStructure: "旧报告：甲偏清单",
  recommendation: { learnFrom: [], avoid: [], myStrategy: "" },
  radarDimensions: ["互动力", "干货度", "爆发力", "成长性", "更新力"].map((dimension) => ({
    dimension,
    bloggers: NICKNAMES.slice(0, 3).map((nickname, index) => ({ nickname, score: 30 + index * 20 })),
  })),
};

const ARCHIVE = [
  { id: 1, blogger_ids: JSON.stringify(IDS.slice(0, 3)), blogger_names: JSON.stringify(NICKNAMES.slice(0, 3)), report_data: JSON.stringify(STORED), summary: "", created_at: "2026-03-02T08:00:00.000Z" },
  { id: 2, blogger_ids: "{broken", blogger_names: "not json", report_data: "{broken", summary: "坏掉的一份", created_at: "2026-03-01T08:00:00.000Z", synced_to_profile: 1 },
  ...[3, 4, 5].map((n) => ({
    id: n,
    blogger_ids: JSON.stringify(IDS.slice(0, 5)),
    blogger_names: JSON.stringify(NICKNAMES.slice(0, 5)),
    report_data: JSON.stringify({ coverStyle: `第${n}份` }),
    summary: `更早的第${n}份`,
    created_at: `2026-02-0${n}T08:00:00.000Z`,
  })),
];

describe("the benchmark matrix in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(() => resetAppServices(services, { subject: "通勤女装店", data: DATA }));
  afterEach(() => app?.close());

  async function open(query, { benchmarks = [] } = {}) {
    harness.memory.seed({ bloggers: benchmarks, global: { profile: { subject: "通勤女装店" }, preferences: { "proof-points": "200 条真实好评" } } });
    app = await openSignedIn(harness, `/dashboard/bloggers/matrix${query}`, { answers: { get_mcp_status: { value: MCP_RUNNING } } });
    return app;
  }

  const page = () => app.page;
  const slots = () => page().getByTestId("matrix-slot");
  const region = (name) => page().getByRole("region", { name, exact: true });
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const select = () => page().getByLabel("添加对标博主");
  const slotNames = () => slots().evaluateAll((cards) => cards.map((card) => card.querySelector("h3").textContent));
  const profileLoads = async () => (await dataService.control.requests({ method: "GET", path: "/v1/user/profile" })).filter((entry) => entry.query.cache_only === "true");
  const archive = () => page().getByRole("list", { name: "归档报告" }).getByRole("listitem");

  // The page scrolls inside the dashboard's main column; the picture grows the window to fit it.
  const shot = async (name) => {
    await saveScreenshot(page(), name);
    const height = await page().evaluate(() => Math.max(800, ...[...document.querySelectorAll("main")].map((box) => box.scrollHeight + 130)));
    await page().setViewportSize({ width: 1280, height });
    await page().waitForTimeout(300);
    const folder = process.env.MATRIX_SHOTS;
    if (folder) {
      await mkdir(folder, { recursive: true });
      await page().screenshot({ path: join(folder, `${name}.png`) });
    }
    await page().setViewportSize({ width: 1280, height: 800 });
  };

  test("six ids give five bloggers; a sixth is refused, one removed, another added; the comparison is shown, archived and written", async () => {
    await open(`?userIds=${IDS.slice(0, 6).join(",")}`, { benchmarks: [{ userId: IDS[6], nickname: NICKNAMES[6] }] });
    await page().getByRole("heading", { name: "对标博主对比" }).waitFor({ timeout: 25_000 });
    await eventually("five slots", async () => (await slots().count()) === 5, 15_000);
    assert.deepEqual(await slotNames(), NICKNAMES.slice(0, 5));
    assert.deepEqual((await profileLoads()).map((entry) => entry.query.userId).sort(), IDS.slice(0, 5).sort());
    // Platform text stays text.
    assert.equal(await page().locator("main b").count(), 0);

    const first = slots().first();
    await first.getByText("职场通勤穿搭，主打一周不重样").waitFor();
    await first.getByText("4 周趋势").waitFor();
    assert.equal(await first.getByRole("img", { name: "粉丝趋势" }).locator("polyline").count(), 1);
    await first.getByText("+30%").first().waitFor();
    await first.getByText("5.2w").waitFor();
    await first.getByText("TOP 3").waitFor();

    // The sixth looked-up blogger is offered, and refused.
    await select().selectOption(IDS[5]);
    await toast("最多对比 5 个博主").waitFor();
    assert.equal(await slots().count(), 5);

    await page().getByRole("button", { name: `移除 ${NICKNAMES[4]}` }).click();
    await eventually("four slots", async () => (await slots().count()) === 4);
    await select().selectOption(IDS[5]);
    await eventually("the new slot", async () => (await slotNames()).at(-1) === NICKNAMES[5]);
    const compared = [...NICKNAMES.slice(0, 4), NICKNAMES[5]];
    const comparedIds = [...IDS.slice(0, 4), IDS[5]];

    await region("能力雷达").getByRole("img", { name: "能力雷达：互动力、干货度、爆发力、影响力、产出力" }).waitFor();
    await region("关键词重叠").getByText("共争词 (2)").waitFor();

    await page().getByRole("button", { name: "生成对比分析" }).click();
    await toast("对比分析完成").waitFor({ timeout: 15_000 });
    const [call, ...more] = harness.cloud.requests.filter((request) => request.path === ANALYZE);
    assert.equal(more.length, 0);
    assert.equal(call.body.keyword, `对标对比-${compared.join("vs")}`);
    assert.equal(call.body.maxTokens, 50000);
    assert.equal("imageUrls" in call.body, false);
    const prompt = call.body.suggestions[0].text.split("\n");
    for (const line of ["# 我的运营画像", "经营主体: 通勤女装店", "# 对标博主数据（5 个）", `## 博主1: ${NICKNAMES[0]}`, "AI定位: 职场通勤穿搭，主打一周不重样", "关联关键词: 通勤穿搭(×3)、显瘦(×3)、小个子(×3)、平价(×3)"]) {
      assert.ok(prompt.includes(line), `the prompt has "${line}"`);
    }

    const report = region("AI 对比分析报告");
    await report.getByText(`${NICKNAMES[0]} 偏清单，${NICKNAMES[1]} 偏故事`).waitFor();
    await report.getByText(`${NICKNAMES[2]} 独有:`).waitFor();
    await report.getByText(`学 ${NICKNAMES[0]}:`).waitFor();
    await region("能力雷达").getByRole("img", { name: "能力雷达：互动力、干货度、爆发力、成长性、更新力" }).waitFor();
    assert.equal(await region("能力雷达").getByTestId("radar-series").count(), 5);
    assert.equal(await page().locator("main b").count(), 0);
    await page().getByRole("button", { name: "重新分析" }).waitFor();

    const stored = await eventually("the report archived", () => dataService.control.state().benchmarkReports[0]);
    assert.equal(stored.blogger_ids, JSON.stringify(comparedIds));
    assert.equal(stored.blogger_names, JSON.stringify(compared));
    assert.equal(typeof stored.report_data, "string");
    assert.equal(JSON.parse(stored.report_data).radarDimensions.length, 5);
    assert.equal(stored.summary, "清单 + 实测结合");
    await archive().filter({ hasText: "清单 + 实测结合" }).waitFor();

    const proofPoints = await eventually("the advice written", () => harness.memory.state.snapshot().global.preferences["proof-points"]?.includes("对标对比分析") && harness.memory.state.snapshot().global.preferences["proof-points"]);
    assert.equal(proofPoints, `200 条真实好评\n\n## 对标对比分析（${compared.join(" vs ")}）\n可迁移策略:\n- 学 ${NICKNAMES[0]}: 清单结构\n避坑:\n- 标题党\n我的策略: 清单 + 实测结合`);

    await shot("matrix-five-with-report");
    // Removing a blogger clears the shown report.
    await page().getByRole("button", { name: `移除 ${NICKNAMES[5]}` }).click();
    await report.getByText("选择博主后点击「生成对比分析」，AI 将从六个维度横向对比").waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("two bloggers with the computed radar; an archived report opened and deleted; an unreadable one breaks nothing", async () => {
    await dataService.control.reset({ ...DATA, benchmark_reports: ARCHIVE });
    await open(`?userIds=${IDS[0]},${IDS[1]}`);
    await eventually("two slots", async () => (await slots().count()) === 2, 20_000);
    await region("能力雷达").getByRole("img", { name: "能力雷达：互动力、干货度、爆发力、影响力、产出力" }).waitFor();
    assert.deepEqual(await region("能力雷达").getByRole("list", { name: "雷达图例" }).getByRole("listitem").allTextContents(), NICKNAMES.slice(0, 2));
    await region("关键词重叠").getByText("共争词 (1)").waitFor();
    await region("关键词重叠").getByText("独占 (3)").waitFor();
    await region("AI 对比分析报告").getByText("选择博主后点击「生成对比分析」，AI 将从六个维度横向对比").waitFor();

    assert.equal(await archive().count(), 4);
    await page().getByRole("button", { name: "查看全部 (5)" }).click();
    assert.equal(await archive().count(), 5);
    await archive().filter({ hasText: "更早的第5份" }).getByText("+2").waitFor();
    await page().getByRole("button", { name: "收起" }).click();
    assert.equal(await archive().count(), 4);
    await archive().filter({ hasText: "坏掉的一份" }).getByText("已同步画像").waitFor();
    const good = archive().filter({ hasText: "（未生成摘要）" });
    await good.getByText(NICKNAMES.slice(0, 3).join(" vs "), { exact: true }).waitFor();
    await good.getByText("2026-03-02").waitFor();
    await shot("matrix-two");

    await archive().filter({ hasText: "坏掉的一份" }).getByRole("button").first().click();
    await toast("报告内容无法读取").waitFor();
    assert.equal(await slots().count(), 2);

    await good.getByRole("button").first().click();
    await region("AI 对比分析报告").getByText("旧报告：甲偏清单").waitFor();
    await eventually("the report's three bloggers", async () => (await slotNames()).join() === NICKNAMES.slice(0, 3).join());
    await region("能力雷达").getByRole("img", { name: "能力雷达：互动力、干货度、爆发力、成长性、更新力" }).waitFor();

    await good.getByRole("button", { name: "删除报告" }).click();
    const confirm = page().getByRole("dialog", { name: "删除报告" });
    await confirm.getByText("确定删除这份对比报告？").waitFor();
    await confirm.getByRole("button", { name: "删除" }).click();
    await region("AI 对比分析报告").getByText("选择博主后点击「生成对比分析」，AI 将从六个维度横向对比").waitFor();
    // The folded list showed four of the five already; the list read again after the deletion
    // shows four without "查看全部".
    await eventually("four archived reports left", async () => (await archive().count()) === 4 && (await page().getByRole("button", { name: /查看全部/ }).count()) === 0);
    assert.deepEqual(dataService.control.state().benchmarkReports.map((row) => row.id), [2, 3, 4, 5]);

    await page().getByRole("button", { name: `移除 ${NICKNAMES[1]}` }).click();
    await page().getByRole("button", { name: `移除 ${NICKNAMES[2]}` }).click();
    await page().getByText("请至少选择 2 个博主进行对比分析。可以从下拉框选择，或在「博主资产库」多选后跳转过来。").waitFor();
    await page().getByRole("button", { name: "生成对比分析" }).click();
    await toast("至少选择 2 个博主才能对比").waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("a benchmark list that never answers is given up after 3 s; leaving during the wait loads nothing", async () => {
    await open(`?userIds=${IDS[0]},${IDS[1]}`);
    await page().getByRole("heading", { name: "对标博主对比" }).waitFor({ timeout: 25_000 });
    await eventually("two slots", async () => (await slots().count()) === 2, 20_000);

    const held = [];
    await page().route("**/api/benchmarks/bloggers", (route) => held.push({ route, time: Date.now() }));
    await dataService.control.clearRequests();
    await page().reload();
    await eventually("the benchmark list asked", () => held.length === 1, 15_000);
    await eventually("two slots after the wait", async () => (await slots().count()) === 2, 10_000);
    const loads = await profileLoads();
    assert.equal(loads.length, 2);
    for (const load of loads) assert.ok(Date.parse(load.time) - held[0].time >= 2900, `a profile load ${Date.parse(load.time) - held[0].time} ms after the benchmark request`);

    await page().reload();
    await eventually("the benchmark list asked again", () => held.length === 2, 15_000);
    await dataService.control.clearRequests();
    await page().getByRole("link", { name: "返回博主资产库" }).click();
    await eventually("the library", () => app.pathname() === "/dashboard/bloggers");
    await page().waitForTimeout(4000);
    const late = (await profileLoads()).filter((entry) => IDS.slice(0, 2).includes(entry.query.userId));
    assert.deepEqual(late, []);
    assert.deepEqual(app.pageErrors, []);
  });
});
