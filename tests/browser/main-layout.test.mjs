// The signed-in frame in the built page: starting the agent server through the bridge with the
// user's token, the start-up screen, the rail once the agent side is up (the stand-in agent server
// on 127.0.0.1:7726, the fake cloud's roles), the start-up error with its way forward, the collect
// progress from the data service's event stream, and the connection banner.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { afterEach, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { resetAppServices, useAppServices } from "./support/app-services.mjs";
import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";


const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const BANNER_FIXTURE = join(repo, "tests", "browser", "fixtures", "mcp-banner");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");

const RUNNING = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
const STOPPED = { ...RUNNING, running: false };
const MCP_STOPPED = { running: false, port: 18060, url: "http://localhost:18060/mcp" };

describe("the signed-in frame in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services);
    await dataService.control.listener({ up: true });
  });
  afterEach(() => app?.close());

  const signedIn = () => {
    const { state } = harness.cloud;
    return state.issueToken(state.users[0]);
  };
  // What the native side would answer; the start may be told to wait or to fail.
  const answers = (start) => ({
    start_veyra_server: start,
    get_veyra_status: { value: STOPPED },
    get_custom_roles: { value: [] },
    get_mcp_status: { value: MCP_STOPPED },
  });
  const statusLine = () => app.page.getByRole("status").first().textContent();
  const rail = () => app.page.getByRole("navigation", { name: "主导航" });

  test("starts the agent server with the user's token, shows the start-up screen, then the rail", async () => {
    // The port stays closed until the start answers, as it does while the native side launches it.
    await agent.control.stopListening();
    const token = signedIn();
    app = await harness.open("/ops/library", {
      storage: { "Admin-Token": token },
      answers: answers({ value: RUNNING, delayMs: 1500 }),
    });
    const { page } = app;
    await page.getByText("正在启动本地服务...").waitFor();
    await saveScreenshot(page, "main-layout-starting");
    // The screen shows from the first moment; the start follows the check that nothing runs yet.
    const starts = await eventually("the start call", async () => {
      const calls = (await app.bridgeCalls()).filter((call) => call.cmd === "start_veyra_server");
      return calls.length > 0 && calls;
    });
    assert.deepEqual(
      starts.map((call) => call.args),
      [{ config: { auth_token: token } }],
    );

    await agent.control.startListening();
    await rail().waitFor({ timeout: 10_000 });
    assert.equal(await page.getByText("正在启动本地服务...").count(), 0);
    assert.equal(await rail().getByRole("button", { name: "运营", exact: true }).getAttribute("aria-current"), "page");
    assert.equal(await rail().getByRole("button", { name: "账号" }).textContent(), "U");

    // The client lists the conversations of the account, on behalf of the user in the token.
    const listed = await eventually("the conversation list request", () =>
      agent.control
        .frames({ direction: "in" })
        .map((entry) => entry.frame)
        .find((frame) => frame?.type === "image_list_request"),
    );
    assert.equal(listed.data.containerId, "tester");
    assert.deepEqual(listed.data.userContext, { userId: 1 });
    const cloudRoles = harness.cloud.requests.filter((request) => request.path === "/agent/agentRole/active-roles");
    assert.equal(cloudRoles.length, 1);
    const calls = await app.bridgeCalls();
    assert.ok(calls.some((call) => call.cmd === "get_custom_roles"));
    assert.ok(calls.some((call) => call.cmd === "write_token_file" && call.args.token === token));
    await saveScreenshot(page, "main-layout");
  });

  test("a failed start shows the error with 重试, which starts the server again", async () => {
    await agent.control.stopListening();
    app = await harness.open("/dashboard", {
      storage: { "Admin-Token": signedIn() },
      answers: answers({ sequence: [{ error: "Veyra server startup timeout (30s)" }, { value: RUNNING, delayMs: 500 }] }),
    });
    const { page } = app;
    await page.getByText("服务启动失败: Veyra server startup timeout (30s)").waitFor();
    assert.equal(await page.getByRole("button", { name: "退出登录" }).count(), 1);
    await saveScreenshot(page, "main-layout-start-failed");

    await page.getByRole("button", { name: "重试" }).click();
    await page.getByText("正在启动本地服务...").waitFor();
    await agent.control.startListening();
    await rail().waitFor({ timeout: 10_000 });
    const starts = (await app.bridgeCalls()).filter((call) => call.cmd === "start_veyra_server");
    assert.equal(starts.length, 2);
  });

  test("signing out from the start-up error goes to the sign-in page", async () => {
    await agent.control.stopListening();
    app = await harness.open("/dashboard", {
      storage: { "Admin-Token": signedIn() },
      answers: answers({ error: "Failed to spawn veyra-server: No such file or directory" }),
    });
    await app.page.getByRole("button", { name: "退出登录" }).click();
    await eventually("the sign-in page", () => app.pathname() === "/login");
    await eventually("the token file cleared", async () =>
      (await app.bridgeCalls()).some((call) => call.cmd === "clear_token_file"),
    );
  });

  test("shows comment collection from the data service's event stream", async () => {
    app = await harness.open("/research", {
      storage: { "Admin-Token": signedIn() },
      answers: answers({ value: RUNNING }),
    });
    const { page } = app;
    await rail().waitFor({ timeout: 10_000 });
    await eventually("the page on the progress stream", async () => (await dataService.control.streams())["collect-progress"] > 0);
    const push = (data) => dataService.control.stream("collect-progress", { data });

    push({ type: "comment_page", commentNoteId: "note-1", commentPage: 2, commentCollected: 12 });
    await page.getByText("采集评论 · 第 2 页").waitFor();
    await page.getByText("已采 12").waitFor();

    push({ type: "comment_page", commentNoteId: "note-1", commentPage: 3, commentCollected: 40, commentTarget: 100 });
    await page.getByText("40 / 100").waitFor();
    assert.equal(await page.getByRole("progressbar").locator("div").getAttribute("style"), "width: 40%;");
    await saveScreenshot(page, "main-layout-collecting");

    push({ type: "comment_rate_limited", commentNoteId: "note-1", commentCollected: 40 });
    await page.getByText("小红书触发安全限制").waitFor();
    await page.getByText("访问频繁，请稍后再试 (300013)").waitFor();
    await page.getByText("已采集 40 条评论后被打断。建议等 10-30 分钟后再继续。").waitFor();
    assert.equal(await page.getByText("采集评论 · 第 3 页").count(), 0);
    await saveScreenshot(page, "main-layout-rate-limited");

    await page.getByRole("button", { name: "关闭" }).click();
    assert.equal(await page.getByText("小红书触发安全限制").count(), 0);
  });

  describe("the connection banner", () => {
    const bannerPage = useFixturePage(BANNER_FIXTURE);

    async function openBanner() {
      const { context, page } = await bannerPage.launch();
      await context.addInitScript({ path: STAND_IN });
      await page.goto(`${bannerPage.origin}/`);
      await page.waitForFunction(() => typeof window.__askDaemon === "function");
      app = {
        page,
        askDaemon: () => page.evaluate(() => window.__askDaemon()),
        close: () => context.close().catch(() => {}),
      };
      return app;
    }

    test("appears when the data service refuses connections, and goes once it answers again", async () => {
      const { page, askDaemon } = await openBanner();
      const banner = page.getByText("小红书 MCP 服务连接异常");
      await askDaemon();
      assert.equal(await banner.count(), 0, "a reachable service shows no banner");

      await dataService.control.listener({ up: false });
      assert.deepEqual(await askDaemon(), { running: false, pluginConnected: false, ready: false, message: "无法连接服务" });
      await banner.waitFor();
      await page.getByText("请检查桌面端是否启动，或刷新页面重试。已自动重试，仍失败请联系支持。").waitFor();

      await page.getByRole("button", { name: "关闭" }).click();
      assert.equal(await banner.count(), 0);
      await askDaemon();
      assert.equal(await banner.count(), 0, "dismissed until the service was reachable again");

      await dataService.control.listener({ up: true });
      await askDaemon();
      await dataService.control.listener({ up: false });
      await askDaemon();
      await banner.waitFor();
    });
  });
});
