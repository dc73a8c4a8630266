// The roles UI in Chromium on a page of its own: the agent picker, role management (hiding,
// deleting, creating) and the conversation list, with the agents store loaded from the cloud
// backend stand-in and the bridge stand-in's in-memory role store.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { roleEditorTools, startCloudBackend } from "../fakes/cloud-backend.mjs";
import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, forwardFetch, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "role-panel");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");
// A 1 x 1 red PNG, as the role store keeps an uploaded icon.
const RED_DOT_PNG = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
// Nothing listens here: the cloud is down.
const UNREACHABLE_API = "http://127.0.0.1:9/prod-api";

const THEME = { bg: "bg-sky-50", text: "text-sky-700", border: "border-sky-100", icon_bg: "bg-sky-100", active_indicator: "bg-sky-600" };
const OFFICIAL = [
  { id: 1, name: "小红书运营助手", description: "帮你分析账号数据、规划选题", icon: "📕", theme: { ...THEME, icon_bg: "bg-rose-100", text: "text-rose-700" }, mcps: [] },
  { id: 2, name: "文案写手", description: "把卖点写成小红书笔记", icon: "📝", mcps: [] },
  { id: 3, name: "数据分析师", description: "", icon: "📊", theme: THEME, mcps: [] },
];
const customRole = (id, name, createdAt, fields = {}) => ({
  id,
  name,
  description: "",
  icon: "🤖",
  system_prompt: "",
  greeting: null,
  mcp_servers: ["xiaohongshu-mcp", "memory-mcp"],
  allowed_tools: [],
  disallowed_tools: [],
  theme: null,
  created_at: createdAt,
  updated_at: createdAt,
  ...fields,
});
// Listed newest first: Foo, then Bar.
const CUSTOM = [customRole("c-bar", "Bar", 1_700_000_000, { icon: "🎨", description: "画封面" }), customRole("c-foo", "Foo", 1_700_000_500)];

