// The image studio in the dock's "生图素材" tab, in Chromium: the start screen, a gemini task from
// the editor until the cloud stand-in finishes it, a failed task's hint and its retry, a delete the
// backend refuses, the tool quota that refuses a chat edit, a chat turn with the image proxy
// stand-in and "存入图库", and polling that ends with the tab. The page runs with the bridge
// stand-in, so the cloud and the proxy (on 127.0.0.2) are reached through the shell's HTTP service.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { startImageProxy } from "../fakes/image-proxy.mjs";
import { buildEntry, CHROMIUM_ARGS, eventually, forwardFetch, saveScreenshot, startPageServer } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "image-studio");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");
const { chromium } = createRequire(join(repo, "web", "package.json"))("playwright-core");

const GEMINI_DEFAULT_INSTRUCTION =
  "You are an expert image-generation engine. You must ALWAYS produce an image. Interpret all user input as visual directives. Describe scenes narratively — never reduce prompts to keyword lists.";

describe("the image studio in the dock", { timeout: 600_000 }, () => {
  let cloud;
  let proxy;
  let server;
  let origin;
  const folders = [];

  before(async () => {
    cloud = await startCloudBackend();
    proxy = await startImageProxy();
    const dist = await mkdtemp(join(tmpdir(), "tolvane-image-studio-"));
    folders.push(dist);
    // The cloud and the proxy are fixed when the page is built, as in the app.
    await buildEntry(FIXTURE, dist, { cloudOrigin: cloud.origin, imageProxyOrigin: proxy.origin });
    server = await startPageServer(dist);
    origin = `http://127.0.0.1:${server.address().port}`;
  });

  after(async () => {
    if (server) {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    }
    await proxy?.close();
    await cloud?.close();
    for (const folder of folders) await rm(folder, { recursive: true, force: true });
  });

  let context;
  let page;
  let pageErrors;
  beforeEach(() => {
    cloud.reset();
    proxy.reset();
  });
  afterEach(async () => {
    await context?.close().catch(() => {});
    context = undefined;
    assert.deepEqual(pageErrors, [], "no uncaught errors on the page");
  });

  // Signed in as user 1 (the store learns the id from /getInfo), on the studio's tab.
  async function open() {
    const profile = await mkdtemp(join(tmpdir(), "tolvane-browser-profile-"));
    folders.push(profile);
    context = await chromium.launchPersistentContext(profile, {
      executablePath: "/usr/bin/chromium",
      headless: true,
      args: CHROMIUM_ARGS,
      viewport: { width: 1280, height: 800 },
      locale: "zh-CN",
    });
    page = context.pages()[0] ?? (await context.newPage());
    pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await context.exposeFunction("__tolvaneStandInFetch", forwardFetch);
    const token = cloud.state.issueToken({ userId: 1, userName: "tester" });
    await context.addInitScript({
      content: `window.__TOLVANE_STAND_IN_CONFIG__ = { answers: {} };
localStorage.setItem("Admin-Token", ${JSON.stringify(token)});`,
    });
    await context.addInitScript({ path: STAND_IN });
    await page.goto(origin);
    await studio().waitFor();
  }

  const studio = () => page.getByRole("region", { name: "任务中心" });
  const heading = () => studio().getByRole("heading", { level: 2 });
  const listRequests = () => cloud.requests.filter((request) => request.method === "GET" && request.path === "/agent/imageTask/list");
  const pressed = async (group, name) => (await studio().getByRole("group", { name: group }).getByRole("button", { name, exact: true }).getAttribute("aria-pressed")) === "true";
  const toastTexts = () => page.getByRole("status").allTextContents();

  // A finished task of the stand-in with its two pictures.
  function finishedTask(fields) {
    const [row] = cloud.seedImageTasks([{ status: "processing", ...fields }]);
    cloud.finishImageTask(row.taskId);
    return row;
  }

  test("an empty list shows the start screen, whose quick start opens the editor with the prompt focused", async () => {
    await open();
    await studio().getByText("开始创作你的图片").waitFor();
    for (const text of ["在对话中让 AI 生成图片，或直接在下方选择创作方式", "修改现有图片", "AI 自由创作", "提示：在对话中说「帮我生成一张...的图片」也可以"]) {
      await studio().getByText(text).waitFor();
    }
    assert.equal(await heading().textContent(), "任务中心(0)");
    await page.waitForTimeout(200);
    await saveScreenshot(page, "studio-empty");

    await studio().getByRole("button", { name: /创意生成/ }).click();
    await eventually("the editor", async () => (await heading().textContent()) === "图片编辑(0)");
    await eventually("the prompt focused", () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") === "提示词"));
    await studio().getByText("暂无图片").waitFor();
    assert.equal(await studio().getByRole("button", { name: "请输入提示词" }).isDisabled(), true);
  });

  test("a gemini task from the editor runs until the backend finishes it, then opens with its parameters", async () => {
    finishedTask({ service: "gemini", prompt: "早先的图", params: { aspectRatio: "16:9" }, createTime: "2025-01-01 08:00:00" });
    await open();
    await studio().getByRole("button", { name: "开始新的创作" }).click();
    // A start from the list begins with the newest task's parameters.
    await studio().getByRole("textbox", { name: "提示词" }).fill("白色背景上的帆布包");
    await studio().getByRole("group", { name: "宽高比" }).getByRole("button", { name: "3:4" }).click();
    await page.waitForTimeout(200);
    await saveScreenshot(page, "studio-editor-gemini");
    await studio().getByRole("button", { name: "使用 Gemini 生成" }).click();

    await studio().getByRole("listitem", { name: "生成中" }).waitFor();
    assert.equal(await heading().textContent(), "任务中心(2)");
    const created = cloud.requests.find((request) => request.method === "POST" && request.path === "/agent/imageTask");
    assert.deepEqual(created.body, {
      userId: 1,
      service: "gemini",
      prompt: "白色背景上的帆布包",
      params: {
        aspectRatio: "3:4",
        resolution: "2K",
        template: "default",
        model: "gemini-3.1-flash-image-preview",
        systemInstruction: GEMINI_DEFAULT_INSTRUCTION,
        action: "generate",
      },
    });
    await studio().getByRole("listitem", { name: "生成中" }).getByText("Gemini Image").waitFor();
    await saveScreenshot(page, "studio-generating");

    cloud.finishImageTask(cloud.state.imageTasks.at(-1).taskId);
    // The next poll (every 3 s) brings the two pictures.
    await eventually("the finished images", async () => (await studio().getByRole("listitem", { name: "已完成" }).count()) === 4, 8000);
    assert.equal(await studio().getByRole("listitem", { name: "生成中" }).count(), 0);
    await page.waitForTimeout(300);
    await saveScreenshot(page, "studio-finished");

    // Opening another task's image takes over that task's parameters, and back again.
    await studio().getByRole("button", { name: "打开图片" }).nth(2).click();
    await studio().getByText("3 / 4").waitFor();
    assert.equal(await pressed("宽高比", "16:9"), true);
    assert.equal(await studio().getByRole("textbox", { name: "提示词" }).inputValue(), "早先的图");
    await studio().getByRole("button", { name: "任务列表" }).click();
    await studio().getByRole("button", { name: "打开图片" }).nth(1).click();
    await studio().getByText("2 / 4").waitFor();
    assert.equal(await pressed("宽高比", "3:4"), true);
    assert.equal(await studio().getByRole("textbox", { name: "提示词" }).inputValue(), "白色背景上的帆布包");
    await page.waitForTimeout(300);
    await saveScreenshot(page, "studio-editor-task");

    await studio().getByTitle("放大查看").click();
    const zoom = page.getByRole("dialog", { name: "放大查看" });
    await zoom.getByRole("button", { name: "放大" }).click();
    await zoom.getByText("125%").waitFor();
    await page.waitForTimeout(300);
    await saveScreenshot(page, "studio-zoom");
    await zoom.getByRole("button", { name: "重置" }).click();
    await zoom.getByText("100%").waitFor();
    await page.keyboard.press("Escape");
    await zoom.waitFor({ state: "detached" });
  });

  test("a failed task shows what its error means, and 重试 takes over its service and parameters", async () => {
    cloud.seedImageTasks([
      {
        status: "failed",
        service: "gpt-image",
        prompt: "节日海报",
        params: { aspectRatio: "9:16", quality: "medium", output_format: "jpeg" },
        errorMessage: "Request failed with status code 504",
      },
      // Done, yet nothing came back: listed with the failed ones rather than nowhere.
      { status: "completed", service: "gemini", prompt: "空结果" },
    ]);
    await open();
    const failed = studio().getByRole("listitem", { name: "失败" });
    await eventually("two failed rows", async () => (await failed.count()) === 2);
    const hint = failed.filter({ hasText: "节日海报" }).getByText("上游图像服务超时, 请稍后重试 (持续失败可改用 Gemini)");
    assert.equal(await hint.getAttribute("title"), "Request failed with status code 504");
    await failed.filter({ hasText: "空结果" }).waitFor();
    await page.waitForTimeout(200);
    await saveScreenshot(page, "studio-failed");

    await failed.filter({ hasText: "节日海报" }).getByRole("button", { name: "重试" }).click();
    await eventually("the editor", async () => (await heading().textContent()) === "图片编辑(2)");
    assert.equal(await pressed("服务", "GPT-Image"), true);
    assert.equal(await pressed("宽高比", "9:16"), true);
    assert.equal(await pressed("画质", "标准"), true);
    assert.equal(await pressed("输出格式", "JPEG"), true);
    assert.equal(await studio().getByRole("textbox", { name: "提示词" }).inputValue(), "节日海报");
    await studio().getByRole("button", { name: "使用 GPT-Image 生成" }).waitFor();
    await page.waitForTimeout(200);
    await saveScreenshot(page, "studio-retry");
  });

  test("a delete the backend refuses puts the task back and says so", async () => {
    const row = finishedTask({ service: "gemini", prompt: "不能删的图" });
    cloud.script({ path: `/agent/imageTask/${row.taskId}`, method: "DELETE", code: 500, message: "任务正在使用" });
    await open();
    const rows = studio().getByRole("listitem", { name: "已完成" });
    await eventually("the two images", async () => (await rows.count()) === 2);
    await rows.first().getByRole("button", { name: "删除" }).click();
    await eventually("the refusal", async () => (await toastTexts()).includes("删除失败: 任务正在使用"));
    await eventually("the task back", async () => (await rows.count()) === 2);
    assert.deepEqual(
      cloud.state.imageTasks.map((task) => task.taskId),
      [row.taskId],
    );
    await saveScreenshot(page, "studio-delete-refused");
  });

  test("a used-up tool quota refuses 对话编辑 before any session is opened", async () => {
    cloud.state.quota = { quotaType: "monthly", quotaUsed: 5, quotaLimit: 100, toolQuotaUsed: "20", toolQuotaLimit: "20", toolQuotaRemaining: "0" };
    await open();
    await studio().getByRole("button", { name: "立即开始" }).click();
    await studio().getByRole("textbox", { name: "提示词" }).fill("换成蓝色");
    await studio().getByRole("button", { name: "对话编辑" }).click();
    await eventually("the refusal", async () => (await toastTexts()).includes("您的工具额度不足，无法发起对话编辑。"));
    assert.equal(await heading().textContent(), "图片编辑(0)");
    assert.deepEqual(proxy.requests.map((request) => request.path), []);
    await saveScreenshot(page, "studio-quota-refused");
  });

  test("chat turns with the proxy, their downloads, 存入图库, and 结束会话 back to the list", async () => {
    await open();
    await studio().getByRole("button", { name: "立即开始" }).click();
    await studio().getByRole("textbox", { name: "提示词" }).fill("  把背景换成海边  ");
    await studio().getByRole("button", { name: "对话编辑" }).click();
    await eventually("the chat view", async () => (await heading().textContent()) === "对话编辑(0)");
    await studio().getByText("Gemini 对话会话").waitFor();
    await eventually("the first answer", async () => (await studio().getByText("第 1 轮已生成").count()) === 1, 10_000);

    const [create, message] = proxy.requests;
    assert.equal(create.path, "/gemini-image/chat/create");
    assert.equal(create.body.userId, 1);
    assert.equal(create.body.model, "gemini-3.1-flash-image-preview");
    assert.equal(message.path, "/gemini-image/chat/message");
    assert.deepEqual(message.body, { sessionId: proxy.sessions()[0].sessionId, prompt: "把背景换成海边" });
    await page.waitForTimeout(300);
    await saveScreenshot(page, "studio-chat");

    // "下载" saves the picture under a name of the type the proxy sent: a PNG, then a JPEG.
    const saved = async (index) => {
      const [download] = await Promise.all([page.waitForEvent("download"), studio().getByRole("button", { name: "下载" }).nth(index).click()]);
      return download.suggestedFilename();
    };
    assert.match(await saved(0), /^image-\d+\.png$/);
    proxy.script({ path: "/gemini-image/chat/message", shape: "outputImages" });
    await studio().getByPlaceholder("描述你想修改的内容…").fill("再亮一点");
    await page.keyboard.press("Enter");
    await eventually("the second answer", async () => (await studio().getByText("已生成", { exact: true }).count()) === 1, 10_000);
    assert.match(await saved(1), /^image-\d+\.jpg$/);

    const loads = listRequests().length;
    await studio().getByRole("button", { name: "存入图库" }).first().click();
    await studio().getByText("已存入").waitFor();
    await eventually("the list reloaded", () => listRequests().length > loads);

    await studio().getByRole("button", { name: "结束会话" }).click();
    await eventually("the list", async () => (await heading().textContent()) === "任务中心(0)");
  });

  test("paging: 加载更多 for the second page, then scrolling loads the rest", async () => {
    const rows = cloud.seedImageTasks(
      Array.from({ length: 25 }, (_, i) => ({ status: "processing", service: "seedream", prompt: `第 ${i + 1} 张`, params: { size: "4K" } })),
    );
    for (const row of rows) cloud.finishImageTask(row.taskId, { images: [`${cloud.origin}/__fake/pictures/${row.taskId}.png`] });
    await open();
    const images = studio().getByRole("listitem", { name: "已完成" });
    await eventually("the first page", async () => (await images.count()) === 10);
    await images.first().getByText("Seedream Image").waitFor();
    await studio().getByRole("button", { name: "加载更多" }).click();
    await eventually("the second page", async () => (await images.count()) === 20);
    assert.equal(await studio().getByRole("button", { name: "加载更多" }).count(), 0);

    await images.last().scrollIntoViewIfNeeded();
    await eventually("the third page", async () => (await images.count()) === 25);
    await studio().getByText("已加载全部任务").waitFor();
    assert.deepEqual(
      listRequests().map((request) => request.query.pageNum),
      ["1", "2", "3"],
    );
  });

  test("polling holds while the tab is shown and ends with it", async () => {
    cloud.seedImageTasks([{ status: "processing", service: "gemini", prompt: "还在画" }]);
    await open();
    await studio().getByRole("listitem", { name: "生成中" }).waitFor();
    // The first load, then a poll 3 s later while the task is still running.
    await eventually("a poll", () => listRequests().length >= 2, 8000);
    assert.equal(await page.evaluate(() => window.__images.getState().isPolling), true);

    await page.getByRole("tab", { name: "选题中心" }).click();
    await eventually("polling off", () => page.evaluate(() => !window.__images.getState().isPolling));
    const seen = listRequests().length;
    await page.waitForTimeout(4000);
    assert.equal(listRequests().length, seen);
  });
});
