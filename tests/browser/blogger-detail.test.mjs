// The blogger detail (/dashboard/bloggers/:userId) in the built app, signed in, over the data
// service stand-in (18060), the memory service stand-in and the fake cloud: a blogger without and
// with an AI profile; the fast and the full refresh; enriching the first ten notes and the reload;
// the sample question, the analysis it sends and the profile it keeps; a profile the service does
// not store; a failed analysis stored as the blogger's error; ?autoAnalyze=1; and another blogger
// chosen while the first one's answers are slow.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { MCP_STOPPED, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ANALYZE = "/agent/keywordAnalysis/analyze";
const FIRST = "5f00000000000000000000d1";
const SECOND = "5f00000000000000000000d2";
const MCP_RUNNING = { ...MCP_STOPPED, running: true };
const DAY = 24 * 60 * 60 * 1000;
const ago = (days) => new Date(Date.now() - days * DAY).toISOString();
const hexId = (prefix, i) => `${prefix}${String(i).padStart(24 - prefix.length, "0")}`;
const WEEKS = (n, fans, step) =>
  Array.from({ length: n }, (_, i) => ({ week_key: `2026-W${String(i + 1).padStart(2, "0")}`, fans: fans + i * step, interactions: 40_000 + i * step * 7 }));

// Three of forty notes have their details; the rest only their likes.
const firstNotes = Array.from({ length: 40 }, (_, i) => ({
  note_id: hexId("65f0c1a2d1", i),
  title: i === 1 ? "<img src=x onerror=alert(1)>收纳清单" : `收纳第 ${i + 1} 篇`,
  like_count: 1000 - i * 10,
  collect_count: i < 3 ? 200 - i * 50 : 0,
  comment_count: i < 3 ? 30 : 0,
  share_count: i < 3 ? 5 : 0,
  tags: i < 3 ? JSON.stringify(["收纳", "小户型"]) : "收纳,租房",
  content_type: i === 2 ? "video" : "normal",
  published_at: ago(i * 3),
  cover_url: `https://sns-img.example/d1-${i}.jpg`,
  xsec_token: `t${i}`,
}));

const secondNotes = Array.from({ length: 8 }, (_, i) => ({
  note_id: hexId("66000000d2", i),
  title: `通勤穿搭 ${i + 1}`,
  like_count: 3000 - i * 200,
  collect_count: 400 - i * 20,
  comment_count: 60 - i,
  share_count: 12,
  tags: ["穿搭", i % 2 ? "通勤" : "显瘦"],
  published_at: ago(i * 5 + 1),
  cover_url: `https://sns-img.example/d2-${i}.jpg`,
}));

const SECOND_PROFILE = {
  positioning: "职场女生的通勤穿搭参考",
  contentDirections: ["通勤穿搭", "小个子显高"],
  topicStrategy: { mainThemes: ["通勤穿搭", "一衣多穿"], topicPatterns: "场景 + 单品公式", bestPerformingTheme: "一衣多穿" },
  titleFormulas: [
    { pattern: "数字+主题", examples: ["3 套通勤公式"], effectiveness: "high" },
    { pattern: "身份共鸣", examples: ["158 小个子看过来"], effectiveness: "medium" },
  ],
  visualStyle: { coverStyle: "全身镜前对比", contentMix: "图文七成", imageStrategy: "实拍 + 标注" },
  strengthPoints: ["场景具体", "封面统一"],
  weakPoints: ["评论区互动少"],
  audienceProfile: "一线城市 25-30 岁职场女性",
  accountStatus: { stage: "成长期", healthSignal: "收藏率高于基准", growthAdvice: "固定每周三更新" },
  competitiveEdge: "一衣多穿的系列化",
  operationalTakeaways: { applicableStrategies: ["系列化选题"], contentGaps: ["缺少预算向内容"], keyDifferences: "对方人群更年轻", suggestedAction: "先做一篇一衣多穿" },
};

