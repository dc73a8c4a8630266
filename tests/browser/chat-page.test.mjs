// The chat page in the built app, signed in, over the stand-in agent server (7726), the data
// service (18060) and the fake cloud: starting, closing, reopening and deleting conversations,
// handing a conversation to mentioned agents, an answer opened as a draft, and in the canvas
// layout the agent threads of a draft and the immersive pane's width.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { roleEditorTools } from "../fakes/cloud-backend.mjs";
import { AGENT_RUNNING, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ACCOUNT = "tester";

const ROLES = [
  {
    id: 1,
    name: "小红书运营助手",
    description: "帮你分析账号数据、规划选题",
    greeting: "你好，我是你的小红书运营助手。",
    systemPrompt: "你是一名资深的小红书运营顾问。",
    icon: "📕",
    theme: { bg: "bg-rose-50", text: "text-rose-700", icon_bg: "bg-rose-100" },
    mcps: [],
  },
  { id: 2, name: "文案写手", description: "把卖点写成小红书笔记", systemPrompt: "你擅长撰写小红书风格的种草文案。", icon: "📝", mcps: [] },
  { id: 3, name: "数据分析师", description: "看懂笔记数据", systemPrompt: "你是数据分析师。", icon: "📊", mcps: [] },
  { id: 4, name: "小红书选题策划师", description: "把赛道综合成选题", systemPrompt: "你是选题策划师。", icon: "🧭", mcps: [] },
];

const HISTORY = [
  { subtype: "user", id: "m1", timestamp: 1_765_000_000_000, content: "帮我想一个通勤穿搭的选题" },
  { subtype: "assistant", id: "m2", timestamp: 1_765_000_001_000, content: "可以做「早八十分钟出门」系列，决定先写三套搭配。" },
];
const conversation = (imageId, description, fields = {}) => ({ imageId, name: imageId, description, ...fields });

describe("the chat page in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { roles: ROLES, data: { drafts: [] } });
  });
  afterEach(() => app?.close());

  async function open({ images = [], storage = {}, drafts, answers = {} } = {}) {
    if (images.length > 0) agent.control.seed({ containerId: ACCOUNT, images });
    if (drafts) await dataService.control.reset({ drafts });
    app = await openSignedIn(harness, "/create/chat", { storage, answers: { get_veyra_status: { value: AGENT_RUNNING }, ...answers } });
    app.dialogs = [];
    app.page.on("dialog", (dialog) => {
      app.dialogs.push(dialog.message());
      void dialog.accept();
    });
    return app;
  }

  const page = () => app.page;
  const list = () => page().getByRole("complementary", { name: "消息" });
  const composer = () => page().getByRole("main", { name: "AI 创作" }).locator("textarea");
  const chatView = () => page().locator("[data-chat-view]");
  const group = (name) => list().getByRole("region", { name });
  const requestsIn = (type) =>
    agent.control
      .frames({ direction: "in" })
      .map((entry) => entry.frame)
      .filter((frame) => frame?.type === type);
  const creates = () => requestsIn("image_create_request");
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const rowOf = (imageId) => list().locator(`[data-conversation="${imageId}"]`);
  // A real click: the open menu stands above the rows below it.
  const chooseMenuItem = (name) => list().getByRole("menuitem", { name }).click();

  test("新建会话 starts a session with the role's prompt and opens its chat", async () => {
    await open();
    await group("小红书运营助手").waitFor({ timeout: 15_000 });
    await page().getByRole("heading", { name: "欢迎来到 Tolvane" }).waitFor();
    await group("小红书运营助手").getByRole("button", { name: "新建会话" }).click();

    const [create] = await eventually("the create request", () => creates().length > 0 && creates());
    const { config, containerId } = create.data;
    assert.equal(containerId, ACCOUNT);
    assert.match(config.name, /^1_/);
    // The role's own part starts with its id line; the common context comes in front of it.
    assert.ok(config.systemPrompt.includes("你的角色id是1\n你是一名资深的小红书运营顾问。"), config.systemPrompt.slice(0, 80));
    await composer().waitFor();
    assert.equal(await composer().getAttribute("placeholder"), "向 小红书运营助手 发送指令，长按空格语音对话...");
    await page().getByText("你好，我是你的小红书运营助手。").waitFor();
    await saveScreenshot(page(), "chat-page-new-conversation");
    assert.deepEqual(app.pageErrors, []);
  });

  test("closing the current conversation shows the next one; it reopens and is deleted after asking", async () => {
    await open({ images: [conversation("1_1765000000000_a", "早八通勤"), conversation("1_1765000100000_b", "周末露营")] });
    await group("小红书运营助手").getByRole("button", { name: /小红书运营助手/ }).first().click();
    await rowOf("1_1765000100000_b").getByRole("button", { name: "周末露营" }).click();
    assert.equal(await rowOf("1_1765000100000_b").getAttribute("aria-current"), "true");

    await rowOf("1_1765000100000_b").getByRole("button", { name: "更多操作" }).click();
    await chooseMenuItem("关闭");
    await eventually("the other conversation current", async () => (await rowOf("1_1765000000000_a").getAttribute("aria-current")) === "true");
    assert.deepEqual(JSON.parse(await page().evaluate((key) => localStorage.getItem(key), `archived_images_${ACCOUNT}`)), ["1_1765000100000_b"]);
    await list().getByRole("button", { name: "已关闭 (1)" }).click();
    await list().getByRole("button", { name: "重新打开" }).click();
    await rowOf("1_1765000100000_b").waitFor();
    assert.deepEqual(JSON.parse(await page().evaluate((key) => localStorage.getItem(key), `archived_images_${ACCOUNT}`)), []);

    await rowOf("1_1765000000000_a").getByRole("button", { name: "更多操作" }).click();
    await chooseMenuItem("删除");
    const question = page().getByRole("dialog", { name: "删除对话" });
    await question.getByText("确定要删除此对话吗？删除后无法恢复。").waitFor();
    await question.getByRole("button", { name: "取消" }).click();
    assert.equal(requestsIn("image_delete_request").length, 0);
    await rowOf("1_1765000000000_a").getByRole("button", { name: "更多操作" }).click();
    await chooseMenuItem("删除");
    await question.getByRole("button", { name: "删除" }).click();
    await rowOf("1_1765000000000_a").waitFor({ state: "detached" });
    assert.deepEqual(requestsIn("image_delete_request").map((frame) => frame.data.imageId), ["1_1765000000000_a"]);
    await page().getByRole("heading", { name: "欢迎来到 Tolvane" }).waitFor();
  });

  async function mentionAndSend(names, text) {
    for (const name of names) {
      await composer().pressSequentially(`@${name}`);
      await page().getByText("选择智能体").waitFor();
      await composer().press("Enter");
    }
    await composer().pressSequentially(text);
    await composer().press("Enter");
    const dialog = page().getByRole("dialog", { name: "@ 提及确认" });
    await dialog.waitFor();
    return dialog;
  }

  async function openSeededConversation() {
    await open({ images: [conversation("1_1765000000000_a", "通勤选题", { history: HISTORY })] });
    await group("小红书运营助手").getByRole("button", { name: /小红书运营助手/ }).first().click();
    await rowOf("1_1765000000000_a").getByRole("button", { name: "通勤选题" }).click();
    await page().getByText("决定先写三套搭配").waitFor();
  }

  test("a raw hand-over to two agents creates two sessions, each sent the context and the text", async () => {
    await openSeededConversation();
    const dialog = await mentionAndSend(["文案写手", "数据分析师"], "接着写正文");
    await dialog.getByText("将消息发送给 2 个智能体").waitFor();
    await saveScreenshot(page(), "chat-page-mention-dialog");
    await dialog.getByRole("button", { name: /摘要模式/ }).click();
    await dialog.getByRole("option", { name: /原文模式/ }).click();
    await dialog.getByRole("button", { name: "发送" }).click();
    await dialog.waitFor({ state: "detached" });

    const made = await eventually("two sends", () => agent.control.received().length === 2 && creates());
    assert.deepEqual(made.map((frame) => frame.data.config.name.split("_")[0]), ["2", "3"]);
    for (const frame of made) assert.ok(!frame.data.config.systemPrompt.includes("你的角色id是"));
    const raw = "[user]: 帮我想一个通勤穿搭的选题\n\n[assistant]: 可以做「早八十分钟出门」系列，决定先写三套搭配。";
    const sent = agent.control.received().map((message) => message.content);
    assert.deepEqual(sent, [`<!--CONTEXT_RAW:${raw}-->\n接着写正文`, `<!--CONTEXT_RAW:${raw}-->\n接着写正文`]);
    // The current conversation stays.
    assert.equal(await rowOf("1_1765000000000_a").getAttribute("aria-current"), "true");
  });

  test("a summary hand-over sends the cloud's summary in the context marker", async () => {
    await openSeededConversation();
    const dialog = await mentionAndSend(["文案写手"], "写成笔记");
    await dialog.getByRole("button", { name: "发送" }).click();
    await dialog.waitFor({ state: "detached" });

    const [message] = await eventually("the send", () => agent.control.received().length === 1 && agent.control.received());
    const [summarize] = harness.cloud.requests.filter((request) => request.path === "/agent/conversationSummary/summarize");
    assert.deepEqual(summarize.body.messages, [
      { role: "user", content: "帮我想一个通勤穿搭的选题" },
      { role: "assistant", content: "可以做「早八十分钟出门」系列，决定先写三套搭配。" },
    ]);
    assert.ok(message.content.startsWith("<!--CONTEXT_SUMMARY:摘要：共 2 条消息"), message.content);
    assert.ok(message.content.endsWith("-->\n写成笔记"));
  });

  test("a failed summary tells which agent got nothing", async () => {
    await openSeededConversation();
    harness.cloud.script({ path: "/agent/conversationSummary/summarize", code: 500, message: "摘要服务繁忙" });
    const dialog = await mentionAndSend(["文案写手"], "写成笔记");
    await dialog.getByRole("button", { name: "发送" }).click();
    await dialog.waitFor({ state: "detached" });
    await toast("转交给「文案写手」失败：").waitFor();
    assert.deepEqual(agent.control.received(), []);
  });

  test("角色管理 opens a role's memory and its editor in place of the conversation", async () => {
    harness.cloud.state.availableTools = roleEditorTools();
    const role = {
      id: "c-cover",
      name: "封面设计",
      description: "画封面",
      icon: "🎨",
      system_prompt: "你负责封面。",
      greeting: null,
      mcp_servers: [],
      allowed_tools: [],
      disallowed_tools: [],
      theme: null,
      created_at: 1_700_000_000,
      updated_at: 1_700_000_000,
    };
    await open({
      images: [conversation("1_1765000000000_a", "通勤选题")],
      answers: { get_custom_roles: { value: [role] }, update_custom_role: { value: role } },
    });
    await group("小红书运营助手").getByRole("button", { name: /小红书运营助手/ }).first().click();
    await rowOf("1_1765000000000_a").getByRole("button", { name: "通勤选题" }).click();
    await list().getByRole("tab", { name: "角色管理" }).click();
    const roleRow = list().locator("[data-role-row]").filter({ has: page().getByText("封面设计", { exact: true }) });
    await roleRow.getByRole("button", { expanded: false }).first().click();

    await roleRow.getByRole("button", { name: "记忆管理" }).click();
    await page().getByRole("button", { name: "返回对话" }).waitFor();
    assert.equal(await chatView().count(), 0);
    await saveScreenshot(page(), "chat-page-role-memory");
    await page().getByRole("button", { name: "返回对话" }).click();
    await chatView().waitFor();

    await roleRow.getByRole("button", { name: "编辑角色" }).click();
    const name = page().locator("#role-edit-name");
    await name.waitFor();
    assert.equal(await name.inputValue(), "封面设计");
    await name.fill("封面大师");
    await page().getByRole("button", { name: "保存", exact: true }).click();
    const [update] = await eventually("the role stored", async () => {
      const calls = (await app.bridgeCalls()).filter((call) => call.cmd === "update_custom_role");
      return calls.length > 0 && calls;
    });
    assert.equal(update.args.id, "c-cover");
    assert.equal(update.args.role.name, "封面大师");
    assert.equal(update.args.role.created_at, 1_700_000_000);
    assert.ok(update.args.role.updated_at > 1_700_000_000);
    await chatView().waitFor();
  });

  test("开为草稿 stores the answer as a draft's topic and opens it in 草稿箱", async () => {
    await openSeededConversation();
    await page().getByText("决定先写三套搭配").hover();
    await page().getByRole("button", { name: "开为草稿" }).first().click();
    const [post] = await eventually("the draft created", async () => {
      const posts = await dataService.control.requests({ method: "POST", path: "/v1/drafts" });
      return posts.filter((request) => request.path === "/v1/drafts").length > 0 && posts;
    });
    assert.deepEqual(post.body.metadata, {
      topic: { reason: "可以做「早八十分钟出门」系列，决定先写三套搭配。", source: "chat-session:1_1765000000000_a" },
    });
    await eventually("草稿箱 open", async () => (await page().locator('[data-tab-id="xhs-drafts"]').getAttribute("aria-selected")) === "true");
    assert.deepEqual(app.dialogs, []);
  });

  describe("the canvas layout", () => {
    const DRAFT_ID = 7;
    const draft = (metadata) => [{ id: DRAFT_ID, title: "早八通勤穿搭", content: "正文", metadata, updated_at: "2026-12-01T08:00:00.000Z" }];
    const pane = () => page().getByRole("region", { name: "沉浸式" });
    const roleButton = () => pane().locator("footer").getByRole("button").first();
    // The canvas shows the immersive launcher in place of the draft list.
    const launcherDraft = () => page().locator(`[data-draft-card="${DRAFT_ID}"] > button`).first();
    const draftPuts = async () =>
      (await dataService.control.requests({ method: "PUT", path: `/v1/drafts/${DRAFT_ID}` })).map((request) => request.body.metadata);

    async function openDraft({ metadata, images = [] }) {
      await open({ images, drafts: draft(metadata), storage: { "workspace-layout-mode": "canvas" } });
      await pane().waitFor({ timeout: 15_000 });
      await launcherDraft().click();
      await pane().getByText("关联笔记").waitFor();
    }
    const openMenu = async () => {
      const menu = page().getByRole("dialog", { name: "角色菜单" });
      if (!(await menu.isVisible())) await roleButton().click();
      await menu.waitFor();
      return menu;
    };
    const menuAgent = (menu, name) => menu.locator("li[data-menu-agent]").filter({ has: page().getByText(name, { exact: true }) });

    test("without a draft the planner is locked; choosing an agent for a draft creates and binds its session", async () => {
      await open({ drafts: draft({}), storage: { "workspace-layout-mode": "canvas" } });
      await pane().getByText("还没关联笔记").waitFor({ timeout: 15_000 });
      const planner = await eventually("the planner session", () => creates().find((frame) => frame.data.config.name?.startsWith("locked-planner_4_")));
      assert.ok(planner);
      let menu = await openMenu();
      await menu.getByText("锁定角色 · 历史对话").waitFor();
      assert.deepEqual(await menu.locator('[data-slot="name"]').allTextContents(), ["小红书选题策划师"]);
      await roleButton().click();

      await launcherDraft().click();
      await pane().getByText("↓ 在下方选个角色").waitFor();
      menu = await openMenu();
      await menu.getByText("切换角色 · 3").waitFor();
      assert.deepEqual(await menu.locator('[data-slot="name"]').allTextContents(), ["小红书运营助手", "文案写手", "数据分析师"]);
      // The menu has faded in.
      await page().waitForTimeout(400);
      await saveScreenshot(page(), "chat-page-canvas-role-menu");
      await menuAgent(menu, "文案写手").locator('[data-slot="select"]').click();

      await toast("已切到 文案写手").waitFor();
      const created = creates().at(-1);
      assert.match(created.data.config.name, /^2_/);
      const [metadata] = await eventually("the threads written", async () => (await draftPuts()).length > 0 && draftPuts());
      const sessionId = metadata.agentThreads["2"].activeThreadId;
      assert.deepEqual(metadata.agentThreads, { 2: { threads: [sessionId], activeThreadId: sessionId } });
      assert.equal(metadata.currentAgentId, "2");
      await pane().locator("textarea").waitFor();
      await saveScreenshot(page(), "chat-page-canvas");
    });

    test("a new agent forks the current one's thread; its history count is told", async () => {
      await openDraft({
        metadata: { agentThreads: { 1: { threads: ["img_src"], activeThreadId: "img_src" } }, currentAgentId: "1" },
        images: [conversation("img_src", "通勤讨论", { history: HISTORY })],
      });
      const menu = await openMenu();
      await menuAgent(menu, "文案写手").locator('[data-slot="select"]').click();
      await toast("已切到 文案写手, 继承了 2 条对话历史").waitFor();
      assert.deepEqual(requestsIn("image_fork_request").map((frame) => frame.data.sourceImageId), ["img_src"]);
      const [metadata] = await eventually("the threads written", async () => (await draftPuts()).length > 0 && draftPuts());
      assert.deepEqual(Object.keys(metadata.agentThreads).sort(), ["1", "2"]);
      assert.equal(metadata.currentAgentId, "2");
    });

    test("an agent whose threads are all gone gets a rebuilt session, not a fork", async () => {
      await openDraft({ metadata: { agentThreads: { 1: { threads: ["img_gone"], activeThreadId: "img_gone" } }, currentAgentId: "1" } });
      const menu = await openMenu();
      await menuAgent(menu, "小红书运营助手").locator('[data-slot="select"]').click();
      await toast("小红书运营助手 会话已重建 · 笔记沉淀的偏好/对标 AI 仍能拉到").waitFor();
      assert.equal(requestsIn("image_fork_request").length, 0);
      const [metadata] = await eventually("the threads written", async () => (await draftPuts()).length > 0 && draftPuts());
      const rebuilt = creates().at(-1).data;
      assert.match(rebuilt.config.name, /^1_/);
      const [only] = metadata.agentThreads["1"].threads;
      assert.deepEqual(metadata.agentThreads, { 1: { threads: [only], activeThreadId: only } });
    });

    test("two quick clicks on 新开对话 start one operation; a dead thread does not switch", async () => {
      await openDraft({
        metadata: { agentThreads: { 1: { threads: ["img_gone", "img_ok"], activeThreadId: "img_ok" } }, currentAgentId: "1" },
        images: [conversation("img_ok", "现在的对话")],
      });
      let menu = await openMenu();
      const before = creates().length;
      await menu.getByRole("button", { name: /跟当前角色新开对话/ }).evaluate((button) => {
        button.click();
        button.click();
      });
      await toast("已为 小红书运营助手 新开一条对话").waitFor();
      await page().waitForTimeout(300);
      assert.equal(creates().length - before, 1);

      menu = await openMenu();
      const threads = menu.getByRole("list", { name: "小红书运营助手的对话" });
      if ((await threads.count()) === 0) await menu.getByRole("button", { name: "小红书运营助手的对话" }).click();
      await threads.locator('[data-thread="img_gone"]').getByRole("button").first().click();
      await toast("会话恢复失败, 该 thread 可能已被服务端清理. 删掉重开试试").waitFor();
    });

    test("the pane opens at the stored width, clamped, and the splitter drags it", async () => {
      await open({ storage: { "workspace-layout-mode": "canvas", "immersive-chat-pane-width": "900" } });
      const place = page().locator("[data-immersive-pane]");
      await place.waitFor({ timeout: 15_000 });
      assert.equal((await place.boundingBox()).width, 520);
      const splitter = page().getByRole("separator", { name: "拖拽调整沉浸式创作宽度" });
      assert.equal(await splitter.getAttribute("title"), "拖拽调整沉浸式创作宽度");
      const box = await splitter.boundingBox();
      await page().mouse.move(box.x + 2, box.y + 200);
      await page().mouse.down();
      await page().mouse.move(box.x + 2 - 150, box.y + 200, { steps: 5 });
      assert.equal(await page().evaluate(() => document.body.style.cursor), "col-resize");
      await page().mouse.up();
      assert.equal((await place.boundingBox()).width, 370);
      assert.equal(await page().evaluate(() => localStorage.getItem("immersive-chat-pane-width")), "370");
      assert.equal(await page().evaluate(() => document.body.style.cursor), "");

      await pane().getByRole("button", { name: "返回普通模式" }).click();
      await list().waitFor();
      assert.equal(await page().evaluate(() => localStorage.getItem("workspace-layout-mode")), "panel");
    });
  });
});
