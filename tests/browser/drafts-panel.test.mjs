// The drafts plugin in Chromium over the data service stand-in: writing a new note and saving it,
// the question before publishing, checking in and the history of versions; a long list drawn only
// where it is in view.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchOverDataService, useDataServiceStandIn, useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "drafts-panel");

const SEED = {
  drafts: [
    { id: 1, title: "早八通勤穿搭", content: "三套十分钟出门的搭配。", tags: ["穿搭", "通勤"], updated_at: "2026-03-01T08:00:00.000Z" },
    { id: 2, title: "周末露营清单", content: "第一次露营要带的东西。", status: "published", updated_at: "2026-02-20T08:00:00.000Z" },
  ],
};

describe("the drafts plugin in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  const dataService = useDataServiceStandIn();
  let service;
  let page;

  before(() => ({ service } = dataService));
  beforeEach(async () => {
    await service.control.reset(SEED);
    let errors;
    ({ page, errors } = await launchOverDataService(fixture, service.url, { width: 900, height: 900 }));
    await page.goto(`${fixture.origin}/`);
    await page.getByRole("list", { name: "草稿列表" }).waitFor();
    assert.deepEqual(errors, []);
  });

  const drafts = () => Object.values(service.control.state().drafts);

  test("a new note is written, saved, asked about before publishing, checked in and shown in its history", async () => {
    await saveScreenshot(page, "drafts-panel-list");
    const list = page.getByRole("list", { name: "草稿列表" });
    assert.deepEqual(await list.locator("li > button").evaluateAll((cards) => cards.map((card) => card.getAttribute("aria-label"))), ["早八通勤穿搭", "周末露营清单"]);
    assert.equal(await list.getByText("已发布").count(), 1);

    await page.getByRole("button", { name: "写新笔记" }).click();
    await page.getByRole("textbox", { name: "标题" }).fill("新的早餐笔记");
    await page.getByRole("textbox", { name: "正文" }).fill("五分钟的燕麦杯。");
    await page.getByRole("textbox", { name: "添加话题" }).fill("#早餐");
    await page.getByRole("textbox", { name: "添加话题" }).press("Enter");
    await page.getByText("未保存").waitFor();
    await page.getByRole("button", { name: "保存草稿" }).click();
    await page.getByText("草稿已创建").waitFor();
    await eventually("the draft stored", () => drafts().some((draft) => draft.title === "新的早餐笔记" && draft.tags.join() === "早餐"));
    assert.equal(await page.getByText("未保存").count(), 0);
    await saveScreenshot(page, "drafts-panel-editor");

    await page.getByRole("button", { name: "立即发布" }).click();
    const question = page.getByRole("alertdialog").or(page.getByRole("dialog"));
    await question.getByText("确认把「新的早餐笔记」发布到小红书？").waitFor();
    await saveScreenshot(page, "drafts-panel-publish-question");
    await question.getByRole("button", { name: "取消" }).click();
    assert.equal((await service.control.requests({ method: "POST", path: "/v1/drafts/3/publish" })).length, 0);

    await page.getByRole("button", { name: "保存版本" }).click();
    await page.getByText("版本已打卡").waitFor();
    await page.getByRole("button", { name: "历史" }).click();
    const history = page.getByRole("dialog");
    await history.getByText("历史版本 (1)").waitFor();
    await history.getByText("手动打卡").waitFor();
    await history.getByText("刚刚").waitFor();
    await saveScreenshot(page, "drafts-panel-history");
  });

  test("a long list draws the cards in view, and scrolling brings the later ones with their menu", async () => {
    const count = 300;
    const title = (n) => `长列表笔记 ${n}`;
    await service.control.reset({
      drafts: Array.from({ length: count }, (_, i) => ({
        id: i + 1,
        title: title(i + 1),
        content: "正文",
        updated_at: new Date(Date.UTC(2026, 0, 1) - i * 60_000).toISOString(),
      })),
    });
    await page.reload();
    const list = page.getByRole("list", { name: "草稿列表" });
    await list.getByRole("button", { name: title(1), exact: true }).waitFor();
    const drawn = () => list.locator("li > button").evaluateAll((cards) => cards.map((card) => card.getAttribute("aria-label")));
    const first = await drawn();
    assert.ok(first.length > 3 && first.length < 30, `${first.length} cards drawn`);
    assert.equal(first[0], title(1));
    const height = await list.evaluate((ul) => ul.getBoundingClientRect().height);

    // The scrollbar tells the whole list; its end brings the last cards in and lets the first go.
    await list.evaluate((ul) => ul.parentElement.scrollTo(0, ul.parentElement.scrollHeight));
    await list.getByRole("button", { name: title(count), exact: true }).waitFor();
    const last = await drawn();
    assert.ok(last.length < 30 && !last.includes(title(1)), `${last.length} cards drawn`);
    assert.equal(await list.evaluate((ul) => ul.getBoundingClientRect().height), height);
    assert.equal(await list.locator("li").last().getAttribute("aria-posinset"), String(count));

    // The one menu opens for the card asked, from the keyboard too, and Escape leaves it on its trigger.
    const card = list.locator("li").filter({ has: page.getByRole("button", { name: title(count), exact: true }) });
    const more = card.getByRole("button", { name: "更多操作" });
    await more.focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim()), "发布");
    await page.keyboard.press("Escape");
    assert.equal(await page.getByRole("dialog").count(), 0);
    assert.equal(await more.evaluate((button) => button === document.activeElement), true);
    await more.click();
    assert.equal(await list.getByRole("dialog").count(), 1);
    await card.getByRole("button", { name: "删除" }).click();
    await page.getByRole("alertdialog").or(page.getByRole("dialog")).getByText(`确认删除「${title(count)}」？`).waitFor();
    await saveScreenshot(page, "drafts-panel-long-list");
  });

  test("the schedule field offers nothing earlier than ten minutes from now", async () => {
    await page.getByRole("button", { name: "早八通勤穿搭" }).click();
    // The field works out its earliest value when it is drawn, somewhere between these two moments
    // of the page's clock; a minute may begin between them.
    const before = await page.evaluate(() => Date.now());
    await page.getByRole("button", { name: "定时发布" }).click();
    const field = page.getByLabel("定时发布时间");
    const [min, now] = await field.evaluate((input) => [input.min, Date.now()]);
    const earliest = new Date(min).getTime();
    assert.ok(earliest - before >= 10 * 60_000 && earliest - now < 11 * 60_000, `min ${min}`);
    const early = new Date(now + 5 * 60_000);
    const pad = (n) => String(n).padStart(2, "0");
    const local = `${early.getFullYear()}-${pad(early.getMonth() + 1)}-${pad(early.getDate())}T${pad(early.getHours())}:${pad(early.getMinutes())}`;
    await field.fill(local);
    assert.equal(await page.getByRole("button", { name: "确定" }).isDisabled(), true);
    await saveScreenshot(page, "drafts-panel-schedule");
  });
});
