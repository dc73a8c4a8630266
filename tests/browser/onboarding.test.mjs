// The onboarding wizard at /onboarding/profile in the built app, signed in without a profile
// subject, over the fake cloud (the AI's reading), the memory service stand-in and the data
// service stand-in on 18060: every view of the wizard, the save with "subject" written last and
// the hand-over to keyword research, and a failed save with its retry.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { profileExtraction } from "../fakes/cloud-backend.mjs";
import { useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const RUNNING = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
const MCP_STOPPED = { running: false, port: 18060, url: "http://localhost:18060/mcp" };
const NAME = "云南小包团";
const DESCRIPTION = "面向 25-35 岁城市女性的云南 7 日小包团，8 人以内精品团，「不赶路不进店不购物」。客单价 4800 元。";
const SEEDS = profileExtraction({ name: NAME }).searchSeeds;

describe("the onboarding wizard in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(async () => {
    await harness.reset();
    agent.control.reset();
    await agent.control.startListening();
    await dataService.control.reset({});
  });
  afterEach(() => app?.close());

  const page = () => app.page;
  const heading = () => page().getByRole("heading", { level: 1 });
  const button = (name) => page().getByRole("button", { name, exact: true });
  const pick = (group, option) => page().getByRole("radiogroup", { name: group }).getByRole("radio", { name: option, exact: true }).click();
  const memoryPosts = () => harness.memory.requests.filter((request) => request.method === "POST");

  // Signed in, without a subject: the onboarding guard sends "/" here.
  async function open() {
    const { state } = harness.cloud;
    app = await harness.open("/", {
      storage: { "Admin-Token": state.issueToken(state.users[0]) },
      answers: {
        start_veyra_server: { value: RUNNING },
        get_veyra_status: { value: { ...RUNNING, running: false } },
        get_custom_roles: { value: [] },
        get_mcp_status: { value: MCP_STOPPED },
      },
    });
    await eventually("onboarding", () => app.pathname() === "/onboarding/profile", 15_000);
    await heading().filter({ hasText: "先定位" }).waitFor({ timeout: 15_000 });
  }

  async function describeBusiness() {
    await button("本地服务").click();
    await page().getByPlaceholder("例：云南小包团 / XX 古法面霜 / 30 天写作训练营").fill(NAME);
    await page().getByRole("textbox", { name: "主营业态" }).fill("精品旅游");
    await pick("门店规模", "单店");
    await pick("客单价", "2000+");
    await pick("服务半径", "全城");
    await pick("消费频次", "低频");
  }

  async function reachRefine() {
    await describeBusiness();
    await button("AI 帮我梳理").click();
    await page().getByText("Step · 03 — Refine").waitFor({ timeout: 10_000 });
  }

  // The wizard scrolls inside itself; a tall window shows a whole step in one picture.
  async function shoot(name, height = 800) {
    await page().setViewportSize({ width: 1280, height });
    await page().evaluate(() => document.querySelector("main")?.parentElement?.scrollTo(0, 0));
    // Let the entrance transitions finish.
    await page().waitForTimeout(900);
    await saveScreenshot(page(), name);
    await page().setViewportSize({ width: 1280, height: 800 });
  }

  test("from a category to keyword research: subject written last, seeds handed over, first collection started", async () => {
    // The AI takes its time, so that its view can be looked at.
    harness.cloud.script({
      path: "/agent/profile/extract",
      delayMs: 2_500,
      body: { code: 200, success: true, data: profileExtraction({ name: NAME, description: DESCRIPTION }) },
    });
    await open();
    assert.equal(await heading().textContent(), "先定位　——　你在运营什么？");
    await shoot("onboarding-step1");

    await describeBusiness();
    await page().getByRole("textbox", { name: "补充描述 · 选填" }).fill("巷子里的小团");
    await page().getByText("还差一点，再多描述几句吧").waitFor();
    assert.equal(await page().getByTestId("description-counter").textContent(), "6 / 20+ 字");
    assert.equal(await button("AI 帮我梳理").isDisabled(), true);
    await shoot("onboarding-step2-short", 1600);
    await button("参考案例 02").click();
    const description = page().getByRole("textbox", { name: "补充描述 · 选填" });
    assert.equal(await description.inputValue(), "精品瑜伽工作室，主打「每次限 8 人」的小班私教课，面向高强度工作后想要慢下来的都市女性。");
    assert.equal(await description.evaluate((box) => box === document.activeElement), true);
    await description.fill(DESCRIPTION);
    assert.equal(await button("AI 帮我梳理").isDisabled(), false);
    await shoot("onboarding-step2", 1600);

    await button("AI 帮我梳理").click();
    await page().getByText("为「本地服务」定制你的运营画像").waitFor();
    await shoot("onboarding-extracting");

    await page().getByText("Step · 03 — Refine").waitFor({ timeout: 10_000 });
    assert.equal(await heading().textContent(), "再校对　——　这样对吗？");
    await shoot("onboarding-step3", 1900);
    await button("编辑怎么卖").click();
    const how = page().getByRole("textbox", { name: "怎么卖" });
    await how.fill("小红书种草，私信报名成团");
    await shoot("onboarding-step3-editing", 1900);
    await how.press("Enter");
    await page().getByText("小红书种草，私信报名成团").waitFor();

    // The subject's write is held back a moment, so that the saving view can be looked at.
    let held = false;
    await page().route("http://127.0.0.1:18064/api/global/profile", async (route) => {
      if (!held && route.request().postDataJSON()?.field === "subject") {
        held = true;
        await new Promise((resolve) => setTimeout(resolve, 2_500));
      }
      await route.continue();
    });
    await button("完成设置，开始调研").click();
    await page().getByText("正在沉淀你的运营画像…").waitFor();
    await shoot("onboarding-saving");

    await eventually("keyword research", () => app.pathname() === "/research/keywords", 10_000);
    const posts = memoryPosts();
    assert.deepEqual(
      posts.map((request) => request.body.field),
      [...posts.slice(0, 4).map((request) => request.body.field), "subject"],
    );
    assert.deepEqual(posts.slice(0, 4).map((request) => request.body.field).sort(), ["audience", "keywords", "monetization", "value-prop"]);
    assert.ok(posts[4].time >= Math.max(...posts.slice(0, 4).map((request) => request.time)));
    assert.deepEqual(harness.memory.state.snapshot().global, {
      profile: {
        audience: `${NAME}的核心产品`,
        "value-prop": "小红书种草，私信报名成团",
        monetization: "起步阶段 · 小而美",
        subject: `**大类**：本地服务\n\n**名称**：${NAME}\n\n**摘要**：${NAME}：${Array.from(DESCRIPTION).slice(0, 30).join("")}`,
      },
      preferences: { keywords: SEEDS.join("\n") },
    });

    // Keyword research takes the seeds once and starts collecting the first.
    const collect = await eventually(
      "the first collection",
      async () => (await dataService.control.requests({ method: "POST", path: "/v1/suggestions/collect-full" }))[0],
      15_000,
    );
    assert.equal(collect.body.keyword, SEEDS[0]);
    assert.deepEqual(
      await page().evaluate(() => [localStorage.getItem("tolvane_search_seeds"), localStorage.getItem("tolvane_initial_keywords")]),
      [null, null],
    );
    await saveScreenshot(page(), "onboarding-after-research");
    assert.deepEqual(app.pageErrors, []);
  });

  test("a failing preference write: no subject, the error view, and 重试 back to step 3", async () => {
    await harness.memory.fail({ path: "/api/global/preferences", status: 500, body: "disk full" });
    await open();
    await reachRefine();
    await button("移除 云南小包团避坑").click();
    await button("完成设置，开始调研").click();

    await page().getByText("出了点问题").waitFor({ timeout: 10_000 });
    assert.equal(await page().getByRole("alert").textContent(), "memory-mcp /api/global/preferences 500: disk full");
    await page().getByText("Something Went Wrong").waitFor();
    await shoot("onboarding-error");
    assert.equal(app.pathname(), "/onboarding/profile");
    assert.deepEqual(memoryPosts().map((request) => request.body.field).sort(), ["audience", "keywords", "monetization", "value-prop"]);
    assert.equal(harness.memory.state.snapshot().global.profile.subject, undefined);
    assert.equal(await page().evaluate(() => localStorage.getItem("tolvane_search_seeds")), null);

    await button("重试").click();
    assert.equal(await heading().textContent(), "再校对　——　这样对吗？");
    await page().getByText("4 个 · 喂给下一步采集").waitFor();
    assert.deepEqual(app.pageErrors, []);
  });
});
