// The blogger library (/dashboard/bloggers) in the built app, signed in, over the data service
// stand-in (18060), the memory service stand-in and the agent server stand-in: empty and filled,
// collecting a blogger by link with its live strip, tags and the own-account mark, benchmark
// toggles, a batch delete that partly fails, and the batches for the matrix and the AI.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { MCP_STOPPED, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const MCP_RUNNING = { ...MCP_STOPPED, running: true };
const A = "5f00000000000000000000a1";
const B = "5f00000000000000000000b2";
const C = "5f00000000000000000000c3";
const NEW = "5f0000000000000000000ee1";
const HOUR = 60 * 60 * 1000;
const ago = (ms) => new Date(Date.now() - ms).toISOString();

// The locked planner is among the roles, as in the app: a request about a new draft must still
// wait for that draft rather than go to the planner's session.
const ROLES = [
  { id: 1, name: "小红书运营助手", description: "帮你分析账号数据、规划选题", systemPrompt: "你是一名资深的小红书运营顾问。", icon: "📕", mcps: [] },
  { id: 2, name: "文案写手", description: "把卖点写成小红书笔记", systemPrompt: "你擅长撰写小红书风格的种草文案。", icon: "✍️", mcps: [] },
  { id: 4, name: "小红书选题策划师", description: "把赛道综合成选题", systemPrompt: "你是选题策划师。", icon: "🧭", mcps: [] },
];

const note = (id, title, likes) => ({ note_id: id, title, like_count: likes, cover_url: `https://sns-img.example/${id}.jpg` });

const DATA = {
  blogger_tags: [{ id: 2, name: "竞品", color: "#ef4444" }, { id: 3, name: "同行", color: "javascript:alert(1)" }],
  bloggers: [
    {
      user_id: A, nickname: "小鹿穿搭", red_id: "95000001", fans: 52000, interactions: 310000, follows: 120, queried_count: 3, last_queried_at: ago(2 * HOUR), tag_ids: [2, 3],
      notes: [note("64a0000000000000000000a1", "夏日通勤穿搭一周不重样", 3200), note("64a0000000000000000000a2", "小个子显高技巧", 800)],
    },
    { user_id: B, nickname: "<b>Lemon</b> 柠檬", red_id: "lemon88", fans: 8300, interactions: 20000, follows: 40, queried_count: 1, last_queried_at: ago(26 * HOUR), tag_ids: [2], notes: [] },
    { user_id: C, nickname: "阿木", red_id: "7700", fans: 100, interactions: 900, follows: 5, queried_count: 2, last_queried_at: ago(40 * 24 * HOUR), notes: [] },
  ],
  blogger_profiles: [
    { user_id: A, nickname: "小鹿穿搭", profile: JSON.stringify({ positioning: "通勤穿搭" }), analyzed_at: "2025-06-01 10:00:00" },
    { user_id: B, nickname: "Lemon", profile: null, last_error: "模型超时" },
  ],
};