const DATA = {
  bloggers: [
    {
      user_id: FIRST, nickname: "收纳小鹿", red_id: "95001234", ip_location: "上海", description: "小户型收纳 · 租房改造", fans: 12_000, follows: 210, likes: 88_000,
      interactions: 88_000, note_count: 40, notes: firstNotes, snapshots: WEEKS(3, 11_000, 500),
    },
    {
      user_id: SECOND, nickname: "穿搭阿秋", red_id: "95005678", ip_location: "杭州", description: "通勤穿搭", fans: 52_000, follows: 120, likes: 300_000,
      interactions: 300_000, note_count: 8, notes: secondNotes, snapshots: WEEKS(10, 48_000, 450),
    },
  ],
  note_ces: [
    { note_id: firstNotes[0].note_id, user_id: FIRST, ces_tier: "S", archetype: "爆款", ces_total: 1520 },
    { note_id: firstNotes[1].note_id, user_id: FIRST, ces_tier: "A", archetype: "潜力款", ces_total: 1100 },
    { note_id: firstNotes[2].note_id, user_id: FIRST, ces_tier: "C", archetype: "暗坑款", ces_total: 300 },
    { note_id: firstNotes[3].note_id, user_id: FIRST, ces_tier: "B", archetype: "稳定款", ces_total: 900 },
  ],
  keyword_map: [
    { user_id: FIRST, keyword: "收纳", match_count: 5, nickname: "收纳小鹿" },
    { user_id: FIRST, keyword: "租房 改造&好物", match_count: 2, nickname: "收纳小鹿" },
  ],
  blogger_profiles: [{ user_id: SECOND, nickname: "穿搭阿秋", profile: JSON.stringify(SECOND_PROFILE), analyzed_at: ago(3), note_count_at_analysis: 6 }],
};

