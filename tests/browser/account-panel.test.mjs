// The account panel beside the rail's avatar, its "我的博主" accounts dialog and the settings
// page, on the built page signed in: the plan and credit from the fake cloud, the top-up picture,
// the user's own accounts from the memory service with their profiles and automatic note sync from
// the data service stand-in, the password and e-mail forms against the fake cloud, and the
// launch-at-login switch through the bridge stand-in.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { EMAIL_CODE, eventually, saveScreenshot } from "./support/page-harness.mjs";

const HOUR = 3600_000;
const MCP_RUNNING = { running: true, port: 18060, url: "http://localhost:18060/mcp" };
const ids = { own: "5f1a00000000000000000a01", second: "5f1a00000000000000000a02", pasted: "5f1a00000000000000000a03" };

const note = (id, hoursAgo, likes) => ({
  note_id: id,
  title: `笔记 ${id}`,
  like_count: likes,
  collect_count: 1,
  comment_count: 1,
  share_count: 0,
  published_at: new Date(Date.now() - hoursAgo * HOUR).toISOString(),
  is_enriched: 1,
});

// The own account has two notes this week (of three) and 12,345 likes in all; the second one is
// larger. Both were synced an hour ago, so opening the panel syncs nothing unless a case says so.
const dataFixture = () => ({
  bloggers: [
    {
      user_id: ids.own, nickname: "通勤穿搭日记", red_id: "95001001", fans: 1860, follows: 210, likes: 12_345, is_self: true, tag_ids: [],
      notes: [note("6a0000000000000000000001", 5, 1200), note("6a0000000000000000000002", 30, 34), note("6a0000000000000000000003", 200, 5000)],
    },
    {
      user_id: ids.second, nickname: "城市露营家", red_id: "95001002", fans: 52_000, follows: 12, likes: 987_654, tag_ids: [],
      notes: [note("6a0000000000000000000004", 400, 10)],
    },
  ],
  sync_configs: [
    { user_id: ids.own, sync_interval_hours: 72, last_sync_at: new Date(Date.now() - HOUR).toISOString() },
    { user_id: ids.second, sync_interval_hours: 72, last_sync_at: new Date(Date.now() - HOUR).toISOString() },
  ],
});

const ACCOUNTS = [
  { userId: ids.own, nickname: "通勤穿搭日记", redId: "95001001", avatar: "", note: "" },
  { userId: ids.second, nickname: "城市露营家", redId: "95001002", avatar: "", note: "" },
];

