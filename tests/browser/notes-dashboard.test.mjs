// The notes dashboard (/dashboard) in the built app, signed in, over the data service stand-in
// (18060), the memory service stand-in and the fake cloud: a stopped service started once, the
// notes board with the own account's review, the library charts, the radar, the benchmarks and the
// keyword cloud; the board without own accounts; a note handed to an agent.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { MCP_STOPPED, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ME = "5f0000000000000000000001";
const BENCHMARK = "5f00000000000000000000b1";
const MCP_RUNNING = { ...MCP_STOPPED, running: true };
const DAY = 24 * 60 * 60 * 1000;
const ago = (ms) => new Date(Date.now() - ms).toISOString();

const myNote = (n, title, [likes, collects, comments, shares]) => ({
  note_id: `64c00000000000000000000${n}`, title, like_count: likes, collect_count: collects, comment_count: comments, share_count: shares,
  published_at: ago(n * DAY), xsec_token: `t${n}`, cover_url: `https://sns-img.example/mine-${n}.jpg`,
});

const DATA = {
  account: { user_id: ME, nickname: "我的小店" },
  bloggers: [
    {
      user_id: ME, nickname: "我的小店", fans: 12345, follows: 321, likes: 45678, interactions: 45678, note_count: 4, ip_location: "浙江", description: "国货护肤 · 真实测评",
      notes: [
        myNote(1, "五百赞的爆款", [500, 300, 200, 100]),
        myNote(2, "差一点的那篇", [500, 300, 200, 99]),
        myNote(3, "<b>粗体</b>标题", [80, 20, 5, 0]),
        myNote(4, "", [0, 0, 0, 0]),
      ],
    },
    { user_id: BENCHMARK, nickname: "小鹿穿搭", avatar: "", fans: 52000, interactions: 30000, note_count: 100, ip_location: "上海", description: "通勤穿搭", notes: [] },
  ],
  notes: [
    {
      note_id: "64a000000000000000000001", title: "夏日通勤穿搭", like_count: 3000, collect_count: 500, comment_count: 100, content_type: "video",
      tags: "穿搭,通勤", author_name: "小鹿穿搭", author_fans: 52000, published_at: ago(2 * 60 * 60 * 1000), cover_url: "https://sns-img.example/l1.jpg",
    },
    {
      note_id: "64a000000000000000000002", title: "<img src=x onerror=alert(1)>早餐", like_count: 1500, collect_count: 400, comment_count: 50, share_count: 10,
      tags: "早餐,通勤", author_name: "厨房日记", author_fans: 0, published_at: ago(3 * DAY), cover_url: "https://sns-img.example/l2.jpg",
    },
    { note_id: "64a000000000000000000003", title: "周末露营清单", like_count: 100, tags: "露营", author_name: "露营派", author_fans: 800, published_at: ago(5 * DAY) },
  ],
  suggestions: ["防晒", "防晒霜", "防晒衣", "防晒喷雾", "防晒帽"].map((suggestion, position) => ({ suggestion, parent_keyword: "防晒", root_keyword: "防晒", position, level: 1 })),
};

const BENCHMARKS = [
  {
    userId: BENCHMARK, nickname: "小鹿穿搭", source: "blogger-analysis", reason: "通勤穿搭赛道头部", tags: ["穿搭", "通勤"], addedAt: ago(2 * DAY + 1000),
    profileSummary: { persona: "职场穿搭 · 成长期", contentPattern: "", topicDirection: "", dataBaseline: "", analyzedAt: ago(40 * DAY) },
  },
];

