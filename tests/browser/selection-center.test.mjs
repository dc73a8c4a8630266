// The selection center in the built app, signed in on /create/chat, over the data service (18060),
// the memory service and the agent server stand-ins: filtering by direction, importing from the
// stored analyses twice, the detail of a topic and a benchmark note opened through the shell, and
// a topic opened as a draft after the confirmation, which 草稿箱 then shows.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const RUNNING = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
const MCP_STOPPED = { running: false, port: 18060, url: "http://localhost:18060/mcp" };

const SEED = {
  selection_directions: [{ id: 1, title: "通勤穿搭" }, { id: 2, title: "露营装备" }],
  selection_topics: [
    {
      id: 1,
      title: "早八十分钟出门的三套穿搭公式，通勤党直接抄作业",
      subtitle: "通勤白领",
      status: "in_progress",
      direction_id: 1,
      created_at: "2026-03-01T00:00:00Z",
      why: { painPoint: "早上没时间搭配", intent: "快速出门", targetAudience: "通勤白领" },
      how: { contentType: "图文清单", funnel: { hook: "早八崩溃瞬间", nurture: "三套公式", convert: "橱窗同款" }, monetizeAngle: "服饰带货" },
      what: { titleSuggestion: "早八十分钟出门的三套穿搭公式通勤党直接抄作业", keywords: ["通勤穿搭", "早八"], productForm: "穿搭合集" },
      know: { priority: "S", heatLevel: "高", scores: { total: 41, blueOcean: 4, monetizable: 5, contentizable: 4 }, risks: ["同质化严重，需要真人实拍"], audiencePct: 42 },
      sources: [{ type: "keyword_analysis", id: 11, label: "通勤穿搭" }],
      history: [{ at: "2026-03-02T08:05:00", by: "ai", action: "深化选题", summary: "补充了三套公式的场景" }],
    },
    { id: 2, title: "一衣多穿的胶囊衣橱", status: "draft", direction_id: 1, created_at: "2026-03-02T00:00:00Z", know: { priority: "A" }, what: { keywords: ["胶囊衣橱"] } },
    { id: 3, title: "第一次露营必带清单", status: "draft", direction_id: 2, created_at: "2026-03-03T00:00:00Z", know: { priority: "B" }, what: { keywords: ["露营"] } },
    { id: 4, title: "平价替代大牌通勤包", status: "published", created_at: "2026-02-01T00:00:00Z", what: { keywords: ["通勤+平价"] }, sources: [{ type: "keyword_analysis", id: 12, label: "通勤+平价" }] },
  ],
  keyword_analyses: [
    {
      id: 11,
      parent_keyword: "通勤穿搭",
      created_at: "2026-03-01T00:00:00Z",
      analysis: {
        strategy: "先用清单内容建立信任，再用同款合集转化。",
        audienceProfile: [{ type: "通勤白领", percentage: 42, willingness: "high", painPoint: "早上没时间搭配", contentPreference: "清单 + 实拍" }],
        taskClusters: [{ name: "十分钟出门", scores: { total: 41 }, blueOceanScore: 4, taskMainline: "快速完成得体搭配", mvpProduct: { form: "穿搭模板", pricingRange: "9.9-19.9" } }],
        topKeywords: [{ keyword: "通勤穿搭", count: 120, heatLevel: "高" }, { keyword: "早八", count: 80, heatLevel: "中" }],
        risks: [{ type: "同质化", severity: "high", suggestion: "加真人实拍" }],
        titleIdeas: [{ title: "早八穿搭公式", targetAudience: "通勤白领", priority: "S" }, { title: "一周通勤不重样", priority: "A" }],
      },
    },
  ],
  track_reports: [
    {
      id: 21,
      title: "通勤赛道报告",
      keywords: "通勤穿搭,早八",
      created_at: "2026-03-05T00:00:00Z",
      report_data: {
        recommendation: { primaryTrack: "通勤穿搭", reason: "需求大供给少", contentDirection: ["早八公式", "平价替代"], monetizePath: "橱窗带货", avoidance: ["别碰大牌"] },
        actionPlan: [{ step: "一周发三篇清单", detail: "先测选题", priority: "high" }],
      },
    },
  ],
  keyword_map: [
    { user_id: "u1", keyword: "通勤穿搭" },
    { user_id: "u2", keyword: "通勤穿搭" },
    { user_id: "u3", keyword: "早八" },
  ],
  notes: [
    { note_id: "n1", title: "通勤一周穿搭合集", search_keyword: "通勤穿搭", author_id: "u1", author_name: "穿搭榜样", like_count: 9800, xsec_token: "tok1" },
    { note_id: "n2", title: "早八三套不重样", search_keyword: "通勤穿搭", author_id: "u1", author_name: "穿搭榜样", like_count: 5200 },
    { note_id: "n3", title: "早八妆容", search_keyword: "早八", author_id: "u7", like_count: 10 },
  ],
  drafts: [],
};