describe("the blogger detail in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(() => resetAppServices(services, { subject: "家居收纳小店", data: DATA }));
  afterEach(() => app?.close());

  async function open(path) {
    app = await openSignedIn(harness, path, { answers: { get_mcp_status: { value: MCP_RUNNING } } });
    await region("概况快照").waitFor({ timeout: 25_000 });
    return app;
  }

  const page = () => app.page;
  const region = (name) => page().getByRole("region", { name, exact: true });
  const analyzeCalls = () => harness.cloud.requests.filter((request) => request.path === ANALYZE);
  const dataRequests = async (method, path) => (await dataService.control.requests({ method, path })).filter((entry) => entry.path === path);
  const profileLoads = async (flag) => (await dataRequests("GET", "/v1/user/profile")).filter((entry) => entry.query[flag] === "true");
  const menu = async (label, choice) => {
    await page().getByRole("button", { name: label }).click();
    await page().getByRole("dialog", { name: label }).getByRole("button", { name: choice }).click();
  };
  // The page scrolls inside its column; the picture grows the window to show all of it.
  const shot = async (name) => {
    const height = await page().evaluate(() => Math.max(800, ...[...document.querySelectorAll("*")].filter((box) => box.scrollHeight > box.clientHeight + 4).map((box) => box.scrollHeight + 120)));
    await page().setViewportSize({ width: 1280, height: Math.min(height, 4000) });
    await page().waitForTimeout(400);
    await saveScreenshot(page(), name);
    await page().setViewportSize({ width: 1280, height: 800 });
  };

  test("a blogger without an AI profile, and one with", async () => {
    await open(`/dashboard/bloggers/${FIRST}`);
    await page().getByRole("heading", { level: 1, name: "收纳小鹿", exact: true }).waitFor();
    const profileColumn = page().getByRole("complementary", { name: "博主档案" });
    for (const part of ["@95001234", "IP 上海", "小户型收纳 · 租房改造", "1.2w", "8.8w"]) await profileColumn.getByText(part, { exact: false }).first().waitFor();
    await region("AI 画像").getByRole("button", { name: "生成 AI 画像" }).waitFor();
    await region("概况快照").getByText("未生成画像").waitFor();
    await region("概况快照").getByText("共 40 篇").waitFor();
    await region("作品矩阵 · 共 4 篇已分类").waitFor({ timeout: 10_000 });
    assert.deepEqual(await page().getByRole("list", { name: "作品矩阵" }).locator("li > span:first-child").allInnerTexts(), ["爆款", "潜力款", "稳定款", "暗坑款"]);
    await region("数据源 (3 篇已补全)").getByText("共 40 篇，37 篇待补全").waitFor();
    assert.equal(await page().getByRole("list", { name: "已补全笔记" }).getByRole("listitem").count(), 3);
    await page().getByText("<img src=x onerror=alert(1)>收纳清单").first().waitFor();
    assert.equal(await page().locator("img[src='x']").count(), 0);
    assert.equal(await region("增长趋势").getByText("周均涨粉（最近2周）").count(), 1);
    await region("增长趋势").getByRole("img", { name: "粉丝趋势" }).waitFor();
    await page().waitForTimeout(500);
    await shot("blogger-detail-without-profile");

    // A keyword enters the track report percent-encoded and arrives whole.
    await region("关键词关联").getByRole("button", { name: /租房 改造&好物/ }).click();
    await eventually("the track report", () => app.pathname() === "/research/report");
    assert.equal(new URL(page().url()).searchParams.get("keyword"), "租房 改造&好物");
    await app.close();

    await open(`/dashboard/bloggers/${SECOND}`);
    const ai = region("AI 画像");
    for (const part of ["成长期", "收藏率高于基准", "职场女生的通勤穿搭参考", "一衣多穿的系列化", "先做一篇一衣多穿"]) await ai.getByText(part, { exact: false }).first().waitFor();
    await ai.getByRole("button", { name: "重新分析" }).waitFor();
    await region("概况快照").getByText("已生成画像").waitFor();
    await region("概况快照").getByText("基于 6 篇 · 已新增 2 篇", { exact: false }).waitFor();
    await region("标题公式").getByText("3 套通勤公式", { exact: false }).waitFor();
    await page().waitForTimeout(500);
    await shot("blogger-detail-with-profile");
    assert.deepEqual(app.pageErrors, []);
  });

  test("a fast refresh, and a full one only once the warning is confirmed", async () => {
    await open(`/dashboard/bloggers/${FIRST}`);
    await menu("更新列表", /快速刷新/);
    await page().getByText("数据已刷新").waitFor({ timeout: 10_000 });
    assert.equal((await profileLoads("refresh")).length, 1);
    assert.equal((await profileLoads("fullCount")).length, 0);

    await menu("更新列表", /全量补采/);
    const warning = page().getByRole("dialog", { name: "全量补采" });
    await warning.getByText("最多采集 200 篇笔记", { exact: false }).waitFor();
    await warning.getByRole("button", { name: "取消" }).click();
    await warning.waitFor({ state: "detached" });
    await page().waitForTimeout(500);
    assert.equal((await profileLoads("fullCount")).length, 0);

    await menu("更新列表", /全量补采/);
    await page().getByRole("dialog", { name: "全量补采" }).getByRole("button", { name: "确认全量采集" }).click();
    await page().getByText("全量采集中, 预计 2-3 分钟, 请勿切换 tab").waitFor();
    await page().getByText(/^全量采集完成: 共 40 条 \(\d+s\)$/).waitFor({ timeout: 10_000 });
    const [full] = await profileLoads("fullCount");
    assert.equal(full.query.targetCount, "200");
    assert.equal(full.query.refresh, "true");
  });

  test("enriching the first ten notes reads the cached profile again 15 s later", async () => {
    await open(`/dashboard/bloggers/${FIRST}`);
    const cachedBefore = (await profileLoads("cache_only")).length;
    await menu("补全详情", /前 10 篇/);
    await page().getByText("已提交 10 篇笔记补全，后台处理中").waitFor({ timeout: 10_000 });
    const [asked] = await dataRequests("POST", "/v1/user/profile/feeds/enrich");
    assert.deepEqual(asked.body, { userId: FIRST, limit: 10 });
    const submittedAt = Date.now();
    await page().waitForTimeout(12_000);
    assert.equal((await profileLoads("cache_only")).length, cachedBefore);
    await eventually("the reload", async () => (await profileLoads("cache_only")).length === cachedBefore + 1, 8000);
    assert.ok(Date.now() - submittedAt >= 14_000);
  });

  test("3 of 40 notes enriched: the sample question, then the analysis, its profile and its lessons", async () => {
    await open(`/dashboard/bloggers/${FIRST}`);
    const generate = region("AI 画像").getByRole("button", { name: "生成 AI 画像" });
    const question = page().getByRole("dialog", { name: "样本数据偏少" });

    await generate.click();
    await question.getByRole("button", { name: "用 3 篇继续" }).waitFor();
    await page().keyboard.press("Escape");
    await question.waitFor({ state: "detached" });

    await generate.click();
    await question.getByRole("button", { name: "先补全 40 篇" }).click();
    await page().getByText("数据已补全,请再次点击「生成 AI 画像」。").waitFor({ timeout: 10_000 });
    const [enrichAll] = await dataRequests("POST", "/v1/user/profile/feeds/enrich");
    assert.equal(enrichAll.body.limit, 40);
    assert.equal(analyzeCalls().length, 0);

    await generate.click();
    await question.getByRole("button", { name: "用 3 篇继续" }).click();
    await region("AI 画像").getByText("健康度诊断").waitFor({ timeout: 20_000 });
    await page().getByText("画像分析完成").waitFor();
    const [call] = analyzeCalls();
    assert.equal(call.body.keyword, "收纳小鹿");
    assert.equal(call.body.maxTokens, 50000);
    const prompt = call.body.suggestions[0].text;
    assert.match(prompt, /^# 我的运营画像\n经营主体: 家居收纳小店\n\n# 博主基础信息\n昵称: 收纳小鹿\n/);
    assert.ok(prompt.includes("关联关键词: 收纳、租房 改造&好物"));
    assert.ok(prompt.includes("# 笔记数据 (3 篇)\n\n1. [图文] 收纳第 1 篇 | 赞1000 藏200 评30 转5 #收纳 #小户型"));
    assert.ok(prompt.includes("3. [视频] 收纳第 3 篇"));
    assert.ok(prompt.includes("# 封面图片 (3 张，按互动量排序的 TOP 爆款封面)"));
    assert.equal(call.body.imageUrls.length, 3);
    assert.ok(call.body.imageUrls.every((address) => address.startsWith("data:image/jpeg;base64,")));

    const stored = (await dataService.control.state()).bloggerProfiles[FIRST];
    assert.equal(stored.note_count_at_analysis, 3);
    assert.equal(stored.profile.positioning, "收纳小鹿：专注新手友好的家居收纳分享");
    await region("概况快照").getByText("基于 3 篇 · 已新增 37 篇", { exact: false }).waitFor();

    // The lessons land in two preferences, written one after the other.
    await eventually("the lessons", () => {
      const written = harness.memory.state.snapshot().global.preferences;
      return written["content-style"]?.includes("## 内容方向（学自 收纳小鹿）") && written["proof-points"]?.includes("## 对标 收纳小鹿 的运营启示");
    }, 10_000);
    const { preferences, profile } = harness.memory.state.snapshot().global;
    assert.equal(profile.subject, "家居收纳小店");
    assert.ok(preferences["content-style"].includes("## 标题公式\n- 数字+主题（高效）\n- 痛点+方案（中效）\n\n## 视觉风格"));
    assert.ok(preferences["proof-points"].includes("## 对标 收纳小鹿 的运营启示"));
    await region("赛道关联").getByText("小户型收纳").waitFor({ timeout: 10_000 });

    const plan = page().getByRole("textbox", { name: "我的行动计划" });
    await plan.fill("每周做一篇前后对比");
    await page().getByRole("button", { name: "保存到画像" }).click();
    await page().getByRole("button", { name: "已保存" }).waitFor();
    const proof = harness.memory.state.snapshot().global.preferences["proof-points"];
    assert.ok(proof.includes("## 收纳小鹿 的优势"));
    assert.ok(proof.endsWith("## 我的行动计划（研究 收纳小鹿 后）\n每周做一篇前后对比"));
  });

  test("a failed analysis is toasted and stored as the blogger's error", async () => {
    harness.cloud.script({ path: ANALYZE, body: { code: 200, success: false, message: "今日额度已用完" } });
    await open(`/dashboard/bloggers/${SECOND}`);
    await region("AI 画像").getByRole("button", { name: "重新分析" }).click();
    await page().getByText("今日额度已用完").waitFor({ timeout: 10_000 });
    await eventually("the stored error", async () => (await dataRequests("POST", "/v1/blogger-profile/save-error")).length === 1);
    const [stored] = await dataRequests("POST", "/v1/blogger-profile/save-error");
    assert.deepEqual(stored.body, { user_id: SECOND, nickname: "穿搭阿秋", error: "今日额度已用完" });
    assert.equal((await dataRequests("POST", "/v1/blogger-profile/save")).length, 0);
    assert.equal((await dataService.control.state()).bloggerProfiles[SECOND].last_error, "今日额度已用完");
    // The stored profile stays on show.
    await region("AI 画像").getByText("职场女生的通勤穿搭参考").waitFor();
  });

  test("a profile the data service refuses to store stays on show, and the user is told", async () => {
    dataService.control.addFault({ route: "POST /v1/blogger-profile/save", envelope: { code: 500, message: "数据库已锁定" }, times: 1 });
    await open(`/dashboard/bloggers/${SECOND}`);
    await region("AI 画像").getByRole("button", { name: "重新分析" }).click();
    await page().getByText("画像保存失败：数据库已锁定").waitFor({ timeout: 15_000 });
    await region("AI 画像").getByText("穿搭阿秋：专注新手友好的家居收纳分享").waitFor();
    assert.equal((await dataRequests("POST", "/v1/blogger-profile/save")).length, 1);
    assert.equal((await dataService.control.state()).bloggerProfiles[SECOND].profile, JSON.stringify(SECOND_PROFILE));
    await saveScreenshot(page(), "blogger-detail-profile-not-stored");
  });

  test("?autoAnalyze=1 runs one analysis and leaves the address", async () => {
    await open(`/dashboard/bloggers/${SECOND}?autoAnalyze=1`);
    await eventually("the analysis", () => analyzeCalls().length === 1, 15_000);
    await eventually("the address without the query", () => new URL(page().url()).search === "");
    assert.equal(app.pathname(), `/dashboard/bloggers/${SECOND}`);
    await page().getByText("画像分析完成").waitFor({ timeout: 10_000 });
    await page().waitForTimeout(1500);
    assert.equal(analyzeCalls().length, 1);
  });

  test("another blogger chosen while the first one's answers are slow shows only the second", async () => {
    for (const route of ["GET /v1/user/profile", `GET /v1/user/${FIRST}/snapshots`, `GET /v1/blogger-profile/${FIRST}`, `GET /v1/user/${FIRST}/feed-snapshots`]) {
      dataService.control.addFault({ route, headerDelayMs: 2500, times: 1 });
    }
    app = await openSignedIn(harness, `/dashboard/bloggers/${FIRST}`, { answers: { get_mcp_status: { value: MCP_RUNNING } } });
    await eventually("the first blogger asked for", async () => (await dataRequests("GET", "/v1/user/profile")).some((entry) => entry.query.userId === FIRST), 25_000);
    await page().evaluate((path) => {
      window.history.pushState(null, "", path);
      window.dispatchEvent(new PopStateEvent("popstate"));
    }, `/dashboard/bloggers/${SECOND}`);
    await page().getByRole("heading", { level: 1, name: "穿搭阿秋", exact: true }).waitFor({ timeout: 10_000 });
    await page().waitForTimeout(3500);
    await page().getByRole("heading", { level: 1, name: "穿搭阿秋", exact: true }).waitFor();
    assert.equal(await page().getByText("收纳小鹿").count(), 0);
    assert.equal(await region("数据源 (8 篇已补全)").count(), 1);
    await region("AI 画像").getByText("职场女生的通勤穿搭参考").waitFor();
    assert.deepEqual(app.pageErrors, []);
  });
});