describe("the notes dashboard in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent } = services));
  beforeEach(async () => {
    await resetAppServices(services, { data: DATA });
  });
  afterEach(() => app?.close());

  async function open(path, { accounts = true, answers = {} } = {}) {
    harness.memory.seed({ accounts: accounts ? [{ userId: ME, nickname: "我的小店", redId: "95000001" }] : [], active: accounts ? ME : null, bloggers: BENCHMARKS });
    app = await openSignedIn(harness, path, { answers: { get_mcp_status: { sequence: [{ value: MCP_STOPPED }, { value: MCP_RUNNING }] }, start_xiaohongshu_mcp: { value: MCP_RUNNING, delayMs: 600 }, ...answers } });
    return app;
  }

  const page = () => app.page;
  const region = (name) => page().getByRole("region", { name, exact: true });
  const startCalls = async () => (await app.bridgeCalls()).filter((call) => call.cmd === "start_xiaohongshu_mcp").length;
  const tableRows = (name) =>
    page()
      .getByRole("table", { name })
      .locator("[data-rows] > [role=row]")
      .evaluateAll((rows) => rows.map((row) => [...row.querySelectorAll(":scope > [role=cell]")].slice(2, 12).map((cell) => cell.textContent.trim())));
  // The board scrolls inside its own column; the whole-board picture grows the window to fit it.
  const shot = async (name) => {
    await saveScreenshot(page(), name);
    const folder = process.env.DASHBOARD_SHOTS;
    if (!folder) return;
    const height = await page().evaluate(() => Math.max(800, ...[...document.querySelectorAll("main, aside")].map((box) => box.scrollHeight + 110)));
    await page().setViewportSize({ width: 1280, height });
    await page().waitForTimeout(400);
    await page().screenshot({ path: `${folder}/${name}.png` });
    await page().setViewportSize({ width: 1280, height: 800 });
  };

  test("a stopped service is started once; the board opens with the own notes' count on its tab", async () => {
    await open("/dashboard");
    await page().getByRole("link", { name: /赛道看板/ }).waitFor({ timeout: 25_000 });
    await eventually("the notes tab", () => app.pathname() === "/dashboard/notes");
    await page().getByRole("link", { name: /赛道看板/ }).getByLabel("我的笔记 4 篇").waitFor();
    await page().waitForTimeout(4000);
    assert.equal(await startCalls(), 1);
    assert.deepEqual(app.pageErrors, []);
  });

  test("a start that fails leaves the button, which tries again", async () => {
    await open("/dashboard/notes", { answers: { get_mcp_status: { value: MCP_STOPPED }, start_xiaohongshu_mcp: { error: "端口 18060 仍被占用" } } });
    const button = page().getByRole("button", { name: "启动服务" });
    await button.waitFor({ timeout: 20_000 });
    await page().getByText("端口 18060 仍被占用").waitFor();
    await shot("dashboard-service-stopped");
    await page().waitForTimeout(2500);
    assert.equal(await startCalls(), 1);
    await button.click();
    await eventually("a second start", async () => (await startCalls()) === 2);
  });

  test("the board reviews the own notes, analyses the library, and shows the radar, the benchmarks and the cloud", async () => {
    await open("/dashboard/notes");
    const review = region("我的账号笔记复盘");
    await review.waitFor({ timeout: 25_000 });
    await review.getByText("我的小店 · 4 篇 · 1.2万 粉").waitFor();
    assert.equal(await review.getByText("我的爆款率 (1/4)").locator("..").innerText(), "我的爆款率 (1/4)\n25.0%\nCES ≥ 2000");
    // Ranked by CES; the shares of a note without any read "—"; an account's fans divide every fan rate.
    assert.deepEqual(await tableRows("我的笔记"), [
      ["五百赞的爆款", "2.0k", "500", "300", "200", "100", "8.1%", "40.0%", "60.0%", DATA.bloggers[0].notes[0].published_at.slice(0, 10)],
      ["差一点的那篇", "2.0k", "500", "300", "200", "99", "8.1%", "40.0%", "60.0%", DATA.bloggers[0].notes[1].published_at.slice(0, 10)],
      ["<b>粗体</b>标题", "120", "80", "20", "5", "—", "0.9%", "6.3%", "25.0%", DATA.bloggers[0].notes[2].published_at.slice(0, 10)],
      ["无标题", "0", "0", "0", "0", "—", "0.0%", "—", "—", DATA.bloggers[0].notes[3].published_at.slice(0, 10)],
    ]);
    assert.equal(await review.locator("b").count(), 0);
    const mine = page().getByRole("table", { name: "我的笔记" });
    await mine.getByRole("button", { name: "赞" }).click();
    await mine.getByRole("button", { name: "赞" }).click();
    assert.deepEqual((await tableRows("我的笔记")).map((row) => row[0]), ["无标题", "<b>粗体</b>标题", "五百赞的爆款", "差一点的那篇"]);

    const library = region("赛道爆款库分析");
    await library.getByText("爆款率 (2/3)").waitFor();
    for (const chart of ["内容类型分布", "TOP 15 标签"]) {
      await library.getByRole("figure", { name: chart }).locator("canvas").first().waitFor({ timeout: 15_000 });
    }
    assert.deepEqual((await tableRows("互动 TOP 20")).map((row) => [row[0], row[6]]), [
      ["夏日通勤穿搭", "6.9%"],
      ["<img src=x onerror=alert(1)>早餐", "—"],
      ["周末露营清单", "12.5%"],
    ]);
    assert.equal(await library.locator("img[src='x']").count(), 0);

    const radar = region("近期爆款雷达");
    await radar.getByText("CES ≥ 2000 · 共 2").waitFor();
    assert.deepEqual(await radar.getByRole("listitem").evaluateAll((cards) => cards.map((card) => card.innerText.includes("2小时前") || card.innerText.includes("3天前"))), [true, true]);

    const benchmark = region("对标博主").getByRole("button", { name: "小鹿穿搭" });
    const card = await benchmark.innerText();
    for (const part of ["IP 上海", "5.2w 粉 · 单篇均互动 300", "分析页", "粉丝 4.2×", "互动 0.43×", "笔记 100 篇", "画像 1 个月前", "对标 2 天前", "职场穿搭 · 成长期", "通勤穿搭赛道头部"]) {
      assert.ok(card.includes(part), `${part} in ${card}`);
    }

    const cloud = region("关键词需求云");
    await cloud.getByText("1母 · 4子").waitFor();
    assert.deepEqual(await cloud.getByRole("list", { name: "关键词云" }).locator("[data-volume]").evaluateAll((words) => words.map((word) => `${word.textContent}:${word.dataset.volume}`)), [
      "防晒霜:high", "防晒衣:high", "防晒喷雾:high", "防晒帽:medium",
    ]);
    await region("对标博主简介").getByRole("listitem", { name: "小鹿穿搭" }).waitFor();
    await page().waitForTimeout(500);
    await shot("dashboard-with-accounts");

    await benchmark.click();
    await eventually("the blogger's page", () => app.pathname() === `/dashboard/bloggers/${BENCHMARK}`);
    // The board's side column leaves with the board, once the blogger's page has loaded.
    await eventually("the side column gone", async () => (await page().getByRole("complementary", { name: "赛道侧栏" }).count()) === 0, 10_000);
    assert.deepEqual(app.pageErrors, []);
  });

  test("without own accounts the board says how to add one and still analyses the library", async () => {
    await open("/dashboard/notes", { accounts: false });
    await page().getByText("还没标记自己的账号").waitFor({ timeout: 25_000 });
    await region("赛道爆款库分析").getByRole("figure", { name: "TOP 15 标签" }).locator("canvas").first().waitFor({ timeout: 15_000 });
    await page().waitForTimeout(500);
    await shot("dashboard-without-accounts");
    await page().getByRole("button", { name: "粘贴主页 URL 添加" }).click();
    await page().getByText("管理我的账号").waitFor();
  });

  test("发送给智能体 opens the agent picker and hands the note over in a new session", async () => {
    await open("/dashboard/notes");
    const mine = page().getByRole("table", { name: "我的笔记" });
    await mine.getByRole("button", { name: "发送给智能体" }).first().click({ timeout: 25_000 });
    await page().getByRole("dialog", { name: "选择智能体" }).getByRole("button", { name: /文案写手/ }).click();
    const create = await eventually("the session asked for", () =>
      agent.control.frames({ direction: "in" }).find((entry) => entry.frame?.type === "image_create_request"),
    );
    assert.equal(create.frame.data.config.description, "与文案写手协作中");
    assert.match(create.frame.data.config.name, /^2_\d+$/);
    await eventually("the chat", () => app.pathname().endsWith("/chat"), 10_000);
  });
});