describe("the selection center in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(async () => {
    await harness.reset();
    harness.memory.seed({ global: { profile: { subject: "通勤女装店" }, preferences: {} }, bloggers: [{ userId: "u1", nickname: "穿搭榜样" }] });
    services.agent.control.reset();
    await services.agent.control.startListening();
    await dataService.control.reset(SEED);
  });
  afterEach(() => app?.close());

  async function open() {
    const { state } = harness.cloud;
    app = await harness.open("/create/chat", {
      storage: { "Admin-Token": state.issueToken(state.users[0]) },
      answers: {
        start_veyra_server: { value: RUNNING },
        get_veyra_status: { value: RUNNING },
        get_custom_roles: { value: [] },
        get_mcp_status: { value: MCP_STOPPED },
        get_workspace_folders: { value: [] },
        "plugin:opener|open_url": { value: null },
      },
    });
    await page().getByRole("tab", { name: "选题中心" }).click({ timeout: 20_000 });
    await panel().waitFor();
    return app;
  }

  const page = () => app.page;
  const panel = () => page().getByTestId("selection-center");
  const row = (title) => panel().getByRole("button", { name: title, exact: true });
  const rowTitles = () => panel().locator("li[data-topic-id] > button").evaluateAll((buttons) => buttons.map((button) => button.getAttribute("aria-label")));
  const summary = () => panel().locator('[data-slot="summary"]').textContent();
  const toast = (text) => panel().getByRole("status").filter({ hasText: text });
  const storedTopics = () => dataService.control.state().topics;

  test("filters by direction and imports the stored analyses once, however often it is asked", async () => {
    await open();
    await row("一衣多穿的胶囊衣橱").waitFor();
    assert.deepEqual(await rowTitles(), ["早八十分钟出门的三套穿搭公式，通勤党直接抄作业", "一衣多穿的胶囊衣橱", "第一次露营必带清单", "平价替代大牌通勤包"]);
    assert.equal(await summary(), "共 4 个选题 · 来自 2 个关键词分析");
    await eventually("the figures filled in", async () => (await row("早八十分钟出门的三套穿搭公式，通勤党直接抄作业").textContent()).includes("爆款 2"));
    assert.match(await row("早八十分钟出门的三套穿搭公式，通勤党直接抄作业").textContent(), /5维 41\/50.*人群 42%.*真博主 2.*爆款 2/);
    assert.match(await row("平价替代大牌通勤包").textContent(), /组合分析/);
    await saveScreenshot(page(), "selection-center-list");

    await panel().getByRole("button", { name: "露营装备" }).click();
    await eventually("only the camping topic", async () => JSON.stringify(await rowTitles()) === JSON.stringify(["第一次露营必带清单"]));
    await panel().getByRole("button", { name: "未归类" }).click();
    await eventually("only the topic without a direction", async () => JSON.stringify(await rowTitles()) === JSON.stringify(["平价替代大牌通勤包"]));
    await panel().getByRole("button", { name: "全部" }).click();
    await row("一衣多穿的胶囊衣橱").waitFor();

    const importButton = panel().getByRole("button", { name: "从历史导入" });
    await importButton.click();
    await toast("导入完成 · 沉淀 5 条选题").waitFor();
    assert.equal(storedTopics().length, 9);
    await row("一周通勤不重样").waitFor();
    assert.equal(await summary(), "共 9 个选题 · 来自 2 个关键词分析 + 1 份赛道报告");
    await saveScreenshot(page(), "selection-center-imported");

    await importButton.click();
    await toast("导入完成 · 沉淀 0 条选题").waitFor();
    assert.equal(storedTopics().length, 9);
    assert.deepEqual(app.pageErrors, []);
  });

  test("a topic's detail opens a benchmark note through the shell and becomes a draft after the confirmation", async () => {
    await open();
    const title = "早八十分钟出门的三套穿搭公式，通勤党直接抄作业";
    await row(title).click();
    const tabs = panel().getByRole("tablist", { name: "选题详情" });
    assert.deepEqual(await tabs.getByRole("tab").allTextContents(), ["详情", "AI 历史 1", "草稿 0"]);
    await panel().getByText("AI 完整推演").waitFor();
    await panel().getByText("先用清单内容建立信任，再用同款合集转化。").waitFor();
    const notes = panel().getByRole("list", { name: "灵感参考" });
    await notes.waitFor();
    assert.deepEqual(await notes.getByRole("button").evaluateAll((cards) => cards.map((card) => card.textContent.includes("穿搭榜样"))), [true, true]);
    await saveScreenshot(page(), "selection-center-detail");
    await panel().getByText("AI 完整推演").scrollIntoViewIfNeeded();
    await saveScreenshot(page(), "selection-center-reasoning");

    await notes.getByRole("button").first().click();
    await eventually("the note opened by the shell", async () =>
      (await app.bridgeCalls()).some((call) => call.cmd === "plugin:opener|open_url" && call.args?.url === "https://www.xiaohongshu.com/explore/n1?xsec_token=tok1"),
    );

    await panel().getByRole("button", { name: "开草稿" }).click();
    const dialog = page().getByRole("dialog", { name: "运营库提交确认" });
    await dialog.waitFor();
    assert.equal(
      await dialog.locator("pre").first().textContent(),
      [
        "标题: 早八十分钟出门的三套穿搭公式通勤党直接抄",
        "⚠️ AI 给的标题 22 字, 已修剪到 20 字 (小红书 20 字限制), 进入草稿后可手动调整",
        "附带选题来源 · 关键词 2 · Hook: 早八崩溃瞬间 → 培育: 三套公式 → 转化: 橱窗同款 · AI 4 维上下文",
      ].join("\n"),
    );
    await dialog.getByText(`selection-center · 选题档案 #1 · ${title}`).waitFor();
    await saveScreenshot(page(), "selection-center-commit-dialog");

    await dialog.getByRole("button", { name: "取消" }).click();
    await dialog.waitFor({ state: "detached" });
    assert.equal((await dataService.control.requests({ method: "POST", path: "/v1/drafts" })).length, 0);

    await panel().getByRole("button", { name: "开草稿" }).click();
    await dialog.getByRole("button", { name: "应用" }).click();
    await eventually("草稿箱 open", async () => (await page().locator('[data-tab-id="xhs-drafts"]').getAttribute("aria-selected")) === "true");
    const titleBox = page().getByRole("textbox", { name: "标题" });
    await eventually("the new draft open", async () => (await titleBox.count()) > 0 && (await titleBox.inputValue()) === "早八十分钟出门的三套穿搭公式通勤党直接抄");
    await page().getByRole("status").filter({ hasText: "已开为草稿 · 选题 / 关键词 / 策略 / AI 上下文 已同步" }).waitFor();
    const [draft] = Object.values(dataService.control.state().drafts);
    assert.deepEqual(draft.metadata.topic, { reason: `${title} — 通勤白领`, source: "selection-topic:1" });
    await eventually("the draft bound to its topic", () => storedTopics().find((topic) => topic.id === 1).draft_ids.includes(draft.id));
    await saveScreenshot(page(), "selection-center-draft-opened");
    assert.deepEqual(app.pageErrors, []);
  });
});
