// The benchmarks tab in Chromium over the data service stand-in: the draft's benchmarks with their
// cards, adding from the picker and by pasted id, removing after the question, asking the agent,
// and the note detail with pictures it had to fetch.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchOverDataService, useDataServiceStandIn, useFixturePage } from "./support/fixture-page.mjs";
import { eventually, saveScreenshot } from "./support/page-harness.mjs";

const require = createRequire(import.meta.url);
const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const { makePng } = require("../fakes/support/png.cjs");
const FIXTURE = join(repo, "tests", "browser", "fixtures", "benchmarks-tab");

const STORED_PICTURE = makePng("stored picture", 300, 400).toString("base64");

const SEED = {
  notes: [
    {
      note_id: "64a000000000000000000001", xsec_token: "tok1", title: "夏日通勤穿搭分享", description: "一周通勤不重样", cover_url: "https://sns-img.example/n1.jpg",
      image_list: '["https://sns-img.example/n1.jpg","https://sns-img.example/n1b.jpg"]', like_count: 1520, collect_count: 830, comment_count: 96,
      tags: "穿搭,通勤", author_name: "小鹿穿搭", author_id: "5f00000000000000000000a1", published_at: "2025-05-28T12:00:00.000Z",
    },
    {
      note_id: "64a000000000000000000003", title: "早餐燕麦杯 <b>五分钟</b>", description: "前一晚泡好\n早上直接吃", cover_url: "https://sns-img.example/n3.jpg",
      images_base64: JSON.stringify([STORED_PICTURE, STORED_PICTURE]), like_count: 12345, collect_count: 2000, comment_count: 88,
      tags: "早餐", author_name: "厨房日记", published_at: "2025-05-20T08:00:00.000Z", top_comments: JSON.stringify([{ id: "c1", content: "<img src=x onerror=alert(1)> 好吃", like_count: 1200, author: "路人甲" }]),
    },
    { note_id: "64a000000000000000000004", title: "周末露营清单", cover_url: "https://sns-img.example/n4.jpg", like_count: 640, author_name: "露营派" },
  ],
  bloggers: [
    { user_id: "5f00000000000000000000a1", nickname: "小鹿穿搭", avatar: "https://sns-avatar.example/a1.jpg", fans: 52000, notes: [] },
    { user_id: "5f00000000000000000000a2", nickname: "Lemon 柠檬", avatar: "https://sns-avatar.example/a2.jpg", fans: 830, notes: [] },
    { user_id: "5f00000000000000000000a3", nickname: "阿木", avatar: "", fans: 0, notes: [] },
  ],
  drafts: [
    {
      id: 7, title: "通勤穿搭草稿",
      references: [
        { ref_kind: "blogger", ref_id: "5f00000000000000000000a1", label: "", rationale: "通勤穿搭赛道头部", added_by: "blogger-analysis" },
        { ref_kind: "note", ref_id: "64a000000000000000000001", label: "", rationale: "标题套路", added_by: "ai:claude" },
        { ref_kind: "note", ref_id: "64a000000000000000000003", label: "", rationale: "metadata 同步", added_by: "topic-inherit" },
        { ref_kind: "media-image", ref_id: "x.png", label: "", rationale: "", added_by: "manual" },
      ],
    },
  ],
};