describe("the account panel and settings in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { data: dataFixture() });
  });
  afterEach(() => app?.close());

  async function open(path = "/research", { running = true, answers = {} } = {}) {
    app = await openSignedIn(harness, path, { answers: { get_mcp_status: { value: running ? MCP_RUNNING : { ...MCP_RUNNING, running: false } }, ...answers } });
    await rail().waitFor({ timeout: 15_000 });
    return app;
  }
  const rail = () => app.page.getByRole("navigation", { name: "主导航" });
  const panel = () => app.page.locator("nav [data-account-panel]");
  const openPanel = async () => {
    await rail().getByRole("button", { name: "账号" }).click();
    await panel().getByText("Tolvane 用户").waitFor();
  };
  const tile = (label) => panel().locator(`[data-tile="${label}"]`);
  const tileValue = (label) => tile(label).locator("span").first().textContent();
  const profileReads = (userId) =>
    dataService.control.requests({ method: "GET", path: "/v1/user/profile" }).filter((request) => request.query.userId === userId);
  // A dialog fades in; a picture taken before it has finished shows it dimmed.
  const settled = () => new Promise((done) => setTimeout(done, 500));
  const noteSyncs = () => dataService.control.requests({ method: "POST", path: "/v1/published-notes/sync" });

  test("shows the plan and credit, and an empty 我的博主 fills through the dialog", async () => {
    await open();
    await openPanel();
    await panel().getByText("月度版").waitFor();
    await panel().getByText("12.00积分 / 100.00积分").waitFor();
    await panel().getByText("3.00积分 / 20.00积分").waitFor();
    assert.equal(await panel().getByText("tester", { exact: true }).count(), 1);
    await panel().getByText('还没标注"我的博主"').waitFor();
    await saveScreenshot(app.page, "account-panel-empty");

    await panel().getByRole("button", { name: "标注一个博主" }).click();
    const dialog = app.page.getByRole("dialog", { name: /管理我的账号/ });
    await dialog.getByText("还没有标记的账号 — 在下方粘贴主页链接添加").waitFor();
    const input = dialog.getByPlaceholder("粘贴小红书主页 URL 或 24 位 userId");
    await input.fill("https://www.xiaohongshu.com/user/profile/not-an-id?x=1");
    await input.press("Enter");
    await dialog.getByText("没识别出 userId — 粘贴小红书主页 URL 或直接输入 24 位 ID").waitFor();

    await input.fill(`https://www.xiaohongshu.com/user/profile/${ids.own}?xsec_token=AB12&xsec_source=pc_share`);
    await dialog.getByRole("button", { name: "添加" }).click();
    await dialog.getByText("小红书号 95001001").waitFor();
    assert.equal(await input.inputValue(), "");
    assert.deepEqual(harness.memory.state.snapshot().accounts, [{ userId: ids.own, nickname: "通勤穿搭日记", avatar: "", redId: "95001001", note: "" }]);

    await input.fill(`来看看「城市露营家」的主页 ${ids.second} 复制本条信息打开小红书`);
    await input.press("Enter");
    await dialog.getByText("小红书号 95001002").waitFor();
    assert.match(await dialog.getByRole("heading").textContent(), /管理我的账号 · 2/);
    await settled();
    await saveScreenshot(app.page, "account-dialog");

    await input.fill(ids.own);
    await input.press("Enter");
    await dialog.getByText("这个账号已经在我的账号列表里了").waitFor();

    await dialog.getByRole("listitem").filter({ hasText: "城市露营家" }).getByRole("button", { name: "移除" }).click();
    await eventually("the account removed", () => harness.memory.state.snapshot().accounts.length === 1);
    await dialog.getByText("城市露营家").waitFor({ state: "detached" });

    // Pressing in the dialog kept the panel open; closing the dialog shows the account added.
    await dialog.getByRole("button", { name: "关闭" }).click();
    await panel().getByText("通勤穿搭日记").waitFor();
    assert.equal(await tileValue("已发布"), "3");
    assert.equal(await tileValue("累计赞"), "1.2w");
    assert.equal(await tileValue("7天新发"), "2篇");
    assert.equal(await tile("7天新发").getAttribute("title"), "近 7 天发布 2 篇 · 累计获赞 1.2k");
    await panel().getByText("粉丝 1.9k").waitFor();
    await panel().getByText("7天获赞 1.2k").waitFor();
    assert.equal(await panel().getByRole("button", { name: "切换" }).count(), 0);
    assert.deepEqual(app.pageErrors, []);
  });

  test("switching accounts shows the other's profile and makes it active", async () => {
    harness.memory.seed({ accounts: ACCOUNTS, active: ids.own });
    await open();
    await openPanel();
    await panel().getByText("通勤穿搭日记").waitFor();
    await eventually("the own profile", async () => (await tileValue("累计赞")) === "1.2w", 10_000);
    await saveScreenshot(app.page, "account-panel");

    await panel().getByRole("button", { name: "切换" }).click();
    await panel().getByRole("option", { name: "城市露营家" }).click();
    await panel().getByText("小红书号 95001002").waitFor();
    await eventually("the second profile", async () => (await tileValue("累计赞")) === "98.8w", 10_000);
    assert.equal(await tileValue("7天新发"), "0篇");
    await panel().getByText("粉丝 5.2w").waitFor();
    assert.equal(await panel().getByText(/7天获赞/).count(), 0);
    await eventually("the active account in the memory service", () => harness.memory.state.snapshot().active === ids.second);
    const reads = profileReads(ids.second);
    assert.equal(reads.length, 1);
    assert.deepEqual(
      { source: reads[0].query.source, enrich: reads[0].query.enrich, enrichLimit: reads[0].query.enrichLimit, redId: reads[0].query.redId, refresh: reads[0].query.refresh },
      { source: "dom", enrich: "true", enrichLimit: "30", redId: "95001002", refresh: undefined },
    );

    // Closed and opened again, the panel starts from the active account.
    await rail().getByRole("button", { name: "账号" }).click();
    await panel().waitFor({ state: "detached" });
    await openPanel();
    await panel().getByText("小红书号 95001002").waitFor();
  });

  test("an account due for sync is refreshed and its notes synced once when the panel opens", async () => {
    harness.memory.seed({ accounts: ACCOUNTS, active: ids.own });
    await dataService.control.reset({ ...dataFixture(), sync_configs: [{ user_id: ids.own, sync_interval_hours: 72, last_sync_at: new Date(Date.now() - 73 * HOUR).toISOString() }] });
    await open();
    await openPanel();
    const sync = await eventually("the note sync", () => noteSyncs()[0], 10_000);
    assert.deepEqual(sync.body, { user_id: ids.own, limit: 50 });
    await eventually("the refreshed profile", () => profileReads(ids.own).some((request) => request.query.refresh === "true"), 10_000);
    await eventually("the profile shown", async () => (await tileValue("累计赞")) === "1.2w", 10_000);
    assert.equal(noteSyncs().length, 1);
    assert.equal(profileReads(ids.own).filter((request) => request.query.refresh === "true").length, 1);

    // Synced just now, the account is not due when the panel opens again.
    await rail().getByRole("button", { name: "账号" }).click();
    await openPanel();
    await eventually("the profile read again", () => profileReads(ids.own).length === 3, 10_000);
    await new Promise((done) => setTimeout(done, 1000));
    assert.equal(noteSyncs().length, 1);
  });

  test("with the service stopped the panel offers to start it", async () => {
    harness.memory.seed({ accounts: ACCOUNTS, active: ids.own });
    await open("/research", { running: false, answers: { start_xiaohongshu_mcp: { value: MCP_RUNNING, delayMs: 800 } } });
    await openPanel();
    await panel().getByText("小红书服务未启动").waitFor();
    await panel().getByText("启动后才能拉博主数据").waitFor();
    await panel().getByText("离线").waitFor();
    await saveScreenshot(app.page, "account-panel-service-down");
    assert.equal(profileReads(ids.own).length, 0);

    await panel().getByRole("button", { name: "启动服务" }).click();
    await panel().getByRole("button", { name: "启动中..." }).waitFor();
    await panel().getByText("通勤穿搭日记").waitFor({ timeout: 10_000 });
    await panel().getByText("在线").waitFor();
    await eventually("the profile read", () => profileReads(ids.own).length === 1, 10_000);
  });

  test("余额充值 shows the top-up picture over the panel", async () => {
    await open();
    await openPanel();
    await panel().getByRole("button", { name: "余额充值" }).click();
    const picture = app.page.getByRole("dialog", { name: "微信扫码联系客服充值" });
    const image = picture.getByRole("img", { name: "微信二维码" });
    await image.waitFor();
    await eventually("the picture loaded", () => image.evaluate((element) => element.complete && element.naturalWidth > 0));
    assert.equal(decodeURIComponent(new URL(await image.evaluate((element) => element.src)).pathname), "/二维码.jpg");
    const card = await picture.evaluate((element) => [element.offsetWidth, element.offsetHeight]);
    assert.deepEqual(card, [240, 240], "a square card 30 % of the window high");
    await settled();
    await saveScreenshot(app.page, "account-top-up");

    // A press outside the card closes the picture and leaves the panel open.
    await app.page.mouse.click(1200, 60);
    await picture.waitFor({ state: "detached" });
    assert.equal(await panel().count(), 1);
    await app.page.mouse.click(1200, 60);
    await panel().waitFor({ state: "detached" });
  });

  test("退出登录 in the panel signs out", async () => {
    await open();
    await openPanel();
    await panel().getByRole("button", { name: "退出登录" }).click();
    await eventually("the sign-in page", () => app.pathname() === "/login", 10_000);
  });

  test("settings change the password and the e-mail address on the cloud", async () => {
    await open("/settings");
    const page = app.page;
    await page.getByRole("heading", { name: "设置" }).waitFor();
    await page.getByText("当前账号: tester").waitFor();
    await saveScreenshot(page, "settings");
    const submitPassword = page.getByRole("button", { name: "确认修改" }).first();
    assert.equal(await submitPassword.isDisabled(), true);

    await page.getByLabel("当前密码", { exact: true }).fill("secret123");
    await page.getByLabel("新密码", { exact: true }).fill("12345");
    await page.getByLabel("确认新密码", { exact: true }).fill("12345");
    await submitPassword.click();
    await page.getByText("新密码长度不能少于6位").waitFor();

    await page.getByLabel("当前密码", { exact: true }).fill("wrong-one");
    await page.getByLabel("新密码", { exact: true }).fill("new-secret");
    await page.getByLabel("确认新密码", { exact: true }).fill("new-secret");
    await page.getByRole("button", { name: "显示新密码" }).click();
    assert.equal(await page.getByLabel("新密码", { exact: true }).getAttribute("type"), "text");
    await submitPassword.click();
    await page.getByText("修改密码失败，旧密码错误").waitFor();

    await page.getByLabel("当前密码", { exact: true }).fill("secret123");
    await submitPassword.click();
    await page.getByText("密码修改成功").waitFor();
    assert.equal(await page.getByLabel("新密码", { exact: true }).inputValue(), "");
    assert.equal(harness.cloud.state.users[0].password, "new-secret");

    const email = page.getByLabel("新邮箱地址");
    await email.fill("not-an-address");
    await page.getByRole("button", { name: "发送验证码" }).click();
    await page.getByText("请输入有效的邮箱地址").waitFor();
    await email.fill("moved@example.com");
    await page.getByRole("button", { name: "发送验证码" }).click();
    await page.getByRole("button", { name: /^(60|59)s$/ }).waitFor();
    await page.getByLabel("邮箱验证码").fill("000000");
    await page.getByRole("button", { name: "确认修改" }).nth(1).click();
    await page.getByText("验证码错误或已过期").waitFor();
    await page.getByLabel("邮箱验证码").fill(EMAIL_CODE);
    await page.getByRole("button", { name: "确认修改" }).nth(1).click();
    await page.getByText("邮箱修改成功").waitFor();
    assert.equal(harness.cloud.state.users[0].email, "moved@example.com");
    assert.equal(await email.inputValue(), "");
    await saveScreenshot(page, "settings-done");
  });

  test("the launch-at-login switch shows what the shell answers after each press", async () => {
    await open("/settings", {
      answers: {
        "plugin:autostart|is_enabled": { sequence: [{ value: false }, { value: false }, { value: true }] },
        "plugin:autostart|enable": { sequence: [{ error: "could not write the autostart entry", delayMs: 300 }, { value: null }] },
      },
    });
    const toggle = app.page.getByRole("switch", { name: "开机自启动" });
    await toggle.waitFor();
    assert.equal(await toggle.getAttribute("aria-checked"), "false");
    assert.equal(await app.page.getByText("此功能仅在桌面客户端中可用").count(), 0);

    await toggle.click();
    await app.page.getByRole("status", { name: "加载中" }).waitFor();
    await eventually("the switch usable again", () => toggle.isEnabled());
    assert.equal(await toggle.getAttribute("aria-checked"), "false");

    await toggle.click();
    await eventually("the switch on", async () => (await toggle.getAttribute("aria-checked")) === "true");
    const calls = (await app.bridgeCalls()).map((call) => call.cmd).filter((cmd) => cmd.startsWith("plugin:autostart"));
    assert.deepEqual(calls, [
      "plugin:autostart|is_enabled",
      "plugin:autostart|enable",
      "plugin:autostart|is_enabled",
      "plugin:autostart|enable",
      "plugin:autostart|is_enabled",
    ]);
  });
});
