// The pending-drafts page (/ops/drafts) and the today workbench (/dashboard/today) in the built
// app, signed in, over the data service stand-in (18060), the memory service stand-in and the
// fake cloud: the two draft lists, syncing, copying, saving the pictures and deleting; a long
// pending list drawn only where it is in view; the workbench with an operating subject and without.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { MCP_STOPPED, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const ME = "5f0000000000000000000001";

// Noon of the local day `daysAgo` before today, as the service writes times.
function localNoon(daysAgo) {
  const now = new Date();
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysAgo, 12).toISOString();
}
const dateKey = (date) => `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-${String(date.getDate()).padStart(2, "0")}`;

const DRAFTS = [
  {
    id: 1,
    title: "早八通勤穿搭",
    content: "三套十分钟出门的搭配。\n第二段：配色思路。",
    tags: ["穿搭", "通勤"],
    images: ["/data/draft_images/cover.png", "look-2.png", "https://sns-img.example/look-3.jpg"],
    updated_at: "2026-03-03T08:00:00.000Z",
  },
  { id: 2, title: "<b>粗体</b>标题", content: "<img src=x onerror=alert(1)>正文", tags: [], images: [], status: "scheduled", updated_at: "2026-03-02T08:00:00.000Z" },
  { id: 3, title: "", content: "还没有标题的草稿", tags: ["待定"], images: ["x.png"], updated_at: "2026-03-01T08:00:00.000Z" },
  { id: 4, title: "周末露营清单", content: "已经发出去了", status: "published", images: ["camp.png"], updated_at: "2026-02-20T08:00:00.000Z" },
];

const manyDrafts = (count) =>
  Array.from({ length: count }, (_, index) => ({
    id: index + 1,
    title: `长列表草稿 ${index + 1}`,
    content: `第 ${index + 1} 篇的正文。`,
    tags: ["长列表"],
    images: index % 3 === 0 ? [`many-${index}.png`] : [],
    updated_at: new Date(Date.UTC(2026, 2, 1) - index * 60_000).toISOString(),
  }));

const localDay = (daysAgo) => dateKey(new Date(localNoon(daysAgo)));

const ACCOUNT_FIXTURE = {
  account: { user_id: ME, nickname: "我的小店" },
  bloggers: [
    {
      user_id: ME,
      nickname: "我的小店",
      notes: [
        { note_id: "64c000000000000000000001", title: "昨天的早八穿搭", published_at: localNoon(1), like_count: 128, collect_count: 36, comment_count: 9 },
        { note_id: "64c000000000000000000002", title: "昨天的<i>第二篇</i>", published_at: localNoon(1), like_count: 7 },
        { note_id: "64c000000000000000000003", title: "今天的周末露营", published_at: localNoon(0), like_count: 15, collect_count: 4 },
        { note_id: "64c000000000000000000004", title: "三天前的旧笔记", published_at: localNoon(3), like_count: 999 },
      ],
    },
  ],
};