describe("the benchmarks tab in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  const dataService = useDataServiceStandIn();
  let service;
  let page;
  let errors;

  before(() => ({ service } = dataService));
  beforeEach(async () => {
    await service.control.reset(SEED);
    ({ page, errors } = await launchOverDataService(fixture, service.url, { width: 1100, height: 820 }));
    page.on("dialog", (dialog) => {
      errors.push(new Error(`unexpected browser dialog: ${dialog.message()}`));
      void dialog.dismiss();
    });
  });

  const tab = () => page.getByRole("region", { name: "对标" });
  const group = (name) => tab().getByRole("region", { name });
  const rowTexts = (name) => group(name).locator("li").evaluateAll((rows) => rows.map((row) => row.innerText.replace(/\s+/g, " ").trim()));
  const toast = (text) => page.getByRole("status").filter({ hasText: text });
  const references = () => service.control.state().references.filter((ref) => ref.draft_id === 7);
  const pendingMessage = () => page.getByTestId("pending-message").innerText();

  async function open(draft = "7") {
    await page.goto(`${fixture.origin}/?draft=${draft}`);
  }

  test("lists the draft's benchmarks with their cards and asks the agent about them", async () => {
    await open();
    await group("对标博主").getByText("小鹿穿搭").waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll("img")].every((img) => img.complete));
    await saveScreenshot(page, "benchmarks-tab");

    assert.deepEqual(await rowTexts("对标博主"), ["小鹿穿搭 博主分析 5.2w 粉 · — 均赞 通勤穿搭赛道头部"]);
    assert.deepEqual(await rowTexts("对标笔记"), [
      "夏日通勤穿搭分享 AI 推荐 @小鹿穿搭 1.5k 标题套路",
      // Platform text stays text, and the service's bookkeeping rationale is not shown.
      "早餐燕麦杯 <b>五分钟</b> 选题继承 @厨房日记 1.2w",
    ]);
    assert.equal(await tab().locator("b").count(), 0);

    await tab().getByRole("button", { name: "让 AI 分析共性" }).click();
    await toast("已发给 AI 分析, 看左栏对话流").waitFor();
    await saveScreenshot(page, "benchmarks-sent");
    assert.match(await pendingMessage(), /^<!--ACTION:analyze-benchmark\|bloggers=1\|notes=2-->\n帮我分析这篇笔记沉淀的 1 位对标博主 \+ 2 篇对标笔记, /);

    await group("对标博主").getByRole("button", { name: /^小鹿穿搭/ }).click();
    await eventually("the blogger's page", () => new URL(page.url()).pathname === "/dashboard/bloggers/5f00000000000000000000a1");
    assert.deepEqual(errors, []);
  });

  test("adds from the picker and by pasted id, and removes after the question", async () => {
    await open();
    await group("对标博主").getByText("小鹿穿搭").waitFor();
    await tab().getByRole("button", { name: "加对标" }).click();
    const picker = tab().getByRole("region", { name: "加对标" });
    const choices = picker.getByRole("list", { name: "可选博主" });
    await choices.waitFor();
    // The blogger already among the benchmarks is not offered.
    assert.deepEqual(await choices.getByRole("button").allInnerTexts().then((texts) => texts.map((text) => text.split("\n")[0])), ["Lemon 柠檬", "阿木"]);
    await picker.getByRole("textbox", { name: "搜索" }).fill("LEMON");
    await picker.getByRole("textbox", { name: "加对标理由" }).fill("封面风格");
    await saveScreenshot(page, "benchmarks-picker");
    await choices.getByRole("button", { name: /Lemon 柠檬/ }).click();
    await toast("已加入对标 · Lemon 柠檬").waitFor();
    await group("对标博主").getByText("Lemon 柠檬").waitFor();
    await picker.getByText("没匹配的博主").waitFor();
    assert.deepEqual(
      references().filter((ref) => ref.ref_id === "5f00000000000000000000a2").map(({ ref_kind, label, rationale, added_by }) => ({ ref_kind, label, rationale, added_by })),
      [{ ref_kind: "blogger", label: "Lemon 柠檬", rationale: "封面风格", added_by: "manual" }],
    );

    await picker.getByRole("button", { name: "笔记", exact: true }).click();
    await picker.getByRole("list", { name: "可选笔记" }).getByRole("button", { name: /周末露营清单/ }).waitFor();
    await picker.getByRole("button", { name: "找不到? 手动粘 ID 加 →" }).click();
    await picker.getByRole("textbox", { name: "加对标理由" }).fill("");
    await picker.getByRole("button", { name: "加入对标库" }).click();
    await toast("输入笔记 noteId").waitFor();
    await picker.getByPlaceholder("笔记 noteId (从爆款库 URL 复制)").fill("  6500aaaabbbbccccdddd  ");
    await picker.getByRole("button", { name: "加入对标库" }).click();
    await toast("已加入对标 · 笔记 6500aaaabbbb").waitFor();
    await eventually("the pasted note stored", () =>
      references().some((ref) => ref.ref_kind === "note" && ref.ref_id === "6500aaaabbbbccccdddd" && ref.rationale === "沉浸式手动加入"),
    );
    await group("对标笔记").getByText("6500aaaabbbbccccdddd").waitFor();

    await group("对标笔记").getByRole("button", { name: "移除 夏日通勤穿搭分享" }).click();
    const question = page.getByRole("alertdialog").or(page.getByRole("dialog"));
    await question.getByText("从对标库移除「夏日通勤穿搭分享」？").waitFor();
    assert.match(await question.innerText(), /仅取消本笔记的引用关系, 笔记原始数据不受影响\./);
    await question.getByRole("button", { name: "移除" }).click();
    await toast("已移除").waitFor();
    await eventually("the reference gone", () => !references().some((ref) => ref.ref_id === "64a000000000000000000001"));
    await group("对标笔记").getByText("夏日通勤穿搭分享").waitFor({ state: "detached" });
    assert.deepEqual(errors, []);
  });

  test("the note detail fetches the pictures its card lacks and hands the note to the agent", async () => {
    await open();
    await group("对标笔记").getByRole("button", { name: /^早餐燕麦杯/ }).click();
    const modal = page.getByRole("dialog", { name: "早餐燕麦杯 <b>五分钟</b>" });
    await modal.waitFor();
    const picture = modal.getByRole("img", { name: "第 1 张" });
    await eventually("the fetched picture decoded", () => picture.evaluate((img) => img.complete && img.naturalWidth === 300));
    assert.match(await picture.getAttribute("src"), /^data:image\/webp;base64,iVBOR/);
    assert.equal(await modal.getByRole("button", { name: /^看第 \d 张$/ }).count(), 2);
    assert.equal(await modal.getByText("<img src=x onerror=alert(1)> 好吃").count(), 1);
    assert.equal(await modal.getByText(/前一晚泡好\s+早上直接吃/).count(), 1);
    assert.equal(await modal.getByTitle("采集列表层未返分享量, 需补抓详情才有真值").innerText(), "分享\n—");
    await modal.evaluate((element) => Promise.all(element.ownerDocument.getAnimations().map((animation) => animation.finished)));
    await saveScreenshot(page, "benchmarks-note-modal");

    await modal.getByRole("button", { name: "让 AI 分析这一篇" }).click();
    await toast("已发给 AI 分析, 看左栏对话流").waitFor();
    assert.equal(await page.getByRole("dialog").count(), 0);
    const message = await pendingMessage();
    assert.ok(message.startsWith("<!--ACTION:analyze-single-note|noteId=64a000000000000000000003|title*=早餐燕麦杯 %3Cb%3E五分钟%3C/b%3E-->\n"), message);
    assert.ok(message.endsWith("\n\n> 参考: note_id 64a000000000000000000003"), message);
    assert.deepEqual(errors, []);
  });

  test("an unsaved draft asks to be saved first, and an unreachable service says so", async () => {
    await open("new-1700000000000");
    await tab().getByText("先保存草稿再加对标").first().waitFor();
    await tab().getByText("(写一句标题就会自动保存)").waitFor();
    await tab().getByRole("button", { name: "加对标" }).click();
    await toast("先保存草稿再加对标").waitFor();
    assert.equal(await tab().getByRole("region", { name: "加对标" }).count(), 0);

    service.control.addFault({ route: "GET /v1/drafts/:id/references", status: 502 });
    await open();
    await tab().getByText("xiaohongshu-mcp 未连接 · 对标库暂不可用").waitFor({ timeout: 10_000 });
    await saveScreenshot(page, "benchmarks-unavailable");
    assert.deepEqual(errors, []);
  });
});
