// The drafts tab (/create/drafts) in the built app, signed in, over the data service stand-in
// (18060), the agent server stand-in (7726) and the fake cloud: the cards, writing a new draft with
// a picture, editing, the preview, publishing directly and through an agent, deleting, a draft
// opened from the address, and 2,000 drafts drawn only where they are in view; and the dialog that
// sinks benchmarks into a draft, on a page of its own.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { afterEach, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { AGENT_RUNNING, openSignedIn, resetAppServices, useAppServices } from "./support/app-services.mjs";
import { launchOverDataService, useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const { makePng } = createRequire(import.meta.url)("../fakes/xiaohongshu-service.cjs");
const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const SINKING = join(repo, "tests", "browser", "fixtures", "benchmark-sinking");

// A picture once the dialogs have faded in (the spinning ones never end and are not waited for).
async function shot(page, name) {
  await page.evaluate(() =>
    Promise.all(document.getAnimations().filter((animation) => animation.effect?.getTiming().iterations !== Infinity).map((animation) => animation.finished.catch(() => {}))),
  );
  await saveScreenshot(page, name);
}

const ROLES = [{ id: 2, name: "文案写手", description: "把卖点写成小红书笔记", systemPrompt: "你擅长撰写小红书风格的种草文案。", icon: "📝", mcps: [] }];

const at = (day, hour = 8) => new Date(Date.UTC(2026, 2, day, hour)).toISOString();
const SEED = {
  drafts: [
    { id: 1, title: "早八通勤穿搭", content: "三套十分钟出门的搭配，<b>不用</b>熨烫。", tags: ["穿搭", "通勤", "早八", "上班族"], updated_at: at(6) },
    { id: 2, title: "周末露营清单", content: "第一次露营要带的东西。", status: "published", updated_at: at(5) },
    { id: 3, title: "面试穿搭", content: "稳重又不沉闷。", status: "scheduled", updated_at: at(4) },
    { id: 4, title: "", content: "发布没成功的一篇", status: "failed", updated_at: at(3) },
  ],
};

describe("the drafts tab in Chromium", { timeout: 600_000 }, () => {
  let harness;
  let agent;
  let dataService;
  let app;

  const services = useAppServices();
  const sinking = useFixturePage(SINKING);
  before(() => ({ harness, agent, dataService } = services));
  beforeEach(async () => {
    await resetAppServices(services, { roles: ROLES, data: SEED });
  });
  afterEach(async () => {
    const ended = app;
    app = undefined;
    await ended?.close();
    assert.deepEqual(ended?.pageErrors ?? [], []);
  });

  async function open(path = "/create/drafts") {
    app = await openSignedIn(harness, path, { answers: { get_veyra_status: { value: AGENT_RUNNING } } });
    return app.page;
  }

  const page = () => app.page;
  const card = (title) => page().getByRole("article", { name: title, exact: true });
  const drafts = () => Object.values(dataService.control.state().drafts);
  const toast = (text) => page().getByRole("status").filter({ hasText: text });
  const url = () => new URL(page().url());

  test("the cards, a new draft with a picture, editing, the preview, publishing directly and deleting", async () => {
    await open();
    await card("早八通勤穿搭").waitFor({ timeout: 20_000 });
    assert.equal(await page().getByText("4 篇").count(), 1);
    const badges = await Promise.all(["早八通勤穿搭", "周末露营清单", "面试穿搭", "无标题"].map((title) => card(title).locator("[data-slot=status]").textContent()));
    assert.deepEqual(badges, ["草稿", "已发布", "定时", "失败"]);
    // The body's markup is shown as the text it is.
    await card("早八通勤穿搭").getByText("三套十分钟出门的搭配，<b>不用</b>熨烫。").waitFor();
    assert.equal(await card("早八通勤穿搭").locator("b").count(), 0);
    assert.equal(await card("早八通勤穿搭").getByText("+1").count(), 1);
    await shot(page(), "drafts-tab-list");

    await page().getByRole("button", { name: "新建草稿" }).click();
    const editor = page().getByRole("dialog", { name: "新建草稿" });
    await editor.getByRole("textbox", { name: "标题" }).fill("燕麦杯早餐");
    await editor.getByRole("textbox", { name: "正文" }).fill("五分钟做好的燕麦杯，前一晚泡上。");
    await page().getByTestId("draft-tab-image-chooser").setInputFiles({ name: "cover.png", mimeType: "image/png", buffer: makePng("oat") });
    await editor.getByText("图片 (1/18)").waitFor();
    await editor.getByRole("textbox", { name: "添加标签" }).fill("#早餐");
    await editor.getByRole("textbox", { name: "添加标签" }).press("Enter");
    await editor.getByRole("textbox", { name: "添加标签" }).fill("减脂");
    await editor.getByRole("button", { name: "添加" }).click();
    await editor.locator("img").first().evaluate((img) => img.decode());
    await shot(page(), "drafts-tab-editor");
    await editor.getByRole("button", { name: "创建草稿" }).click();
    await card("燕麦杯早餐").waitFor();
    assert.equal(await editor.count(), 0);
    const created = drafts().find((draft) => draft.title === "燕麦杯早餐");
    assert.deepEqual([created.content, created.tags, created.images.length], ["五分钟做好的燕麦杯，前一晚泡上。", ["早餐", "减脂"], 1]);
    assert.equal(await card("燕麦杯早餐").locator("img").evaluate((img) => img.complete && img.naturalWidth > 0), true);

    await card("燕麦杯早餐").getByRole("button", { name: "编辑" }).click();
    const edit = page().getByRole("dialog", { name: "编辑草稿" });
    await edit.getByRole("textbox", { name: "标题" }).fill("燕麦杯早餐·升级版");
    await edit.getByRole("button", { name: "保存修改" }).click();
    await card("燕麦杯早餐·升级版").waitFor();
    assert.equal(drafts().find((draft) => draft.id === created.id).title, "燕麦杯早餐·升级版");

    await card("燕麦杯早餐·升级版").getByRole("button", { name: "预览" }).click();
    const preview = page().getByRole("dialog", { name: "预览" });
    await preview.getByText("可发布").waitFor();
    await preview.getByRole("heading", { name: "燕麦杯早餐·升级版" }).waitFor();
    assert.equal(await preview.getByText("#减脂").count(), 1);
    await preview.locator("img").evaluate((img) => img.decode());
    await shot(page(), "drafts-tab-preview");

    await preview.getByRole("button", { name: "发布" }).click();
    const publish = page().getByRole("dialog", { name: "发布草稿" });
    await publish.getByText("「燕麦杯早餐·升级版」将如何发布？").waitFor();
    await publish.getByRole("button", { name: "AI润色发布" }).waitFor();
    await shot(page(), "drafts-tab-publish");
    await publish.getByRole("button", { name: "直接发布" }).click();
    await toast("发布成功").waitFor();
    await eventually("the draft published", () => drafts().find((draft) => draft.id === created.id).status === "published");
    await card("燕麦杯早餐·升级版").getByText("已发布").waitFor();
    assert.equal(await card("燕麦杯早餐·升级版").getByRole("button", { name: "发布" }).count(), 0);

    await card("面试穿搭").getByRole("button", { name: "删除" }).click();
    const question = page().getByRole("dialog", { name: "删除草稿" });
    await question.getByText("确定要删除「面试穿搭」吗？").waitFor();
    await question.getByText("⚠ 删除后无法恢复，请谨慎操作。").waitFor();
    await question.getByRole("button", { name: "确认删除" }).click();
    await card("面试穿搭").waitFor({ state: "detached" });
    assert.equal(drafts().some((draft) => draft.title === "面试穿搭"), false);
  });

  test("a draft named in the address opens in the editor once, and the address forgets it", async () => {
    await open("/create/drafts?draftId=3");
    const editor = page().getByRole("dialog", { name: "编辑草稿" });
    await editor.waitFor({ timeout: 20_000 });
    assert.equal(await editor.getByRole("textbox", { name: "标题" }).inputValue(), "面试穿搭");
    await eventually("the address without the draft", () => url().pathname === "/create/drafts" && url().search === "");
    await editor.getByRole("button", { name: "取消" }).click();
    await page().getByRole("button", { name: "刷新" }).click();
    await card("面试穿搭").waitFor();
    await page().waitForTimeout(300);
    assert.equal(await editor.count(), 0);
  });

  test("AI润色发布 starts a session with the chosen agent and leaves it the draft in the chat", async () => {
    await open();
    await card("早八通勤穿搭").getByRole("button", { name: "发布" }).click({ timeout: 20_000 });
    await page().getByRole("dialog", { name: "发布草稿" }).getByRole("button", { name: "AI润色发布" }).click();
    await page().getByRole("dialog", { name: "选择智能体" }).getByRole("button", { name: /文案写手/ }).click();
    const create = await eventually("the session asked for", () =>
      agent.control.frames({ direction: "in" }).find((entry) => entry.frame?.type === "image_create_request"),
    );
    const { config } = create.frame.data;
    assert.match(config.name, /^2_\d+$/);
    assert.equal(config.description, "与文案写手协作中");
    assert.ok(config.systemPrompt.includes("你擅长撰写小红书风格的种草文案。"), config.systemPrompt.slice(0, 80));
    await eventually("the chat page", () => url().pathname === "/create/chat");
    // The new session is the current conversation, its composer holding the request to send.
    const composer = page().getByRole("main", { name: "AI 创作" }).locator("textarea");
    await eventually("the request in the composer", async () => (await composer.inputValue().catch(() => "")) === "查看并润色id为1的小红书草稿箱然后发布", 15_000);
    await shot(page(), "drafts-tab-polish-chat");
  });

  // `count` drafts "长列表笔记 1" … newest first, a minute apart, each with `more` of its own.
  const longTitle = (n) => `长列表笔记 ${n}`;
  const seedLongList = (count, more = () => ({})) =>
    dataService.control.reset({
      drafts: Array.from({ length: count }, (_, i) => ({
        id: i + 1,
        title: longTitle(i + 1),
        content: "正文",
        updated_at: new Date(Date.UTC(2026, 0, 1) - i * 60_000).toISOString(),
        ...more(i),
      })),
    });

  test("2,000 drafts: only the cards in view are drawn, and scrolling brings the last ones", async () => {
    const count = 2000;
    const title = longTitle;
    await seedLongList(count, (i) => ({ tags: ["穿搭"], status: i % 5 === 0 ? "published" : "draft" }));
    await open();
    await card(title(1)).waitFor({ timeout: 20_000 });
    await page().getByText(`${count} 篇`).waitFor();
    const drawn = () => page().getByRole("article").evaluateAll((cards) => cards.map((card) => card.getAttribute("aria-label")));
    const first = await drawn();
    assert.ok(first.length >= 4 && first.length <= 48, `${first.length} cards drawn`);
    const feed = page().getByRole("feed", { name: "草稿卡片" });
    const height = await feed.evaluate((grid) => grid.getBoundingClientRect().height);

    await feed.evaluate((grid) => grid.parentElement.scrollTo(0, grid.parentElement.scrollHeight));
    await card(title(count)).waitFor();
    const last = await drawn();
    assert.ok(last.length <= 48 && !last.includes(title(1)), `${last.length} cards drawn`);
    assert.equal(await feed.evaluate((grid) => grid.getBoundingClientRect().height), height);
    assert.equal(await card(title(count)).getAttribute("aria-posinset"), String(count));
    await shot(page(), "drafts-tab-long-list");
  });

  test("2,000 drafts: wherever the grid is scrolled its cards follow one another, and a card far down deletes and edits", async () => {
    const count = 2000;
    const title = longTitle;
    await seedLongList(count);
    await open();
    await card(title(1)).waitFor({ timeout: 20_000 });
    const feed = page().getByRole("feed", { name: "草稿卡片" });
    const scrollTo = (fraction) => feed.evaluate((grid, part) => grid.parentElement.scrollTo(0, part * grid.parentElement.scrollHeight), fraction);
    const drawn = () => feed.locator("article").evaluateAll((cards) => cards.map((item) => [Number(item.getAttribute("aria-posinset")), item.getAttribute("aria-label")]));
    const inView = () =>
      feed.evaluate((grid) => {
        const box = grid.parentElement.getBoundingClientRect();
        return [...grid.querySelectorAll("article")].filter((item) => {
          const { top, bottom } = item.getBoundingClientRect();
          return bottom > box.top && top < box.bottom;
        }).length;
      });

    // Down to the middle, to the end, back to the top, then down a little.
    for (const fraction of [0.5, 1, 0, 0.1]) {
      await scrollTo(fraction);
      await eventually(`cards in view at ${fraction}`, async () => (await inView()) > 0);
      const cards = await drawn();
      assert.ok(cards.length <= 48, `${cards.length} cards drawn at ${fraction}`);
      cards.forEach(([at, name], index) => {
        assert.equal(at, cards[0][0] + index, `the cards at ${fraction} follow one another`);
        assert.equal(name, title(at));
      });
    }

    await scrollTo(0.6);
    await eventually("cards in view", async () => (await inView()) > 0);
    const [[far]] = await drawn();
    await card(title(far)).getByRole("button", { name: "删除" }).click();
    await page().getByRole("dialog", { name: "删除草稿" }).getByRole("button", { name: "确认删除" }).click();
    await card(title(far)).waitFor({ state: "detached" });
    await page().getByText(`${count - 1} 篇`).waitFor();
    assert.equal(await card(title(far + 1)).getAttribute("aria-posinset"), String(far));
    assert.equal(drafts().some((draft) => draft.id === far), false);

    // Saved, the draft far down is the newest: it comes first.
    await card(title(far + 1)).getByRole("button", { name: "编辑" }).click();
    const edit = page().getByRole("dialog", { name: "编辑草稿" });
    assert.equal(await edit.getByRole("textbox", { name: "标题" }).inputValue(), title(far + 1));
    await edit.getByRole("textbox", { name: "标题" }).fill(`${title(far + 1)}·改`);
    await edit.getByRole("button", { name: "保存修改" }).click();
    await edit.waitFor({ state: "detached" });
    await eventually("the title saved", () => drafts().find((draft) => draft.id === far + 1).title === `${title(far + 1)}·改`);
    await scrollTo(0);
    await card(`${title(far + 1)}·改`).waitFor();
    assert.equal(await card(`${title(far + 1)}·改`).getAttribute("aria-posinset"), "1");
  });

  test("the sinking dialog puts two notes by one author into a chosen draft", async () => {
    const { page: fixturePage, errors } = await launchOverDataService(sinking, dataService.url, { width: 900, height: 760 });
    await fixturePage.goto(sinking.origin);
    const dialog = fixturePage.getByRole("dialog", { name: "沉淀到草稿研究区" });
    await dialog.getByRole("radio", { name: /早八通勤穿搭/ }).waitFor();
    assert.equal(await dialog.getByRole("radio", { name: /周末露营清单/ }).count(), 0);
    await dialog.getByText("1 位对标博主").waitFor();
    await dialog.getByText("2 篇参考笔记").waitFor();
    await dialog.getByRole("radio", { name: /早八通勤穿搭/ }).check();
    await shot(fixturePage, "drafts-tab-sinking-dialog");
    await dialog.getByRole("button", { name: "沉淀到草稿" }).click();
    await fixturePage.getByRole("status").filter({ hasText: "已沉淀: 1 位对标博主 · 2 篇参考笔记" }).waitFor();
    await fixturePage.getByText("对话框已关闭").waitFor();
    const draft = dataService.control.state().drafts["1"];
    assert.deepEqual(draft.metadata.referencedBenchmarks, { bloggerIds: ["u-qi"], noteIds: ["64b000000000000000000001", "64b000000000000000000002"] });
    assert.deepEqual(harness.memory.state.snapshot().bloggers.map((blogger) => blogger.userId), ["u-qi"]);
    assert.deepEqual(errors, []);
  });
});