describe("the operations pages in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let dataService;
  let app;

  const services = useAppServices();
  before(() => ({ harness, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { data: { ...ACCOUNT_FIXTURE, drafts: DRAFTS } });
  });
  afterEach(() => app?.close());

  // The dashboard's pages show once the data service runs.
  async function open(path) {
    const answers = path.startsWith("/dashboard/") ? { get_mcp_status: { value: { ...MCP_STOPPED, running: true } } } : {};
    app = await openSignedIn(harness, path, { answers });
    await app.page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.origin });
    return app;
  }

  const page = () => app.page;
  const card = (name) => page().getByRole("article", { name, exact: true });
  const pendingList = () => page().getByRole("list", { name: "待发布草稿" });
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const storedDrafts = () => Object.values(dataService.control.state().drafts);

  test("/ops/drafts lists the pending and the published drafts, syncs, copies, saves the pictures and deletes", async () => {
    await open("/ops/drafts");
    await card("早八通勤穿搭").waitFor({ timeout: 15_000 });
    await page().getByText("3 篇待发 · 1 篇已发").waitFor();
    assert.deepEqual(await pendingList().getByRole("article").evaluateAll((cards) => cards.map((item) => item.getAttribute("aria-label"))), [
      "早八通勤穿搭",
      "<b>粗体</b>标题",
      "无标题",
    ]);
    assert.deepEqual(await page().getByRole("list", { name: "已发布草稿" }).locator("li p").allTextContents(), ["周末露营清单"]);
    // Platform text stays text.
    assert.equal(await card("<b>粗体</b>标题").locator("b, img[src='x']").count(), 0);
    await card("<b>粗体</b>标题").getByText("<img src=x onerror=alert(1)>正文").waitFor();
    assert.equal(await card("早八通勤穿搭").getByText("+2").count(), 1);
    assert.equal(await card("早八通勤穿搭").getByRole("list", { name: "图片" }).getByRole("img").count(), 3);
    await eventually("the cover loaded", () => card("早八通勤穿搭").getByRole("img", { name: "封面" }).evaluate((img) => img.complete && img.naturalWidth > 0));
    await saveScreenshot(page(), "ops-drafts-lists");
    await page().getByRole("heading", { name: "已发布 (1)" }).scrollIntoViewIfNeeded();
    await saveScreenshot(page(), "ops-drafts-published");

    // 同步到小红书: the note goes into the platform's draft box; 4 s later the button is idle again.
    await card("早八通勤穿搭").getByRole("button", { name: "同步到小红书" }).click();
    await card("早八通勤穿搭").getByRole("button", { name: "已同步" }).waitFor();
    await card("早八通勤穿搭").getByText("已同步到小红书草稿箱").waitFor();
    const [publish] = await dataService.control.requests({ method: "POST", path: "/v1/drafts/1/publish" });
    assert.deepEqual(publish.body, { finalAction: "save_draft" });
    await saveScreenshot(page(), "ops-drafts-synced");
    await card("早八通勤穿搭").getByRole("button", { name: "同步到小红书" }).waitFor({ timeout: 6_000 });

    dataService.control.switches({ loggedIn: false });
    await card("无标题").getByRole("button", { name: "同步到小红书" }).click();
    await card("无标题").getByRole("button", { name: "同步失败" }).waitFor();
    await card("无标题").getByText("小红书账号未连接，请先登录").waitFor();
    await saveScreenshot(page(), "ops-drafts-sync-failed");

    // 一键复制文案
    await card("早八通勤穿搭").getByRole("button", { name: "一键复制文案" }).click();
    await card("早八通勤穿搭").getByRole("button", { name: "已复制" }).waitFor();
    assert.equal(await page().evaluate(() => navigator.clipboard.readText()), "早八通勤穿搭\n\n三套十分钟出门的搭配。\n第二段：配色思路。\n\n#穿搭 #通勤");
    await saveScreenshot(page(), "ops-drafts-copied");
    await card("早八通勤穿搭").getByRole("button", { name: "一键复制文案" }).waitFor({ timeout: 4_000 });

    // 保存图片 (3): one download per picture, named after the title.
    const downloads = [];
    const collect = (download) => downloads.push(download);
    page().on("download", collect);
    await card("早八通勤穿搭").getByRole("button", { name: "保存图片 (3)" }).click();
    await toast("已保存 3 张图片").waitFor();
    await eventually("three downloads", () => downloads.length === 3);
    page().off("download", collect);
    assert.deepEqual(downloads.map((download) => download.suggestedFilename()), ["早八通勤穿搭-1.jpg", "早八通勤穿搭-2.jpg", "早八通勤穿搭-3.jpg"]);
    // The bytes are the pictures the service serves (the stand-in makes PNGs).
    for (const download of downloads) {
      const bytes = await readFile(await download.path());
      assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG", download.suggestedFilename());
    }

    // Deleting asks first; no keeps the draft, yes removes it.
    await card("<b>粗体</b>标题").getByRole("button", { name: "删除草稿" }).click();
    const question = page().getByRole("dialog", { name: "删除草稿" });
    await question.getByText("确定删除草稿「<b>粗体</b>标题」？").waitFor();
    await saveScreenshot(page(), "ops-drafts-delete-question");
    await question.getByRole("button", { name: "取消" }).click();
    assert.equal((await dataService.control.requests({ method: "DELETE" })).length, 0);
    await card("<b>粗体</b>标题").getByRole("button", { name: "删除草稿" }).click();
    await question.getByRole("button", { name: "删除" }).click();
    await card("<b>粗体</b>标题").waitFor({ state: "detached" });
    await toast("已删除").waitFor();
    await page().getByText("2 篇待发 · 1 篇已发").waitFor();
    assert.deepEqual(storedDrafts().map((draft) => draft.id).sort(), [1, 3, 4]);
    assert.deepEqual(app.pageErrors, []);
  });

  test("a pending list of 60 drafts keeps only the cards near its view in the page", async () => {
    await dataService.control.reset({ drafts: manyDrafts(60) });
    await open("/ops/drafts");
    await card("长列表草稿 1").waitFor({ timeout: 15_000 });
    await page().getByText("60 篇待发 · 0 篇已发").waitFor();
    const inPage = () => pendingList().getByRole("article").count();
    const first = await inPage();
    assert.ok(first >= 3 && first <= 12, `${first} cards in the page`);
    assert.equal(await pendingList().locator("li").first().getAttribute("aria-setsize"), "60");
    await saveScreenshot(page(), "ops-drafts-long-list");

    await page().getByTestId("pending-scroll").evaluate((area) => area.scrollTo({ top: area.scrollHeight }));
    await card("长列表草稿 60").waitFor();
    assert.equal(await card("长列表草稿 1").count(), 0);
    assert.ok((await inPage()) <= 12, `${await inPage()} cards in the page at the end`);
    await saveScreenshot(page(), "ops-drafts-long-list-end");
    assert.deepEqual(app.pageErrors, []);
  });

  test("a long pending list: every place scrolled to shows its own cards in order, and a card far down copies and deletes", async () => {
    const count = 60;
    const rowHeight = 220;
    await dataService.control.reset({ drafts: manyDrafts(count) });
    await open("/ops/drafts");
    await card("长列表草稿 1").waitFor({ timeout: 15_000 });
    const area = page().getByTestId("pending-scroll");
    // The cards in the page, as [place, title, top against the scroll area].
    const drawn = () =>
      pendingList()
        .locator(":scope > li")
        .evaluateAll((rows) => {
          const top = rows[0]?.closest("[data-testid]").getBoundingClientRect().top ?? 0;
          return rows.map((row) => [Number(row.getAttribute("aria-posinset")), row.querySelector("article").getAttribute("aria-label"), row.getBoundingClientRect().top - top]);
        });

    // Down to the middle, near the end, back to the top, then down a little.
    for (const place of [31, count - 1, 1, 20]) {
      await area.evaluate((box, top) => box.scrollTo({ top }), (place - 1) * rowHeight);
      await card(`长列表草稿 ${place}`).waitFor();
      const rows = (await drawn()).sort((a, b) => a[0] - b[0]);
      const scrolled = await area.evaluate((box) => box.scrollTop);
      assert.ok(rows.length <= 12, `${rows.length} cards in the page at ${place}`);
      rows.forEach(([at, title, top], index) => {
        assert.equal(at, rows[0][0] + index, `the cards at ${place} follow one another`);
        assert.equal(title, `长列表草稿 ${at}`);
        assert.equal(top + scrolled, (at - 1) * rowHeight, `${title} sits at its place`);
      });
      assert.equal(await pendingList().locator("li").first().getAttribute("aria-setsize"), String(count));
    }

    // The card far down acts as any other: its text is copied, and deleting it closes the gap.
    await area.evaluate((box, top) => box.scrollTo({ top }), 44 * rowHeight);
    await card("长列表草稿 45").getByRole("button", { name: "一键复制文案" }).click();
    await card("长列表草稿 45").getByRole("button", { name: "已复制" }).waitFor();
    assert.equal(await page().evaluate(() => navigator.clipboard.readText()), "长列表草稿 45\n\n第 45 篇的正文。\n\n#长列表");
    await card("长列表草稿 45").getByRole("button", { name: "删除草稿" }).click();
    await page().getByRole("dialog", { name: "删除草稿" }).getByRole("button", { name: "删除" }).click();
    await card("长列表草稿 45").waitFor({ state: "detached" });
    await page().getByText(`${count - 1} 篇待发 · 0 篇已发`).waitFor();
    assert.equal(await card("长列表草稿 46").locator("..").getAttribute("aria-posinset"), "45");
    await area.evaluate((box) => box.scrollTo({ top: box.scrollHeight }));
    await card(`长列表草稿 ${count}`).waitFor();
    assert.equal(await card(`长列表草稿 ${count}`).locator("..").getAttribute("aria-posinset"), String(count - 1));
    assert.deepEqual(app.pageErrors, []);
  });

  test("/dashboard/today shows the day, the subject, yesterday's and today's notes, the drafts and the promoted items", async () => {
    harness.memory.seed({
      global: { profile: { subject: "**国货护肤**品店铺 · `官方`\n面向学生党" }, preferences: { shelf: "洁面乳 · 59 元\n<b>面霜</b> · 129 元" } },
    });
    await open("/dashboard/today");
    await page().getByRole("heading", { name: "今日工作台" }).waitFor({ timeout: 15_000 });
    await page().getByText("昨天的早八穿搭").waitFor();
    const weekday = ["周日", "周一", "周二", "周三", "周四", "周五", "周六"][new Date().getDay()];
    await page().getByText(`${dateKey(new Date())} · ${weekday}`, { exact: true }).waitFor();
    assert.equal(await page().getByTestId("operating-subject").textContent(), "国货护肤品店铺 · 官方");
    await page().getByText(`${localDay(1)} · 2 篇`).waitFor();
    await page().getByText("赞 128 · 收 36 · 评 9").waitFor();
    await page().getByText("赞 7 · 收 0 · 评 0").waitFor();
    await page().getByText("昨天的<i>第二篇</i>").waitFor();
    await page().getByText("今日已发 1 篇").waitFor();
    await page().getByText("赞 15 · 收 4", { exact: true }).waitFor();
    assert.equal(await page().getByText("三天前的旧笔记").count(), 0);
    await page().getByText("待发布 2 篇").waitFor();
    assert.equal(await page().getByTestId("shelf").textContent(), "洁面乳 · 59 元\n<b>面霜</b> · 129 元");
    assert.equal(await page().getByTestId("shelf").locator("b").count(), 0);
    assert.equal(await page().getByRole("button", { name: "手动刷新" }).getAttribute("title"), "主动触发一次采集，从小红书拉最新数据（会消耗账号行为额度）");
    await saveScreenshot(page(), "today-with-subject");

    await page().getByRole("button", { name: "手动刷新" }).click();
    await eventually("the refresh asked", async () => (await dataService.control.requests({ method: "GET", path: "/v1/user/profile" })).some((request) => request.query.refresh === "true"));
    await page().getByRole("button", { name: "手动刷新" }).waitFor();

    await page().getByRole("link", { name: "去草稿箱继续处理 →" }).click();
    await card("早八通勤穿搭").waitFor();
    assert.equal(app.pathname(), "/ops/drafts");
    assert.deepEqual(app.pageErrors, []);
  });

  test("/dashboard/today without a subject, drafts or promoted items asks to fill them in", async () => {
    // A subject of Markdown marks alone lets the user in but names nothing.
    harness.memory.seed({ global: { profile: { subject: "** **" }, preferences: {} } });
    await dataService.control.reset({ account: ACCOUNT_FIXTURE.account, bloggers: [{ user_id: ME, nickname: "我的小店", notes: [] }], drafts: [] });
    await open("/dashboard/today");
    await page().getByRole("heading", { name: "今日工作台" }).waitFor({ timeout: 15_000 });
    await page().getByText("未设置运营主体 ·").waitFor();
    await page().getByText("暂无昨日发布 · 如果你昨天确实发了, 点右上「手动刷新」从小红书重新拉一次数据").waitFor();
    await page().getByText("没有待发布的草稿").waitFor();
    await page().getByText("未填写").waitFor();
    await page().getByText("还没填推广项 — 智能体在选题 / 对标 / 复刻 / 归因时都会读这张表, 没填会拿不到品类约束.").waitFor();
    assert.equal(await page().getByText("今日已发").count(), 0);
    await saveScreenshot(page(), "today-without-subject");

    await page().getByRole("link", { name: "立即填写" }).first().click();
    await eventually("onboarding", () => app.pathname() === "/onboarding/profile");
    assert.deepEqual(app.pageErrors, []);
  });
});
