// The canvas editor's shelf in Chromium over the data service stand-in: the topic tab with its
// pre-flight list, the memos, the material (benchmark pictures, the pictures' sources, running and
// finished image tasks) and the benchmarks, one screenshot each.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchOverDataService, useDataServiceStandIn, useFixturePage } from "./support/fixture-page.mjs";
import { saveScreenshot } from "./support/page-harness.mjs";

const require = createRequire(import.meta.url);
const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const { makePng } = require("../fakes/support/png.cjs");
const FIXTURE = join(repo, "tests", "browser", "fixtures", "note-tools-panel");

const picture = (name) => makePng(name, 300, 400).toString("base64");

const SEED = {
  images: { "cover.png": picture("cover"), "inner.png": picture("inner") },
  notes: [
    {
      note_id: "64a000000000000000000001", xsec_token: "tok1", title: "夏日通勤穿搭分享", cover_url: "https://sns-img.example/n1.jpg",
      image_list: '["https://sns-img.example/n1.jpg","https://sns-img.example/n1b.jpg","https://sns-img.example/n1c.jpg"]', like_count: 1520, collect_count: 830,
      author_name: "小鹿穿搭",
    },
  ],
  bloggers: [{ user_id: "5f00000000000000000000a1", nickname: "小鹿穿搭", avatar: "https://sns-avatar.example/a1.jpg", fans: 52000, notes: [] }],
  selection_topics: [{ id: 3, title: "通勤穿搭", subtitle: "上班族一周不重样", status: "draft" }],
  drafts: [
    {
      id: 7, title: "通勤穿搭草稿", images: ["cover.png", "inner.png"],
      notes: [
        { type: "preference", key: "tone", body: "语气轻松, 像跟闺蜜聊天\\n少用感叹号" },
        { type: "decision", body: "标题用 **数字 + 场景**, 否决了疑问句式" },
        { type: "todo", body: "补一张细节图", status: "resolved" },
        { type: "observation", body: "对标笔记的封面都是**全身镜自拍**", author: "claude" },
      ],
      references: [
        { ref_kind: "blogger", ref_id: "5f00000000000000000000a1", rationale: "通勤穿搭赛道头部" },
        { ref_kind: "note", ref_id: "64a000000000000000000001", rationale: "标题套路", draft_image_index: 1 },
        { ref_kind: "selection-topic", ref_id: "3", rationale: "metadata 同步" },
        { ref_kind: "image-task", ref_id: "task-local-000001", role: "cover", draft_image_index: 0, rationale: "封面主视觉" },
      ],
    },
  ],
};

const task = (id, fields) => ({ id, toolCallId: `backend-${id}`, prompt: "", draftId: 7, params: { service: "gemini" }, images: [], createdAt: Date.now(), ...fields });

describe("the canvas shelf in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  const dataService = useDataServiceStandIn();
  let service;
  let page;
  let errors;

  before(() => ({ service } = dataService));
  beforeEach(async () => {
    await service.control.reset(SEED);
    ({ page, errors } = await launchOverDataService(fixture, service.url, { width: 760, height: 900 }));
  });

  const shelf = () => page.getByRole("complementary", { name: "这篇笔记" });
  const settle = () => page.waitForFunction(() => [...document.querySelectorAll("img")].every((img) => img.complete));

  test("shows each tab", async () => {
    await page.goto(`${fixture.origin}/?draft=7&chars=0&images=cover.png,inner.png`);
    await shelf().getByRole("region", { name: "审稿单" }).waitFor();
    assert.equal(await shelf().getByRole("tab", { selected: true }).innerText(), "选题");
    await saveScreenshot(page, "shelf-topic");

    await page.evaluate(() => {
      const store = window.__images.getState();
      store.addTask({ id: "task-local-000001", toolCallId: "x1", status: "completed", prompt: "通勤穿搭封面, 全身镜自拍, 暖色调", draftId: 7, params: { service: "gemini" }, images: [], createdAt: 1 });
      for (let i = 0; i < 5; i++) store.addTask({ id: `task-run-00000${i}`, toolCallId: `r${i}`, status: "generating", prompt: i === 0 ? "" : `细节图 ${i}`, draftId: "7", params: { service: i % 2 ? "gpt-image" : "gemini" }, images: [], createdAt: i });
      const origin = window.location.origin;
      store.addTask({ id: "task-done-000001", toolCallId: "d1", status: "completed", prompt: "一周穿搭拼图", draftId: 7, params: { service: "gemini" }, images: [{ id: "g1", url: `${origin}/local-api/v1/drafts/images/cover.png`, type: "image", selected: true }, { id: "g2", url: `${origin}/local-api/v1/drafts/images/inner.png`, type: "image", selected: false }], createdAt: 9 });
    });

    await shelf().getByRole("tab", { name: /AI 笔记/ }).click();
    await shelf().getByTestId("memo").first().waitFor();
    assert.match(await shelf().getByRole("tab", { name: /AI 笔记/ }).innerText(), /4/);
    await saveScreenshot(page, "shelf-notes");

    await shelf().getByRole("tab", { name: /素材/ }).click();
    await shelf().getByRole("region", { name: "对标素材池" }).waitFor();
    await settle();
    await saveScreenshot(page, "shelf-material");
    assert.equal(await shelf().getByTestId("generating-task").count(), 3);
    await shelf().getByText("还有 2 条进行中…").waitFor();
    await page.getByRole("region", { name: "已完成生图" }).scrollIntoViewIfNeeded();
    await saveScreenshot(page, "shelf-material-tasks");

    await shelf().getByRole("button", { name: "写提示词开始" }).click();
    await shelf().getByRole("radio", { name: "GPT-Image" }).click();
    await shelf().getByRole("form", { name: "新建生图" }).scrollIntoViewIfNeeded();
    await saveScreenshot(page, "shelf-material-form");

    await shelf().getByRole("tab", { name: "对标" }).click();
    await shelf().getByRole("region", { name: "对标博主" }).waitFor();
    await settle();
    await saveScreenshot(page, "shelf-benchmarks");
    assert.deepEqual(errors, []);
  });
});
