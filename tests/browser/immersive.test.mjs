// The canvas layout of the note workbench in the built app, signed in, over the agent server,
// data service and cloud stand-ins: the launcher, a draft opened from it and typed until it
// saves, a memo added on the shelf, a message that carries the draft's context to the agent, and
// the agent's note tools reloading the memos.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { AGENT_RUNNING, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ACCOUNT = "tester";
const DRAFT_ID = 7;
const SESSION = "1_1765000000000_a";

const ROLES = [
  { id: 1, name: "小红书运营助手", description: "帮你分析账号数据、规划选题", systemPrompt: "你是一名资深的小红书运营顾问。", icon: "📕", mcps: [] },
  { id: 2, name: "文案写手", description: "把卖点写成小红书笔记", systemPrompt: "你擅长撰写小红书风格的种草文案。", icon: "📝", mcps: [] },
  { id: 4, name: "小红书选题策划师", description: "把赛道综合成选题", systemPrompt: "你是选题策划师。", icon: "🧭", mcps: [] },
];

const topic = (id, priority, day, extra = {}) => ({
  id,
  title: `选题 ${id}`,
  status: "draft",
  created_at: `2026-03-${String(day).padStart(2, "0")}T00:00:00Z`,
  know: { priority },
  ...extra,
});

const DATA = {
  drafts: [
    {
      id: DRAFT_ID,
      title: "早八通勤穿搭",
      content: "三套十分钟出门的搭配。",
      tags: ["穿搭", "通勤"],
      metadata: { agentThreads: { 1: { threads: [SESSION], activeThreadId: SESSION } }, currentAgentId: "1" },
      updated_at: new Date().toISOString(),
    },
    { id: 8, title: "周末露营清单", content: "## 装备\n\n\n第一次露营要带的东西。", updated_at: "2026-02-20T08:00:00.000Z" },
  ],
  selection_topics: [
    topic(1, "A", 2, { subtitle: "通勤白领", what: { keywords: ["通勤", "早八", "平价", "显瘦", "小个子"] }, draft_ids: [DRAFT_ID] }),
    topic(2, "S", 1, { subtitle: "一衣多穿" }),
    topic(3, "B", 9),
  ],
};