describe("the blogger library in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(() => resetAppServices(services, { data: DATA, roles: ROLES }));
  afterEach(() => app?.close());

  async function open({ data, memory = {} } = {}) {
    if (data) await dataService.control.reset(data);
    harness.memory.seed({ bloggers: [], accounts: [], ...memory });
    app = await openSignedIn(harness, "/dashboard/bloggers", { answers: { get_mcp_status: { value: MCP_RUNNING } } });
    return app;
  }

  const page = () => app.page;
  const list = () => page().getByRole("list", { name: "博主" });
  const card = (name) => list().getByRole("article", { name, exact: true });
  const cardNames = () => list().getByRole("article").evaluateAll((cards) => cards.map((item) => item.getAttribute("aria-label")));
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const memoryState = () => harness.memory.state.snapshot();
  const strip = () => page().getByRole("region", { name: "采集进度" });
  const confirm = async (title, button) => {
    const dialog = page().locator("[role=dialog], [role=alertdialog]").filter({ hasText: title });
    await dialog.getByRole("button", { name: button, exact: true }).click();
  };
  const shot = async (name) => {
    await page().waitForTimeout(300);
    await saveScreenshot(page(), name);
  };

  test("an empty library says where bloggers come from", async () => {
    await open({ data: { bloggers: [] } });
    await page().getByText("还没有采集过博主").waitFor({ timeout: 25_000 });
    await page().getByText("在「调研 → 找对标博主」中采集博主后，这里会自动显示").waitFor();
    await page().getByText("共 0 位博主").waitFor();
    await shot("blogger-library-empty");
    assert.deepEqual(app.pageErrors, []);
  });

  test("lists the bloggers with their profile states, filters, sorts and collects one by link", async () => {
    await open();
    await card("小鹿穿搭").waitFor({ timeout: 25_000 });
    assert.deepEqual(await cardNames(), ["小鹿穿搭", "<b>Lemon</b> 柠檬", "阿木"]);
    assert.equal(await list().locator("b").count(), 0);
    await card("小鹿穿搭").getByText("画像", { exact: true }).waitFor();
    assert.equal(await card("小鹿穿搭").getByText("画像", { exact: true }).getAttribute("title"), "画像生成于 2025-06-01");
    assert.equal(await card("<b>Lemon</b> 柠檬").getByText("画像失败").getAttribute("title"), "画像分析失败：模型超时");
    const first = await card("小鹿穿搭").innerText();
    for (const part of ["@95000001", "粉丝", "5.2w", "获赞", "31.0w", "采集 3 次 · 2 小时前", "竞品", "同行", "夏日通勤"]) assert.ok(first.includes(part), `${part} in ${first}`);
    assert.ok((await card("阿木").innerText()).includes("1 个月前"));
    // A stored colour that is no colour never reaches a style.
    const colours = await card("小鹿穿搭").getByLabel("标签", { exact: true }).locator("span").evaluateAll((chips) => chips.map((chip) => chip.getAttribute("style") ?? ""));
    assert.ok(colours.every((style) => !style.includes("javascript")), colours.join(" | "));
    await shot("blogger-library-filled");

    const filterBar = page().getByRole("group", { name: "按标签筛选" });
    await filterBar.getByRole("button", { name: "竞品" }).click();
    await filterBar.getByRole("button", { name: "同行" }).click();
    assert.deepEqual(await cardNames(), ["小鹿穿搭"]);
    await page().getByText("共 3 位博主，筛选出 1 位").waitFor();
    await filterBar.getByRole("button", { name: "清除筛选" }).click();
    await page().getByLabel("排序").selectOption("interactions");
    assert.deepEqual(await cardNames(), ["小鹿穿搭", "<b>Lemon</b> 柠檬", "阿木"]);
    await page().getByLabel("排序").selectOption("unanalyzed_first");
    assert.deepEqual(await cardNames(), ["<b>Lemon</b> 柠檬", "阿木", "小鹿穿搭"]);
    await page().getByLabel("搜索或采集博主").fill("LEMON8");
    assert.deepEqual(await cardNames(), ["<b>Lemon</b> 柠檬"]);
    await page().getByLabel("搜索或采集博主").fill("nobody");
    await page().getByText("未找到匹配的博主").waitFor();

    // A pasted link searches for the blogger it names.
    await page().getByLabel("搜索或采集博主").fill(`  https://www.xiaohongshu.com/user/profile/${A}?xsec_token=x `);
    assert.deepEqual(await cardNames(), ["小鹿穿搭"]);
    await page().getByLabel("搜索或采集博主").fill("https://www.xiaohongshu.com/user/profile/5f0000000a1");
    assert.equal(await page().getByRole("button", { name: "一键采集" }).count(), 0);

    // Collecting: the profile load takes a while; its stream events are sent by hand.
    dataService.control.switches({ stepMs: 1500 });
    dataService.control.addScript({ route: "GET /v1/user/profile", stream: "collect-progress", events: [] });
    await page().getByLabel("搜索或采集博主").fill(`https://www.xiaohongshu.com/user/profile/${NEW}?xsec_token=x`);
    await page().getByText(`识别到博主 ${NEW.slice(0, 8)}`).waitFor();
    const streamsBefore = dataService.control.streams()["collect-progress"];
    await page().getByRole("button", { name: "一键采集" }).click();
    await strip().getByText("准备采集 10 篇...").waitFor();
    await eventually("the progress stream", () => dataService.control.streams()["collect-progress"] === streamsBefore + 1);
    const send = (data) => dataService.control.stream("collect-progress", { data });
    send({ type: "batch_start", keyword: "profile:OTHER", noteTotal: 5 });
    send({ type: "note_collected", keyword: "profile:OTHER", noteIndex: 1, noteTotal: 5, note: { note_id: "x", title: "别人的笔记" } });
    await page().waitForTimeout(400);
    assert.equal(await strip().getByRole("listitem").count(), 0);
    assert.equal(await strip().getByText("准备采集 10 篇...").count(), 1);
    send({ type: "batch_start", keyword: `profile:${NEW}`, noteTotal: 3 });
    await strip().getByText("开始采集 3 篇笔记...").waitFor();
    assert.deepEqual(await strip().getByRole("listitem").evaluateAll((slots) => slots.map((slot) => slot.getAttribute("aria-label"))), ["#1", "#2", "#3"]);
    send({ type: "note_collecting", keyword: `profile:${NEW}`, noteIndex: 1, noteTotal: 3 });
    await strip().getByText("采集中 1/3 ...").waitFor();
    send({ type: "note_collected", keyword: `profile:${NEW}`, noteIndex: 1, noteTotal: 3, note: { note_id: "n1", title: "<img src=x onerror=alert(1)>新笔记", likes: 1200, collects: 30, cover_url: "" } });
    await strip().getByText("<img src=x onerror=alert(1)>新笔记", { exact: true }).waitFor();
    assert.equal(await strip().locator("img[src='x']").count(), 0);
    send({ type: "note_skipped", keyword: `profile:${NEW}`, noteIndex: 2, noteTotal: 3 });
    await strip().getByRole("listitem", { name: "#2" }).getByText("(跳过)").waitFor();
    assert.equal(await strip().getByRole("listitem", { name: "#3" }).getByText("(加载中)").count(), 1);
    await shot("blogger-library-collecting");

    await toast(`采集成功：博主${NEW.slice(-4)}（10 篇）`).waitFor({ timeout: 20_000 });
    assert.equal(await page().getByLabel("搜索或采集博主").inputValue(), "");
    await card(`博主${NEW.slice(-4)}`).waitFor();
    await page().getByText("共 4 位博主").waitFor();
    const [profileLoad] = await dataService.control.requests({ method: "GET", path: "/v1/user/profile" });
    assert.deepEqual(
      { userId: profileLoad.query.userId, refresh: profileLoad.query.refresh, enrich: profileLoad.query.enrich, enrichLimit: profileLoad.query.enrichLimit, source: profileLoad.query.source },
      { userId: NEW, refresh: "true", enrich: "true", enrichLimit: "10", source: "dom" },
    );
    // The strip clears two seconds later, and the stream is closed.
    await strip().waitFor({ state: "detached", timeout: 5000 });
    await eventually("the stream closed", () => dataService.control.streams()["collect-progress"] === streamsBefore);
    assert.deepEqual(app.pageErrors, []);
  });

  test("tags a blogger as an own account and back, and toggles a benchmark", async () => {
    await open();
    const lemon = card("<b>Lemon</b> 柠檬");
    await lemon.waitFor({ timeout: 25_000 });
    await lemon.getByRole("button", { name: "编辑标签" }).click();
    const editor = page().getByRole("dialog", { name: "编辑标签" });
    await editor.getByRole("button", { name: "新建标签" }).click();
    await editor.getByLabel("新标签名").fill("竞品");
    await editor.getByLabel("新标签名").press("Enter");
    await toast("已有同名标签").waitFor();
    await editor.getByLabel("新标签名").fill("爆款");
    await editor.getByLabel("新标签名").press("Enter");
    await editor.getByRole("checkbox", { name: /爆款/ }).waitFor();
    assert.equal(await editor.getByRole("checkbox", { name: /爆款/ }).isChecked(), true);
    await editor.getByRole("checkbox", { name: /我的账号/ }).check();
    await shot("blogger-library-tag-editor");
    await editor.getByRole("button", { name: "保存", exact: true }).click();
    await editor.waitFor({ state: "detached" });
    await toast("已登记为我的账号：<b>Lemon</b> 柠檬").waitFor();
    assert.deepEqual(memoryState().accounts.map(({ userId, redId }) => [userId, redId]), [[B, "lemon88"]]);
    assert.deepEqual(await lemon.getByLabel("标签", { exact: true }).innerText().then((text) => text.split(/\s+/).filter(Boolean).sort()), ["我的账号", "爆款", "竞品"].sort());
    const [setTags] = await dataService.control.requests({ method: "POST", path: "/v1/blogger-tags/set" });
    assert.equal(setTags.body.user_id, B);
    assert.equal(setTags.body.tag_ids.length, 3);

    await lemon.getByRole("button", { name: "编辑标签" }).click();
    await editor.getByRole("checkbox", { name: /我的账号/ }).uncheck();
    await editor.getByRole("button", { name: "保存", exact: true }).click();
    await toast("已从我的账号移除：<b>Lemon</b> 柠檬").waitFor();
    assert.deepEqual(memoryState().accounts, []);

    // Answering the delete question, which shows outside the popover, leaves the editor open.
    await lemon.getByRole("button", { name: "编辑标签" }).click();
    await editor.getByRole("button", { name: "删除标签：爆款" }).click();
    await confirm("删除标签「爆款」？", "删除");
    await editor.getByRole("checkbox", { name: /爆款/ }).waitFor({ state: "detached" });
    assert.equal(await editor.isVisible(), true);
    await editor.getByRole("button", { name: "保存", exact: true }).click();
    await editor.waitFor({ state: "detached" });
    assert.equal(await lemon.getByLabel("标签", { exact: true }).innerText(), "竞品");
    assert.equal(await page().getByRole("group", { name: "按标签筛选" }).getByRole("button", { name: "爆款" }).count(), 0);

    // A press outside closes the editor without saving.
    await lemon.getByRole("button", { name: "编辑标签" }).click();
    await editor.waitFor();
    await page().getByText("共 3 位博主").click();
    await editor.waitFor({ state: "detached" });

    await card("阿木").getByRole("button", { name: "加入对标" }).click();
    await toast("已加入对标：阿木").waitFor();
    await eventually("the competitors preference", () => memoryState().global.preferences.competitors === "## 对标博主\n### 阿木\n- 加入理由：博主资产库手动对标");
    assert.deepEqual(memoryState().bloggers.map(({ userId, source }) => [userId, source]), [[C, "manual"]]);
    await card("阿木").getByRole("button", { name: "点击取消对标" }).click();
    await eventually("the competitors emptied", () => memoryState().global.preferences.competitors === "");
    assert.deepEqual(memoryState().bloggers, []);
    await card("阿木").getByRole("button", { name: "加入对标" }).waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("a batch delete keeps the blogger whose delete failed", async () => {
    dataService.control.addFault({ route: `DELETE /v1/user/profile/${B}`, envelope: { success: false, message: "数据库忙" }, times: 1 });
    await open({ memory: { bloggers: [{ userId: A, nickname: "小鹿穿搭" }] } });
    await card("小鹿穿搭").waitFor({ timeout: 25_000 });
    await page().getByRole("button", { name: "多选" }).click();
    const bar = page().getByRole("toolbar", { name: "批量操作" });
    await bar.getByRole("button", { name: "全选" }).click();
    await bar.getByText("已选 3 位").waitFor();
    await card("阿木").click();
    await bar.getByText("已选 2 位").waitFor();
    await card("阿木").click();
    await bar.getByRole("button", { name: "取消全选" }).waitFor();
    await shot("blogger-library-select-mode");
    await bar.getByRole("button", { name: "批量删除" }).click();
    await page().getByText("将同时删除所有关联数据，不可恢复。").waitFor();
    await page().getByText("确定删除选中的 3 位博主？").waitFor();
    await confirm("确定删除选中的 3 位博主？", "删除");
    await toast("已删除 2 位博主").waitFor({ timeout: 10_000 });
    await toast("1 位博主删除失败，已保留").waitFor();
    assert.deepEqual(await cardNames(), ["<b>Lemon</b> 柠檬"]);
    await page().getByText("共 1 位博主").waitFor();
    await page().getByRole("button", { name: "多选" }).waitFor();
    await eventually("the benchmark removed", () => memoryState().bloggers.length === 0);
    assert.equal(memoryState().global.preferences.competitors, "");
    assert.deepEqual(app.pageErrors, []);
  });

  test("竞争定位分析 opens the matrix; 发 AI 分析 sinks the bloggers into a draft and asks in the chat", async () => {
    await open();
    await card("小鹿穿搭").waitFor({ timeout: 25_000 });
    await page().getByRole("button", { name: "多选" }).click();
    const bar = page().getByRole("toolbar", { name: "批量操作" });
    await card("小鹿穿搭").click();
    await card("阿木").getByRole("checkbox").check();
    await bar.getByRole("button", { name: "竞争定位分析" }).click();
    await eventually("the matrix", () => app.pathname() === "/dashboard/bloggers/matrix");
    assert.equal(new URL(page().url()).search, `?userIds=${encodeURIComponent(`${A},${C}`)}`);

    await page().goBack();
    await card("小鹿穿搭").waitFor({ timeout: 15_000 });
    await page().getByRole("button", { name: "多选" }).click();
    await card("小鹿穿搭").click();
    await card("<b>Lemon</b> 柠檬").click();
    await bar.getByRole("button", { name: "发 AI 分析" }).click();
    const dialog = page().getByRole("dialog", { name: "选个草稿做对标分析" });
    await dialog.getByText("博主资产库批量 · 2 位").waitFor();
    await dialog.getByRole("button", { name: "沉淀并开始分析" }).click();
    await toast("已新建草稿 · 2 位博主已加入, AI 分析中").waitFor({ timeout: 15_000 });
    await eventually("the chat", () => app.pathname() === "/create/chat", 10_000);
    // The workbench holds the request on the new draft until an agent is chosen for it.
    await page().getByRole("button", { name: "选择角色开始协作" }).click({ timeout: 15_000 });
    await page().getByRole("dialog", { name: "角色菜单" }).getByRole("button", { name: /文案写手/ }).click();
    const sent = await eventually(
      "the request in the chat",
      () => agent.control.frames({ direction: "in" }).map((entry) => entry.frame).find((frame) => frame?.type === "message_send_request"),
      20_000,
    );
    // It went to the session made for 文案写手 on the new draft, not to the planner's.
    const sessionOf = (roleId) =>
      Object.values(agent.control.images()).flat().find((image) => String(image.config.roleId) === roleId && image.config.description !== undefined)?.record.imageId;
    assert.equal(sent.data.imageId, sessionOf("2"));
    assert.equal(agent.control.received({ imageId: sessionOf("4") }).length, 0);
    // The draft's first turn puts its opening context in front of the request.
    assert.ok(
      sent.data.content.includes("<!--ACTION:analyze-batch-from-library|bloggers=2|notes=0-->\n帮我分析这篇笔记沉淀的 2 位对标博主, 优先查本地已采集的画像"),
      sent.data.content.slice(0, 400),
    );
    assert.deepEqual(memoryState().bloggers.map(({ userId }) => userId).sort(), [A, B].sort());
  });
});