describe("the roles UI in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let cloud;
  let app;

  before(async () => {
    cloud = await startCloudBackend();
  });
  after(() => cloud?.close());
  beforeEach(() => {
    cloud.reset();
    cloud.state.agentRoles = structuredClone(OFFICIAL);
    cloud.state.availableTools = roleEditorTools();
  });

  async function open({ api = cloud.apiBase, roles = CUSTOM, icons = {} } = {}) {
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1100, height: 760 });
    const token = cloud.state.issueToken(cloud.state.users[0]);
    await context.exposeFunction("__tolvaneStandInFetch", forwardFetch);
    await context.addInitScript({ content: `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ roleStore: { roles, icons } })};` });
    await context.addInitScript({ path: STAND_IN });
    await context.addInitScript({ content: `localStorage.setItem("Admin-Token", ${JSON.stringify(token)});` });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    const dialogs = [];
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.message());
      void dialog.accept();
    });
    await page.goto(`${fixture.origin}/?api=${encodeURIComponent(api)}`);
    app = {
      page,
      pageErrors,
      dialogs,
      agents: () => page.evaluate(() => window.__agents()),
      calls: (cmd) => page.evaluate((name) => window.__TOLVANE_STAND_IN__.calls.filter((call) => call.cmd === name).map((call) => call.args), cmd),
      storedRoles: () => page.evaluate(() => window.__TOLVANE_STAND_IN__.roleStore.roles().map((role) => role.name)),
      answer: (cmd, answer) => page.evaluate(([name, value]) => window.__TOLVANE_STAND_IN__.answer(name, value), [cmd, answer]),
    };
    return app;
  }

  const list = () => app.page.getByRole("complementary", { name: "消息" });
  const panelRow = (name) => list().locator("[data-role-row]").filter({ has: app.page.getByText(name, { exact: true }) });
  // By attribute, not by role: while a modal question is open the rest of the page is hidden
  // from the accessibility tree.
  const panelNames = (section) => app.page.locator(`aside[aria-label="消息"]`).locator(`section[aria-label="${section}"] [data-role-row] [data-slot="name"]`).allTextContents();
  const openPanel = async () => {
    await list().getByRole("tab", { name: "角色管理" }).click();
    await list().getByRole("region", { name: "自定义角色" }).waitFor();
  };
  const openPicker = async () => {
    await app.page.getByRole("main").getByRole("button", { name: "选择智能体" }).click();
    const dialog = app.page.getByRole("dialog", { name: "选择智能体" });
    await dialog.waitFor();
    // The last card has faded in.
    await app.page.waitForTimeout(600);
    return dialog;
  };
  const cardNames = (dialog, group) => dialog.getByRole("region", { name: group }).locator('[data-slot="name"]').allTextContents();

  test("the picker lists 3 official roles, then the 2 custom ones marked 自定义", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    const dialog = await openPicker();

    assert.equal(await dialog.getByText("5 个智能体就绪").count(), 1);
    assert.deepEqual(await cardNames(dialog, "官方角色"), ["小红书运营助手", "文案写手", "数据分析师"]);
    assert.deepEqual(await cardNames(dialog, "我的角色"), ["Foo", "Bar"]);
    const cards = dialog.locator("section button:not(:text-is('管理'))");
    const badges = await cards.evaluateAll((buttons) => buttons.map((button) => button.textContent.includes("自定义")));
    assert.deepEqual(badges, [false, false, false, true, true]);
    const tile = await dialog.getByRole("img", { name: "小红书运营助手" }).evaluate((icon) => getComputedStyle(icon.parentElement).backgroundColor);
    assert.notEqual(tile, "rgba(0, 0, 0, 0)");
    await saveScreenshot(app.page, "role-picker");

    await dialog.getByRole("button", { name: /文案写手/ }).click();
    await app.page.getByRole("dialog").waitFor({ state: "detached" });
    assert.deepEqual(await app.page.evaluate(() => window.__picked), ["2"]);

    // 管理角色 opens role management in the list.
    await (await openPicker()).getByRole("button", { name: "管理角色" }).click();
    await list().getByRole("button", { name: "新建角色" }).waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("the conversation list groups conversations under their agents, closed ones apart", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    const groups = list().locator("[data-agent-group]");
    assert.deepEqual(await groups.evaluateAll((nodes) => nodes.map((node) => node.getAttribute("data-agent-group"))), ["1", "2", "3", "c-foo", "c-bar"]);
    const subtitle = (name) => list().getByRole("region", { name }).locator("button[aria-expanded], button").first().locator("span.block").textContent();
    assert.equal(await subtitle("小红书运营助手"), "2 个对话");
    assert.equal(await subtitle("文案写手"), "1 个对话");
    assert.equal(await subtitle("数据分析师"), "点击开始对话");
    assert.equal(await subtitle("Foo"), "1 个对话");
    assert.equal(await list().getByText("不会显示").count(), 0);
    // The open conversation's agent is expanded; one of its conversations is responding.
    assert.equal(await list().getByText("本周选题规划").count(), 1);
    assert.ok((await list().getByRole("region", { name: "小红书运营助手" }).getByRole("status", { name: "回复中" }).count()) >= 1);

    await list().getByRole("button", { name: "已关闭 (2)" }).click();
    await list().getByText("旧的标题讨论").waitFor();
    await list().getByText("已关闭的对话").waitFor();
    const row = list().locator("[data-conversation]").filter({ hasText: "账号数据复盘" });
    await list().getByRole("region", { name: "小红书运营助手" }).hover();
    await row.hover();
    await row.getByRole("button", { name: "更多操作" }).click();
    await list().getByRole("menu").waitFor();
    await saveScreenshot(app.page, "conversation-list");
    await app.page.mouse.click(700, 500);
    await list().getByRole("menu").waitFor({ state: "detached" });
  });

  test("the mention dialog hands over the chosen format and each agent's instruction", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    await app.page.getByRole("button", { name: "@ 提及" }).click();
    const dialog = app.page.getByRole("dialog", { name: "@ 提及确认" });
    await dialog.getByText("将消息发送给 3 个智能体").waitFor();
    await dialog.getByRole("button", { name: /摘要模式/ }).click();
    await dialog.getByRole("option", { name: /结构化模式/ }).click();
    await dialog.getByLabel("为每个智能体配置不同的附加指令").check();
    await dialog.getByPlaceholder("给 文案写手 的附加指令（可选）...").fill("语气活泼一些");
    await saveScreenshot(app.page, "mention-dialog");
    await dialog.getByRole("button", { name: "发送" }).click();
    await dialog.waitFor({ state: "detached" });
    const result = await app.page.evaluate(() => window.__mention);
    assert.equal(result.contextFormat, "structured");
    assert.equal("customContext" in result, false);
    assert.deepEqual(
      result.agentConfigs.map((entry) => [entry.agent.name, entry.customMessage, entry.useCustomMessage]),
      [["小红书运营助手", "", false], ["文案写手", "语气活泼一些", true], ["数据分析师", "", false]],
    );
    assert.equal(result.addToCurrentGroup, false);
  });

  test("hiding an official role dims it in the panel and takes it out of the available agents", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    await openPanel();
    assert.deepEqual(await panelNames("自定义角色"), ["Foo", "Bar"]);
    assert.deepEqual(await panelNames("系统角色"), ["小红书运营助手", "文案写手", "数据分析师"]);

    await panelRow("文案写手").getByRole("button", { name: /文案写手/ }).click();
    assert.deepEqual(
      await panelRow("文案写手").locator("button:not([aria-expanded])").allTextContents(),
      ["记忆管理", "隐藏角色"],
    );
    await panelRow("文案写手").getByRole("button", { name: "隐藏角色" }).click();

    await panelRow("文案写手").getByRole("button", { name: "显示角色" }).waitFor();
    assert.equal(await panelRow("文案写手").evaluate((row) => getComputedStyle(row).opacity), "0.5");
    assert.deepEqual(await panelNames("系统角色"), ["小红书运营助手", "文案写手", "数据分析师"]);
    const { available, all } = await app.agents();
    assert.deepEqual(available, ["1", "3", "c-foo", "c-bar"]);
    assert.ok(all.includes("2"));
    const stored = JSON.parse(await app.page.evaluate(() => localStorage.getItem("tolvane_role_blacklist")));
    assert.deepEqual(stored.blacklistedRoles, ["2"]);
    await saveScreenshot(app.page, "role-panel-hidden");

    // A custom role's row offers everything; 记忆管理 hands the action to the host.
    await panelRow("Foo").getByRole("button", { name: /Foo/ }).click();
    assert.equal(await panelRow("文案写手").getByRole("button", { name: "显示角色" }).count(), 0, "one row expanded at a time");
    assert.deepEqual(
      await panelRow("Foo").locator("button:not([aria-expanded])").allTextContents(),
      ["记忆管理", "编辑角色", "工具配置", "隐藏角色", "删除角色"],
    );
    await panelRow("Foo").getByRole("button", { name: "记忆管理" }).click();
    await panelRow("Foo").getByRole("button", { name: "工具配置" }).click();
    assert.deepEqual(await app.page.evaluate(() => window.__roleActions), [
      { type: "memory", roleId: "c-foo", roleName: "Foo", roleIcon: "🤖" },
      { type: "edit", roleId: "c-foo", roleName: "Foo", roleIcon: "🤖" },
    ]);
    await saveScreenshot(app.page, "role-panel");

    // Shown again, and the hidden role stays hidden across a reload until then.
    await app.page.reload();
    await eventually("the four available agents", async () => (await app.agents()).available.length === 4, 10_000);
    await openPanel();
    await panelRow("文案写手").getByRole("button", { name: /文案写手/ }).click();
    await panelRow("文案写手").getByRole("button", { name: "显示角色" }).click();
    assert.equal(await panelRow("文案写手").evaluate((row) => getComputedStyle(row).opacity), "1");
    assert.deepEqual((await app.agents()).available, ["1", "2", "3", "c-foo", "c-bar"]);
  });

  test("deleting a custom role asks first, naming it, then deletes it everywhere", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    await openPanel();
    await panelRow("Foo").getByRole("button", { name: /Foo/ }).click();

    // Cancelling changes nothing.
    await panelRow("Foo").getByRole("button", { name: "删除角色" }).click();
    let question = app.page.getByRole("dialog", { name: "删除角色" });
    await question.getByText("确定要删除「Foo」吗？删除后无法恢复。").waitFor();
    await question.getByRole("button", { name: "取消" }).click();
    await question.waitFor({ state: "detached" });
    assert.deepEqual(await app.calls("delete_custom_role"), []);

    await panelRow("Foo").getByRole("button", { name: "删除角色" }).click();
    question = app.page.getByRole("dialog", { name: "删除角色" });
    await saveScreenshot(app.page, "role-delete-question");
    await question.getByRole("button", { name: "删除", exact: true }).click();
    await question.waitFor({ state: "detached" });
    assert.deepEqual((await app.calls("delete_custom_role")).at(-1), { id: "c-foo" });
    assert.deepEqual(await app.storedRoles(), ["Bar"]);
    await eventually("Foo gone from the panel", async () => JSON.stringify(await panelNames("自定义角色")) === '["Bar"]');
    await eventually("Foo gone from the agents", async () => !(await app.agents()).all.includes("c-foo"));
  });

  test("a refused delete leaves the question open and the list as it was", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    await app.answer("delete_custom_role", { error: "删除角色失败: Permission denied" });
    await openPanel();
    await panelRow("Foo").getByRole("button", { name: /Foo/ }).click();
    await panelRow("Foo").getByRole("button", { name: "删除角色" }).click();
    const question = app.page.getByRole("dialog", { name: "删除角色" });
    await question.getByRole("button", { name: "删除", exact: true }).click();
    await eventually("the refused call", async () => (await app.calls("delete_custom_role")).length === 1);
    await app.page.waitForTimeout(300);
    assert.equal(await question.isVisible(), true);
    assert.deepEqual(await panelNames("自定义角色"), ["Foo", "Bar"]);
    assert.deepEqual(await app.storedRoles(), ["Bar", "Foo"]);
    assert.ok((await app.agents()).all.includes("c-foo"));
    await question.getByRole("button", { name: "取消" }).click();
    await question.waitFor({ state: "detached" });
  });

  test("a role created with 新建角色 is listed in the panel and among the agents", async () => {
    await open();
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    await openPanel();
    await list().getByRole("button", { name: "新建角色" }).click();
    const editor = app.page.getByRole("dialog", { name: "创建新角色" });
    await editor.getByPlaceholder("例如：代码专家、购物助手").fill("Baz");
    await editor.getByRole("button", { name: "保存" }).click();
    await editor.waitFor({ state: "detached" });

    assert.equal((await app.calls("create_custom_role")).length, 1);
    await eventually("Baz in the panel", async () => (await panelNames("自定义角色"))[0] === "Baz");
    await eventually("Baz among the agents", async () => (await app.agents()).available.length === 6);
    assert.deepEqual(app.dialogs, []);
  });

  test("a role's picture icon shows in the list, the panel and the picker, read from the store once", async () => {
    const reference = "role/user/c-bar/icon.png";
    const roles = CUSTOM.map((role) => (role.id === "c-bar" ? { ...role, icon: reference } : role));
    await open({ roles, icons: { [reference]: RED_DOT_PNG } });
    await eventually("the five agents", async () => (await app.agents()).available.length === 5, 10_000);
    const shown = async (scope) => {
      const picture = scope.locator('img[alt="Bar"]');
      await eventually("the picture loaded", () => picture.evaluate((img) => img.complete && img.naturalWidth > 0 && img.src.startsWith("data:image/png;base64,")));
      return true;
    };

    assert.ok(await shown(list().getByRole("region", { name: "Bar" })));
    await openPanel();
    assert.ok(await shown(panelRow("Bar")));
    const dialog = await openPicker();
    assert.ok(await shown(dialog));
    assert.deepEqual(await app.calls("read_role_icon"), [{ iconPath: reference }]);
  });

  test("with the cloud down and nothing cached, the custom roles are still listed", async () => {
    await open({ api: UNREACHABLE_API });
    await eventually("the custom agents", async () => (await app.agents()).available.length === 2, 15_000);
    assert.deepEqual((await app.agents()).available, ["c-foo", "c-bar"]);
    assert.deepEqual(
      await list().locator("[data-agent-group]").evaluateAll((nodes) => nodes.map((node) => node.getAttribute("data-agent-group"))),
      ["c-foo", "c-bar"],
    );
    const dialog = await openPicker();
    assert.equal(await dialog.getByText("2 个智能体就绪").count(), 1);
    assert.deepEqual(await cardNames(dialog, "我的角色"), ["Foo", "Bar"]);
    assert.equal(await dialog.getByRole("region", { name: "官方角色" }).count(), 0);
    await saveScreenshot(app.page, "role-picker-offline");
    await dialog.getByRole("button", { name: "关闭" }).click();

    await openPanel();
    assert.deepEqual(await panelNames("自定义角色"), ["Foo", "Bar"]);
    assert.deepEqual(await panelNames("系统角色"), []);
  });
});
