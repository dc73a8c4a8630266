// The memory page ("运营主体") on the built page at /profile, signed in, with the memory service
// stand-in of the harness, the data service stand-in on 18060 and the agent server stand-in on
// 7726: autosave and its cancelling, switching items with unsaved text, role memories, the
// account snapshot made from the marked accounts, and the accounts' auto-sync interval.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const SUBJECT = "## 云南小包团\n\n面向 **25-35 岁城市女性** 的 7 日小包团：\n\n- 8 人以内精品团\n- 目的地慢玩和在地体验";

const ids = { main: "5f00000000000000000000a1", travel: "5f00000000000000000000a2", fresh: "5f00000000000000000000a3" };
const ACCOUNTS = [
  { userId: ids.main, nickname: "Quenna的旅行手记", redId: "95270001", avatar: "", note: "" },
  { userId: ids.travel, nickname: "云南慢游", redId: "", avatar: "", note: "  私域成单号  " },
  { userId: ids.fresh, nickname: "新开小号", redId: "95270003", avatar: "", note: "" },
];
const DATA_FIXTURE = {
  bloggers: [
    { user_id: ids.main, nickname: "Quenna的旅行手记", red_id: "95270001", fans: 12_345, follows: 321, likes: 98_765, description: "云南旅行攻略 · 小包团", tag_ids: [1], notes: [] },
    { user_id: ids.travel, nickname: "云南慢游", fans: 9_999, follows: 12, likes: 4_567, description: "", tag_ids: [1], notes: [] },
  ],
  sync_configs: [
    { user_id: ids.main, sync_interval_hours: 24, last_sync_at: "2025-03-05T07:04:00.000Z" },
    { user_id: ids.travel, sync_interval_hours: 72, last_sync_at: null },
  ],
};