describe("the canvas layout in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { roles: ROLES, data: DATA });
    agent.control.seed({ containerId: ACCOUNT, images: [{ imageId: SESSION, name: SESSION, description: "早八讨论" }] });
  });
  afterEach(() => app?.close());

  const page = () => app.page;
  const pane = () => page().getByRole("region", { name: "沉浸式" });
  const launcher = () => page().getByTestId("immersive-launcher");
  const shelf = () => page().getByTestId("note-tools-panel");
  const received = () => agent.control.received({ imageId: SESSION }).map((entry) => entry.content);
  const textOf = (content) => (typeof content === "string" ? content : content.find((part) => part.type === "text")?.text ?? "");
  const memoBodies = async () => (await dataService.control.requests({ method: "GET", path: `/v1/drafts/${DRAFT_ID}/notes` })).length;

  async function openCanvas() {
    app = await openSignedIn(harness, "/create/chat", {
      storage: { "workspace-layout-mode": "canvas" },
      answers: { get_veyra_status: { value: AGENT_RUNNING } },
    });
    await launcher().waitFor({ timeout: 15_000 });
  }

  async function openDraft() {
    await openCanvas();
    await launcher().locator(`[data-draft-card="${DRAFT_ID}"] > button`).first().click();
    await pane().getByText("关联笔记").waitFor();
  }

  async function send(text) {
    const composer = pane().locator("textarea");
    await eventually("the composer enabled", async () => !(await composer.isDisabled()));
    await composer.fill(text);
    await composer.press("Enter");
  }

  test("the launcher ranks the topics and lists the drafts", async () => {
    await openCanvas();
    const ranking = launcher().getByRole("region", { name: "选题排行榜" });
    await eventually("the topics", async () => (await ranking.locator("[data-topic]").count()) === 3);
    assert.deepEqual(await ranking.locator("[data-topic]").evaluateAll((rows) => rows.map((row) => row.getAttribute("data-topic"))), ["st-2", "st-1", "st-3"]);
    const first = ranking.locator('[data-topic="st-1"]');
    assert.match(await first.textContent(), /#通勤#早八#平价#显瘦\+1/);
    assert.match(await first.textContent(), /草稿 1 · 已发 0/);
    const drafts = launcher().getByRole("region", { name: "我的草稿" });
    assert.deepEqual(await drafts.locator("[data-draft-card]").evaluateAll((cards) => cards.map((card) => card.getAttribute("data-draft-card"))), ["7", "8"]);
    assert.match(await drafts.locator('[data-draft-card="7"]').textContent(), /最近/);
    await drafts.locator('[data-draft-card="8"]').getByText("装备\n第一次露营要带的东西。").waitFor();
    await pane().getByText("还没关联笔记").waitFor();
    await saveScreenshot(page(), "immersive-launcher");
    assert.deepEqual(app.pageErrors, []);
  });

  test("a draft opened from the launcher is written, gets a memo, and its agent hears about it", async () => {
    await openDraft();
    await pane().getByText("早八通勤穿搭").waitFor();

    // Typing saves on its own.
    const body = page().getByRole("textbox", { name: "正文" }).first();
    await body.fill("三套十分钟出门的搭配。\n\n第一套：白衬衫加直筒裤。");
    await eventually("the draft saved", async () =>
      (await dataService.control.requests({ method: "PUT", path: `/v1/drafts/${DRAFT_ID}` })).some((request) => request.body.content?.includes("第一套")),
    );
    await page().getByText("已保存").first().waitFor();

    for (const [tab, name] of [["选题", "topic"], ["AI 笔记", "notes"], ["素材", "material"], ["对标", "benchmarks"]]) {
      await shelf().getByRole("tab", { name: new RegExp(`^${tab}`) }).click();
      await page().waitForTimeout(300);
      await saveScreenshot(page(), `immersive-canvas-${name}`);
    }

    // A memo written by hand on the shelf.
    await shelf().getByRole("tab", { name: /^AI 笔记/ }).click();
    const notes = shelf().getByRole("tabpanel", { name: "AI 笔记" });
    await notes.getByRole("button", { name: "手动加一条 (兜底)" }).click();
    const form = notes.getByRole("form", { name: "手动加一条备忘" });
    await form.getByRole("textbox", { name: "正文" }).fill("用户偏好白色系通勤");
    await form.getByRole("button", { name: "保存" }).click();
    await notes.getByText("用户偏好白色系通勤").waitFor();

    // The first message carries the opening, the draft and the change; the second only the draft.
    await send("帮我看看开头");
    const [first] = await eventually("the first message", () => received().length > 0 && received());
    const text = textOf(first);
    assert.ok(text.startsWith("<!--OPENING-CONTEXT:当前是这条沉浸式笔记会话的首轮。"), text.slice(0, 80));
    assert.ok(text.includes(`get_note(id="${DRAFT_ID}")`));
    assert.ok(text.includes(`<!--NOTE-CONTEXT:当前协作的笔记 draftId=${DRAFT_ID}, 标题"早八通勤穿搭". `));
    assert.ok(text.includes(`<!--SYNC-DRAFT:📝 笔记刚有改动 (标题/正文/配图/话题), 请先调 get_note(draft_id="${DRAFT_ID}")`));
    assert.ok(text.endsWith("帮我看看开头"), text.slice(-40));
    await pane().getByText("帮我看看开头").waitFor();
    await eventually("the turn over", async () => (await pane().locator('[data-slot="busy-line"]').count()) === 0);

    // The agent's note tools, by their own name and as an MCP server's, make the memos reload.
    for (const [name, memo] of [["save_note", "决定先写白衬衫"], ["mcp__x__save_note", "封面用对比图"]]) {
      await fetch(`${dataService.url}/v1/drafts/${DRAFT_ID}/notes`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ type: "decision", body: memo, added_by: "ai" }),
      });
      const loads = await memoBodies();
      agent.control.setScript({ tool: { name, output: { content: [{ type: "text", text: "saved" }] } }, times: 1 });
      await send(`记下: ${memo}`);
      await notes.getByText(memo).waitFor();
      assert.ok((await memoBodies()) > loads);
      await eventually("the turn over", async () => (await pane().locator('[data-slot="busy-line"]').count()) === 0);
    }
    const later = received().slice(1).map(textOf);
    assert.equal(later.length, 2);
    for (const message of later) {
      assert.ok(message.startsWith(`<!--NOTE-CONTEXT:当前协作的笔记 draftId=${DRAFT_ID}`), message.slice(0, 60));
      assert.ok(!message.includes("OPENING-CONTEXT") && !message.includes("SYNC-DRAFT"));
    }
    await saveScreenshot(page(), "immersive-canvas-conversation");
    assert.deepEqual(app.pageErrors, []);
  });

  test("while the agent works the busy line says so, and 停止 interrupts the turn", async () => {
    await openDraft();
    await pane().getByText("和 小红书运营助手 协作").waitFor();
    await pane().getByText("直接说点什么, 或问问关于这篇笔记的事").waitFor();
    agent.control.setScript({ holdAfter: "conversation_thinking", times: 1 });
    await send("先想想标题");
    const line = pane().locator('[data-slot="busy-line"]');
    await line.getByText("思考中").waitFor();
    assert.match(await line.textContent(), /思考中· 小红书运营助手停止/);
    await saveScreenshot(page(), "immersive-busy-line");
    await line.getByRole("button", { name: "停止" }).click();
    await eventually("the interrupt", () => agent.control.interrupts({ imageId: SESSION }).length === 1);
  });

  test("the role menu of a bound draft offers every agent but the planner", async () => {
    await openDraft();
    await pane().locator("footer").getByRole("button").first().click();
    const menu = page().getByRole("dialog", { name: "角色菜单" });
    await menu.getByText("切换角色 · 2").waitFor();
    assert.deepEqual(await menu.locator('[data-slot="name"]').allTextContents(), ["小红书运营助手", "文案写手"]);
    await page().waitForTimeout(400);
    await saveScreenshot(page(), "immersive-role-menu");
  });
});