describe("the memory page in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { subject: SUBJECT, data: DATA_FIXTURE });
  });
  afterEach(() => app?.close());

  async function open() {
    app = await openSignedIn(harness, "/profile");
    await items().waitFor({ timeout: 15_000 });
    return app;
  }

  const items = () => app.page.getByRole("navigation", { name: "记忆项" });
  const panel = () => app.page.getByRole("region", { name: "记忆内容" });
  const choose = (label) => items().getByRole("button", { name: label, exact: true }).click();
  const status = () => panel().getByRole("status", { name: "保存状态" }).textContent();
  const toast = (text) => app.page.getByRole("status").filter({ hasText: text });
  const globalWrites = () => harness.memory.requests.filter((request) => request.method === "POST" && request.path.startsWith("/api/global/"));

  test("typing saves 1.5 s after the last key, under that field, and stays in edit mode", async () => {
    await open();
    // The seeded subject shows rendered; clicking it opens the editor.
    await panel().getByTitle("点击进入编辑").getByRole("heading", { name: "云南小包团" }).waitFor();
    await saveScreenshot(app.page, "memory-profile-preview");

    await choose("目标人群");
    const editor = panel().getByRole("textbox", { name: "目标人群" });
    assert.equal(
      await editor.getAttribute("placeholder"),
      "谁会购买这个服务/产品？\n\n- 年龄段 / 性别 / 城市线级\n- 收入 / 消费能力\n- 典型场景（为什么有这个需求）\n- 决策周期 / 决策依据",
    );
    // The last key's time as the page saw it: on a busy machine the typing call may return well
    // after the page had its last input.
    await app.page.evaluate(() => document.addEventListener("input", () => (window.__lastInputAt = Date.now()), true));
    await editor.pressSequentially("一线城市白领", { delay: 30 });
    const lastKey = await app.page.evaluate(() => window.__lastInputAt);
    assert.equal(await status(), "未保存改动");

    const saved = await eventually("the autosave", () => globalWrites()[0], 30_000, 20);
    assert.ok(saved.time - lastKey >= 1_400, `saved ${saved.time - lastKey} ms after the last key`);
    assert.deepEqual(saved.body, { field: "audience", content: "一线城市白领" });
    await eventually("已保存", async () => (await status()) === "已保存");
    assert.equal(await editor.count(), 1);
    assert.equal(await panel().getByRole("button", { name: "预览" }).getAttribute("title"), "切回预览 (markdown 渲染)");
    assert.equal(await panel().getByRole("button", { name: "立即保存" }).getAttribute("title"), "没有未保存改动");
    await eventually("the notice gone after 2 s", async () => (await status()) === "", 30_000);
    assert.deepEqual(app.pageErrors, []);
  });

  test("switching to preview cancels the autosave and leaves the change marked unsaved", async () => {
    await open();
    await choose("目标人群");
    await panel().getByRole("textbox", { name: "目标人群" }).fill("二线城市宝妈");
    await panel().getByRole("button", { name: "预览" }).click();
    await app.page.waitForTimeout(2_500);

    assert.deepEqual(globalWrites(), []);
    assert.equal(await status(), "未保存改动");
    const save = panel().getByRole("button", { name: "立即保存" });
    assert.equal(await save.isDisabled(), true);
    assert.equal(await save.getAttribute("title"), "切到「编辑」才能改");

    // "立即保存" in edit mode saves at once and returns to preview.
    await panel().getByRole("button", { name: "编辑" }).click();
    await save.click();
    await panel().getByTitle("点击进入编辑").waitFor();
    assert.deepEqual(globalWrites().map((request) => request.body), [{ field: "audience", content: "二线城市宝妈" }]);
  });

  test("choosing another item while the text is unsaved saves it under its own field", async () => {
    await open();
    await choose("目标人群");
    await panel().getByRole("textbox", { name: "目标人群" }).fill("跨城周末游人群");
    await choose("核心关键词");

    await eventually("the save of the old field", () => globalWrites().length === 1);
    assert.deepEqual(globalWrites().map((request) => [request.path, request.body]), [["/api/global/profile", { field: "audience", content: "跨城周末游人群" }]]);
    const keywords = panel().getByRole("textbox", { name: "核心关键词" });
    assert.equal(await keywords.inputValue(), "");
    await app.page.waitForTimeout(2_000);
    assert.equal(globalWrites().length, 1);
    assert.equal(await status(), "");
    assert.deepEqual(harness.memory.state.snapshot().global, { profile: { subject: SUBJECT, audience: "跨城周末游人群" }, preferences: {} });
  });

  test("a role's memories: one added with its tags, then deleted by its date", async () => {
    const today = new Date().toISOString().slice(0, 10);
    const earlier = new Date(Date.now() - 3 * 86_400_000).toISOString().slice(0, 10);
    harness.memory.seed({ roleMemories: { 1: { [earlier]: ["用户的店在大理古城，主推 7 日小包团。"] } } });
    await open();
    await choose("小红书运营助手");
    await panel().getByText("最近 30 天记忆（日常 / 主题 / 重要）").waitFor();
    await panel().locator("[data-memory-entry]").first().waitFor();

    await panel().getByRole("textbox", { name: "记忆内容" }).fill("  用户偏爱**早八通勤**话题  ");
    await panel().getByRole("textbox", { name: "标签" }).fill("偏好，选题 复盘,");
    await panel().getByRole("button", { name: "添加" }).click();
    const deleteToday = panel().getByRole("button", { name: `删除 ${today} 的记忆` });
    await deleteToday.waitFor();
    const written = harness.memory.requests.find((request) => request.method === "POST" && request.path === "/api/role/1/memory");
    assert.deepEqual(written.body, { content: "用户偏爱**早八通勤**话题", tags: ["偏好", "选题", "复盘"] });
    assert.equal(await panel().getByRole("textbox", { name: "记忆内容" }).inputValue(), "");
    assert.equal(await panel().getByRole("textbox", { name: "标签" }).inputValue(), "");
    assert.equal(await panel().locator("[data-memory-entry]").count(), 2);
    await saveScreenshot(app.page, "memory-role");

    await deleteToday.click();
    await deleteToday.waitFor({ state: "detached" });
    // The list is read again after the deletion; until then the panel says 加载中.
    await panel().getByText("加载中...").waitFor({ state: "detached" });
    assert.ok(harness.memory.requests.some((request) => request.method === "DELETE" && request.path === `/api/role/1/daily/${today}`));
    assert.equal(await panel().locator("[data-memory-entry]").count(), 1);

    // A reversed range is refused: the to-date stays as it was.
    await panel().getByLabel("开始日期").fill("2025-02-01");
    await panel().getByLabel("结束日期").fill("2025-01-01");
    assert.equal(await panel().getByLabel("结束日期").inputValue(), "");
    await panel().getByLabel("结束日期").fill("2025-02-10");
    await panel().getByRole("button", { name: "查询" }).click();
    await panel().getByText("暂无记忆记录").waitFor();
    const queried = harness.memory.requests.filter((request) => request.path === "/api/role/1/memories").at(-1);
    assert.deepEqual(queried.query, { days: "30", from: "2025-02-01", to: "2025-02-10" });
    await panel().getByRole("button", { name: "重置" }).click();
    await panel().locator("[data-memory-entry]").first().waitFor();
  });

  test("the snapshot from three marked accounts, one without a profile, and the auto-sync interval", async () => {
    harness.memory.seed({ accounts: ACCOUNTS, active: ids.travel });
    await open();
    await choose("我的账号");
    const card = panel().getByLabel("当前账号");
    await card.getByText("云南慢游").waitFor();
    assert.equal(await card.getByText(/^小红书号 /).textContent(), "小红书号 (未填) · userId 5f000000…");
    await panel().locator("[data-sync-row]").first().waitFor();
    assert.deepEqual(await panel().locator("[data-sync-row] > span:first-child").allTextContents(), ["Quenna的旅行手记", "云南慢游"]);
    assert.deepEqual(await panel().locator("[data-sync-row] > span:nth-child(2)").allTextContents(), ["上次同步 03/05 07:04", "从未同步"]);

    await panel().getByRole("button", { name: "从我的账号同步" }).click();
    await toast("已同步 3 个账号, 1 个缺档案 (去博主管理刷新一次再同步会更全)").waitFor();
    await panel().getByRole("button", { name: "编辑" }).click();
    const today = new Date().toISOString().slice(0, 10);
    assert.equal(
      await panel().getByRole("textbox", { name: "我的账号" }).inputValue(),
      [
        "### 我的账号",
        "",
        "#### 小红书 @Quenna的旅行手记",
        "- 小红书号：95270001",
        "- 粉丝：1.2万（**成长期** · <1k 启动 / 1k-10k 流量 / 10k-100k 成长 / 100k+ 稳定）",
        "- 关注 321 · 累计获赞与收藏 9.9万",
        "- 主页定位：云南旅行攻略 · 小包团",
        "- 历史爆款 / 发布频率：（待手动补充）",
        "",
        "#### 小红书 @云南慢游",
        "- 粉丝：9,999（**流量期** · <1k 启动 / 1k-10k 流量 / 10k-100k 成长 / 100k+ 稳定）",
        "- 关注 12 · 累计获赞与收藏 4,567",
        "- 主页定位：私域成单号",
        "- 历史爆款 / 发布频率：（待手动补充）",
        "",
        "#### 小红书 @新开小号",
        "- 小红书号：95270003",
        "- 粉丝 / 互动数据：（未采集账号档案，去 Dashboard / 博主资产库点该账号刷新一次）",
        "- 主页定位：（待补充）",
        "- 历史爆款 / 发布频率：（待手动补充）",
        "",
        `> 自动生成于 ${today} · 来源：博主管理「我的账号」标签 + 已采集的账号档案缓存.`,
        "> 内容可手动修改; 重新点 ✨ 同步会全量覆盖.",
      ].join("\n"),
    );
    const profileReads = await dataService.control.requests({ method: "GET", path: "/v1/user/profile" });
    assert.deepEqual(profileReads.map((request) => request.query.cache_only).sort(), ["true", "true", "true"]);
    // A synced text is not saved until the user saves it.
    assert.deepEqual(globalWrites(), []);
    await panel().getByRole("button", { name: "预览" }).click();

    // With text in the editor a second sync asks first.
    await panel().getByRole("button", { name: "从我的账号同步" }).click();
    const question = app.page.getByRole("alertdialog").or(app.page.getByRole("dialog"));
    await question.getByText("覆盖现有内容?").waitFor();
    await question.getByText("当前已有内容, 点「覆盖」会替换全部 (没保存前可关闭页面取消; 想合并请取消后自己手动 merge).").waitFor();
    await saveScreenshot(app.page, "memory-snapshot-confirm");
    await question.getByRole("button", { name: "取消" }).click();
    await question.waitFor({ state: "detached" });
    await saveScreenshot(app.page, "memory-snapshot");

    // The interval of the first account, 24 h → 72 h.
    const interval = panel().getByRole("combobox", { name: "Quenna的旅行手记 自动同步周期" });
    assert.equal(await interval.inputValue(), "24");
    await interval.selectOption("72");
    await toast("自动同步周期已改为 3 天").waitFor();
    const puts = await dataService.control.requests({ method: "PUT", path: "/v1/my-account/sync-config" });
    assert.deepEqual(puts.map((request) => request.body), [{ user_id: ids.main, sync_interval_hours: 72 }]);
    assert.equal(await interval.inputValue(), "72");

    // Switching the account the agents look at.
    await panel().getByRole("button", { name: "切换 (3)" }).click();
    await panel().getByRole("menuitemradio", { name: "新开小号" }).click();
    await toast("已切到「新开小号」, AI 调工具时只看这个账号").waitFor();
    assert.equal(harness.memory.state.snapshot().active, ids.fresh);
    await card.getByText("新开小号").waitFor();
    assert.deepEqual(app.pageErrors, []);
  });

  test("opened on one role it lists only that role; without accounts the card says where to mark them", async () => {
    await open();
    await choose("我的账号");
    await panel().getByText('还没有任何"我的账号" — 去 看数据 → 博主资产库 给自己账号勾上「我的账号」标签, 就会自动同步到这里').waitFor();
    await panel().getByRole("button", { name: "从我的账号同步" }).click();
    await toast("还没标记任何账号. 请去 Dashboard / 博主资产库给自己账号勾上「我的账号」标签").waitFor();
    assert.deepEqual(await items().getByRole("region").evaluateAll((sections) => sections.map((section) => section.getAttribute("aria-label"))), ["我的画像", "运营资产", "角色记忆"]);
  });
});
