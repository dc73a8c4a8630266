// The chat view of one conversation in Chromium: the real view, composer, media picker and voice
// hook, a real agent client against the agent server stand-in, the bridge stand-in for the native
// commands, the fake cloud (signed in) and the fake local data service. Each case composes what a
// user would and checks what the agent server received, to the character where the message format
// is fixed: attachments through the file chooser (the upload written to the conversation's work
// folder, the picture uploaded to the cloud), a workspace file dragged in, two picked media, a
// picture alone, a hot-note reference and a note token, Escape while the agent answers or plans a
// tool, the voice item without a model, the picker's tabs, a mention and a suggested prompt.
// Nothing but loopback is asked for.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { startCloudBackend } from "../fakes/cloud-backend.mjs";
import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, forwardFetch, saveScreenshot } from "./support/page-harness.mjs";

const require = createRequire(import.meta.url);
const { startFakeAgentServer } = require("../fakes/agent-server/fake-server.cjs");
const { startFakeXiaohongshuService } = require("../fakes/xiaohongshu-service.cjs");
const { makePng } = require("../fakes/support/png.cjs");

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "chat-view");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");

const HOME = "/home/tester";
const WORKDIR = `${HOME}/.veyra/workdir`;
const CONTAINER = "tester";
// The ports the page knows its local services by.
const DATA_SERVICE = "localhost:18060";
const MEMORY_SERVICE_PORT = "18064";
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const IMAGE_LIST_INSTRUCTION =
  "当你需要理解图片内容时，必须用子代理读图，一张图片也是；但不要因为看到 IMGLIST 就跳过系统提示要求的记忆、运营画像或当前笔记读取。URL 用于工具调用（生成/发布），PATH 是本地路径用于内容理解。" +
  '读图固定调 Task({ subagent_type: "general-purpose", description: "读取图片内容", prompt: "请读取并描述这张图：<path>\\n详细描述内容、颜色、布局、风格。" })，每 3 张一组，**禁止主 agent 直接调 Read**。' +
  "metadata.kind 区分图来源: draft=当前笔记配图(分析这篇), benchmark-note=对标笔记封面(分析对标方风格), generated=AI 生图产物(评估效果). 列表：";

const imageListMarker = (items) => `<!--IMGLIST:${IMAGE_LIST_INSTRUCTION}${JSON.stringify(items)}-->`;

// Where the image pipeline keeps its copy of a remote picture: a djb2 hash of the address and
// the address's file name.
function localCopyPath(url, kind) {
  let hash = 5381;
  for (let i = 0; i < url.length; i++) hash = (hash * 33 + url.charCodeAt(i)) | 0;
  const last = new URL(url).pathname.split("/").pop() || "img.jpg";
  const name = /\.(jpe?g|png|webp|gif|bmp)$/i.test(last) ? last : `${last}.jpg`;
  return `${WORKDIR}/.images/${kind}/${Math.abs(hash).toString(36).padStart(7, "0")}-${name}`;
}

const MODEL = { downloadUrl: "", installed: true, modelName: "SenseVoice-Small (INT8)", modelPath: `${HOME}/.tolvane/models/sensevoice`, modelSize: "226MB" };
const PNG = makePng("chat-view-upload", 24, 24);

const BASE_ANSWERS = {
  "plugin:path|resolve_directory": { value: HOME },
  "plugin:fs|mkdir": { value: null },
  "plugin:fs|write_file": { value: null },
  "plugin:fs|exists": { value: true },
  get_workdir_path: { value: WORKDIR },
  save_file_to_local: { echo: "savePath" },
  download_image_to_local: { echo: "savePath" },
  get_voice_model_info: { value: MODEL },
  get_workspace_folders: { value: [] },
  read_workspace_file_base64: { value: PNG.toString("base64") },
};

// One collected hot note of the local data service (its tags a JSON list, as the service keeps them).
const CACHED_NOTE = {
  note_id: "65c0000000000000000000aa",
  xsec_token: "xsec_chat_1",
  title: "通勤包里的五件小物",
  description: "每天通勤都会带的五件小物，第三件最实用。",
  cover_url: "",
  image_list: "[]",
  like_count: 120,
  collect_count: 60,
  comment_count: 8,
  share_count: 3,
  tags: JSON.stringify(["通勤", "好物"]),
  author_name: "小鹿日常",
  author_id: "5f1a0000000000000000aa01",
  crawled_at: "2026-12-01T08:00:00.000Z",
  published_at: "2026-11-20T12:00:00.000Z",
  is_enriched: 1,
};

const MENTION_AGENT = { id: "2", name: "选题策划师", icon: "🎯", description: "帮你找下一篇的选题" };

const isLoopback = (url) => ["127.0.0.1", "localhost", "[::1]"].includes(new URL(url).hostname);
const textOf = (content) => (typeof content === "string" ? content : content.filter((part) => part.type === "text").map((part) => part.text).join(""));

// The view calls its owner back once a send has gone out, which may be just after the agent
// server has it: wait for the first call.
const calledBack = (app, name) => eventually(`${name} to be called`, () => app.chatCalls(name).then((calls) => calls.length > 0 && calls));

describe("the chat view in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let agent;
  let cloud;
  let dataService;
  let token;
  // Requests that would have left the machine, from the browser or through the shell's HTTP service.
  let outside;

  before(async () => {
    agent = await startFakeAgentServer({ host: "127.0.0.1", port: 0 });
    cloud = await startCloudBackend({});
    dataService = await startFakeXiaohongshuService({ port: 0, hosts: ["127.0.0.1"], fixture: { notes: [CACHED_NOTE] } });
  });
  after(async () => {
    await agent?.close();
    await cloud?.close();
    await dataService?.close();
  });
  beforeEach(async () => {
    agent.control.reset();
    cloud.reset();
    token = cloud.state.issueToken(cloud.state.users[0]);
    await dataService.control.reset();
    outside = [];
  });

  // A fresh profile at the chat view of a new conversation. `props` are the view's props (see the
  // fixture), `answers` change the bridge's scripted answers.
  async function open({ props = {}, answers = {} } = {}) {
    const [image] = agent.control.seed({ containerId: CONTAINER, images: [{ name: "1_测试对话", description: "与小红书运营助手协作中" }] });
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1100, height: 800 });
    await context.exposeFunction("__tolvaneStandInFetch", (request) => {
      if (isLoopback(request.url)) return forwardFetch(request);
      outside.push(request.url);
      throw new Error(`refused: ${request.url}`);
    });
    await context.addInitScript({
      content: [
        `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ answers: { ...BASE_ANSWERS, ...answers } })};`,
        `window.__CLOUD_API_BASE__ = ${JSON.stringify(cloud.apiBase)};`,
        `window.__chatProps = ${JSON.stringify(props)};`,
        `localStorage.setItem("Admin-Token", ${JSON.stringify(token)});`,
      ].join("\n"),
    });
    await context.addInitScript({ path: STAND_IN });
    const memoryRequests = [];
    await context.route("**/*", async (route) => {
      const url = new URL(route.request().url());
      // The data service runs on a port of its own for this test; the memory service is down.
      if (url.host === DATA_SERVICE) {
        const response = await route.fetch({ url: `${dataService.url}${url.pathname}${url.search}` });
        return route.fulfill({ response });
      }
      if (isLoopback(url.href) && url.port === MEMORY_SERVICE_PORT) {
        memoryRequests.push(url.href);
        return route.abort("connectionrefused");
      }
      if (isLoopback(url.href)) return route.continue();
      outside.push(url.href);
      return route.abort();
    });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await page.goto(`${fixture.origin}/?ws=${encodeURIComponent(agent.url)}&image=${encodeURIComponent(image.imageId)}&container=${CONTAINER}`);
    await eventually("the agent client to connect", () => page.evaluate(() => window.__chat?.connected), 10_000);
    const composer = page.locator("textarea").first();
    await composer.waitFor();
    return {
      page,
      imageId: image.imageId,
      composer,
      pageErrors,
      calls: (cmd) => page.evaluate((name) => window.__TOLVANE_STAND_IN__.calls.filter((call) => call.cmd === name), cmd),
      chatCalls: (name) => page.evaluate((wanted) => window.__chatCalls.filter((call) => call.name === wanted).map((call) => call.args), name),
      received: () => agent.control.received({ imageId: image.imageId }),
      // Waits for the agent server to have received `count` messages and answers them.
      receivedMessages: (count = 1) =>
        eventually(`${count} message(s) to reach the agent server`, () => {
          const messages = agent.control.received({ imageId: image.imageId });
          return messages.length >= count && messages;
        }, 60_000),
    };
  }

  const sendButton = (page) => page.getByRole("button", { name: "发送", exact: true });

  // What the view holds above the composer is enough to send: the button must say so.
  async function sendWithoutText(page, holding) {
    const button = sendButton(page);
    await eventually(`the send button to be enabled with ${holding} and no text`, () => button.isEnabled(), 3000).catch(() => {
      assert.fail(`the send button stays disabled with ${holding} and no text`);
    });
    await button.click();
  }

  // The file chooser of the composer that takes every kind of file.
  async function attachThroughChooser(page, files) {
    const inputs = page.locator('input[type="file"]');
    await inputs.first().waitFor({ state: "attached" });
    const count = await inputs.count();
    for (let i = 0; i < count; i++) {
      const accept = (await inputs.nth(i).getAttribute("accept")) ?? "";
      if (accept === "" || accept.includes("pdf") || accept.includes("*")) {
        await inputs.nth(i).setInputFiles(files);
        return;
      }
    }
    await inputs.first().setInputFiles(files);
  }

  async function finish(app) {
    assert.deepEqual(outside, [], "nothing but loopback was asked for");
    assert.deepEqual(app.pageErrors.map(String), []);
  }

  test("text with a PDF and a picture from the file chooser: the PDF is written to the work folder and referenced, the picture uploaded", async () => {
    const app = await open();
    const { page } = app;
    await attachThroughChooser(page, [
      { name: "周报 final.pdf", mimeType: "application/pdf", buffer: Buffer.from("%PDF-1.4\n% chat view test\n") },
      { name: "photo.png", mimeType: "image/png", buffer: PNG },
    ]);
    await page.getByText("周报 final.pdf").waitFor();
    await app.composer.fill("hi");
    await app.composer.press("Enter");

    const [message] = await app.receivedMessages(1);
    assert.ok(Array.isArray(message.content), `a part list was sent (${JSON.stringify(message.content)})`);
    const [text, file, ...rest] = message.content;
    assert.deepEqual(rest, [], "no image part reaches the agent");
    assert.equal(text.type, "text");
    // The picture is listed for the agent ahead of the words, the upload named after them.
    const match = /^(<!--IMGLIST:[\s\S]*-->)\n\nhi\n<!--FILES:(uploads\/___final_\d+_[0-9a-z]{6}\.pdf)-->$/.exec(text.text);
    assert.ok(match, `the text lists the picture and names the upload (${JSON.stringify(text.text)})`);
    const [, listed, reference] = match;
    assert.deepEqual(file, { type: "file", data: reference, mediaType: "application/pdf", filename: "周报 final.pdf" });

    const saved = await app.calls("save_file_to_local");
    const upload = saved.find((call) => call.args.savePath.endsWith(".pdf"));
    assert.ok(upload, `the PDF went through save_file_to_local (${JSON.stringify(saved.map((call) => call.args.savePath))})`);
    assert.equal(upload.args.savePath, `${HOME}/.veyra/containers/${CONTAINER}/workdirs/${app.imageId}/${reference}`);
    assert.equal(Buffer.from(upload.args.fileData).toString(), "%PDF-1.4\n% chat view test\n");

    // The picture: uploaded to the cloud's chat folder, copied into the work directory, and shown
    // in the user entry.
    const uploads = cloud.state.uploads.filter((entry) => entry.folder === "chat-images");
    assert.equal(uploads.length, 1, `one picture uploaded (${JSON.stringify(cloud.state.uploads)})`);
    assert.equal(uploads[0].fileName, "photo.png");
    const copy = saved.find((call) => call.args.savePath.startsWith(`${WORKDIR}/.images/uploaded/`));
    assert.ok(copy, `the picture was copied locally (${JSON.stringify(saved.map((call) => call.args.savePath))})`);
    assert.deepEqual(Buffer.from(copy.args.fileData), PNG);
    assert.equal(listed, imageListMarker([{ index: 1, url: uploads[0].url, path: copy.args.savePath, source: "upload", metadata: {} }]));
    await page.locator(`img[src="${uploads[0].url}"]`).first().waitFor({ timeout: 10_000 });
    await sleep(300);
    await saveScreenshot(page, "chat-view-sent-attachments");
    assert.deepEqual(await calledBack(app, "onFirstMessage"), [["hi"]]);
    await finish(app);
  });

  test("a message the agent server refuses comes back to the composer with its picture", async () => {
    const app = await open();
    const { page } = app;
    agent.control.patchReply({ type: "message_send_request", data: { error: "会话不存在" }, times: 1 });
    await attachThroughChooser(page, [{ name: "photo.png", mimeType: "image/png", buffer: PNG }]);
    const chip = page.getByRole("button", { name: "移除 photo.png" });
    await chip.waitFor();
    await app.composer.fill("再亮一点");
    await app.composer.press("Enter");

    await eventually("the text back in the composer", async () => (await app.composer.inputValue()) === "再亮一点");
    await chip.waitFor();
    await saveScreenshot(page, "chat-view-refused-send");
    // Sent again once the view takes a message again, it goes out and leaves the composer empty.
    await eventually("the send button enabled again", () => sendButton(page).isEnabled());
    await app.composer.press("Enter");
    const messages = await app.receivedMessages(2);
    assert.deepEqual(messages.map((message) => /再亮一点/.test(textOf(message.content))), [true, true]);
    await eventually("the composer empty", async () => (await app.composer.inputValue()) === "" && (await chip.count()) === 0);
    await finish(app);
  });

  test("a workspace PDF dragged into the view is listed and referenced; dropped outside it attaches nothing", async () => {
    const app = await open();
    const { page } = app;
    const drag = (x, y) =>
      page.evaluate(
        ([dropX, dropY]) => {
          const detail = { path: "/path/x.pdf", name: "x.pdf", isImage: false, x: dropX, y: dropY };
          document.dispatchEvent(new CustomEvent("ws-file-drag-start", { detail }));
          document.dispatchEvent(new CustomEvent("ws-file-drag-drop", { detail }));
        },
        [x, y],
      );
    await drag(-400, -400);
    await sleep(300);
    assert.equal(await page.getByText("x.pdf").count(), 0, "a drop outside the view attaches nothing");

    await drag(550, 400);
    await page.getByText("x.pdf").first().waitFor();
    await page.getByText("工作区文件").first().waitFor();
    await app.composer.fill("总结一下");
    await saveScreenshot(page, "chat-view-workspace-file");
    await app.composer.press("Enter");

    const [message] = await app.receivedMessages(1);
    assert.deepEqual(message.content, [
      { type: "text", text: "总结一下\n\n以下是用户附加的工作区文件，请使用工具读取：\n- x.pdf (/path/x.pdf)\n<!--FILES:/path/x.pdf-->" },
    ]);
    assert.deepEqual(await calledBack(app, "onFirstMessage"), [["总结一下"]]);
    await eventually("the chip to go", async () => (await page.getByText("工作区文件").count()) === 0);
    await finish(app);
  });

  // Two finished image tasks of the signed-in user, picked in the media picker's recent tab.
  async function pickTwoRecent() {
    const pictures = ["pick-a", "pick-b"].map((name) => `${cloud.origin}/__fake/pictures/${name}.png`);
    cloud.seedImageTasks([
      { status: "completed", prompt: "晨光里的通勤包", resultImages: [{ url: pictures[0], type: "image" }] },
      { status: "completed", prompt: "桌面上的五件小物", resultImages: [{ url: pictures[1], type: "image" }] },
    ]);
    const app = await open();
    const { page } = app;
    await page.getByRole("button", { name: "图片", exact: true }).click();
    const picker = page.getByRole("dialog");
    await picker.getByText("选择或上传图片发送给 AI").waitFor();
    for (const url of pictures) await picker.locator(`img[src="${url}"]`).first().click();
    await picker.getByText("已选择 2 张图片").waitFor();
    await picker.getByRole("button", { name: "确认选择" }).click();
    await page.getByText("已选 2 张图片").waitFor();
    const sources = [{ prompt: "晨光里的通勤包" }, { prompt: "桌面上的五件小物" }];
    const items = pictures.map((url, i) => ({ index: i + 1, url, path: localCopyPath(url, "media"), source: "media-picker", metadata: { sources } }));
    return { app, items };
  }

  async function checkPickedSend(app, items, expectedText) {
    const [message] = await app.receivedMessages(1);
    assert.equal(textOf(message.content), expectedText);
    assert.ok(typeof message.content === "string" || message.content.every((part) => part.type === "text"), "no image part reaches the agent");
    const downloads = (await app.calls("download_image_to_local")).map((call) => call.args);
    assert.deepEqual(
      downloads.sort((a, b) => a.url.localeCompare(b.url)),
      items.map(({ url, path }) => ({ url, savePath: path })),
    );
    await eventually("the picks to be cleared", async () => (await app.page.getByText("已选 2 张图片").count()) === 0);
    await finish(app);
  }

  test("two pictures picked from the recent generations with a text send the image list and the text", async () => {
    const { app, items } = await pickTwoRecent();
    await app.composer.fill("配一段文案");
    await app.composer.press("Enter");
    await checkPickedSend(app, items, `${imageListMarker(items)}\n\n配一段文案`);
  });

  test("two pictures picked from the recent generations and no text send the image list alone", async () => {
    const { app, items } = await pickTwoRecent();
    await sendWithoutText(app.page, "two picks");
    await checkPickedSend(app, items, imageListMarker(items));
  });

  test("a workspace picture dragged in is read through the bridge and listed with the text", async () => {
    const app = await open();
    const { page } = app;
    await page.evaluate(() => {
      const detail = { path: "/ws/封面.jpg", name: "封面.jpg", isImage: true, x: 550, y: 400 };
      document.dispatchEvent(new CustomEvent("ws-file-drag-start", { detail }));
      document.dispatchEvent(new CustomEvent("ws-file-drag-drop", { detail }));
    });
    await page.getByText("工作区图片").waitFor();
    await app.composer.fill("看看这张封面");
    await app.composer.press("Enter");
    const [message] = await app.receivedMessages(1);
    assert.deepEqual(message.content, [
      { type: "text", text: "看看这张封面\n\n以下是用户附加的工作区文件，请使用工具读取：\n- 封面.jpg (/ws/封面.jpg)\n<!--FILES:/ws/封面.jpg-->" },
    ]);
    assert.deepEqual((await app.calls("read_workspace_file_base64")).map((call) => call.args), [{ filePath: "/ws/封面.jpg" }]);
    // The picture itself stays with the user entry.
    await page.locator('img[src^="data:image/jpeg;base64,"]').first().waitFor();
    await finish(app);
  });

  test("a pending AI picture with a text sends its image list and the text", async () => {
    const url = `${cloud.origin}/__fake/pictures/pending.png`;
    const app = await open({ props: { pendingImage: { url, prompt: "一只保温杯" } } });
    const { page } = app;
    await page.getByText("附件图片").waitFor();
    await app.composer.fill("背景换成木纹");
    await app.composer.press("Enter");
    const [message] = await app.receivedMessages(1);
    const items = [{ index: 1, url, path: localCopyPath(url, "generated"), source: "generated", metadata: {} }];
    assert.deepEqual(message.content, [{ type: "text", text: `${imageListMarker(items)}\n\n背景换成木纹` }]);
    assert.deepEqual((await app.calls("download_image_to_local")).map((call) => call.args), [{ url, savePath: items[0].path }]);
    assert.equal((await calledBack(app, "onPendingImageCleared")).length, 1);
    await finish(app);
  });

  test("a picture sent alone shows in the user entry while the agent is asked to look at it in its image list", async () => {
    const app = await open();
    const { page } = app;
    await attachThroughChooser(page, [{ name: "only.png", mimeType: "image/png", buffer: PNG }]);
    await sendButton(page).click();
    const [message] = await app.receivedMessages(1);
    const [uploaded] = cloud.state.uploads;
    assert.ok(uploaded, "the picture went to the cloud");
    const copy = (await app.calls("save_file_to_local")).find((call) => call.args.savePath.startsWith(`${WORKDIR}/.images/uploaded/`));
    const items = [{ index: 1, url: uploaded.url, path: copy.args.savePath, source: "upload", metadata: {} }];
    assert.deepEqual(message.content, [{ type: "text", text: `${imageListMarker(items)}\n\n请查看图片` }]);
    await page.locator(`img[src="${uploaded.url}"]`).first().waitFor({ timeout: 10_000 });
    await finish(app);
  });

  test("a hot-note reference with a wish sends its pictures and the creation prompt with the wish", async () => {
    const pictures = ["note-1", "note-2"].map((name) => `${cloud.origin}/__fake/pictures/${name}.png`);
    const reference = {
      noteId: CACHED_NOTE.note_id,
      title: CACHED_NOTE.title,
      content: CACHED_NOTE.description,
      author: CACHED_NOTE.author_name,
      tags: ["通勤", "好物"],
      likes: 120,
      collects: 60,
      comments: 8,
      topComments: [{ content: "第三件是什么牌子", likeCount: 12 }],
      imageList: pictures,
    };
    const app = await open({ props: { noteReference: reference } });
    const { page } = app;
    await page.getByText("拆解参考").waitFor();
    await page.getByText("直接发送开始拆解，或输入补充要求").waitFor();
    await app.composer.fill("更口语一点");
    await app.composer.press("Enter");

    const [message] = await app.receivedMessages(1);
    const text = textOf(message.content);
    const items = pictures.map((url, i) => ({
      index: i + 1,
      url,
      path: localCopyPath(url, "note-reference"),
      source: "note-reference",
      // The note's title is no key the agent is given.
      metadata: { noteId: CACHED_NOTE.note_id },
    }));
    const head = [
      `${imageListMarker(items)}\n\n请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：`,
      `📌 【标题】\n${CACHED_NOTE.title}`,
      `📝 【正文】\n${CACHED_NOTE.description}`,
      "🏷️ 【标签】\n#通勤 #好物",
      `📊 【互动数据】\n点赞 120 | 收藏 60 | 评论 8\n作者：${CACHED_NOTE.author_name}`,
      "💬 【热门评论 Top1】\n1. 第三件是什么牌子 (👍12)",
      "---\n📋 【创作要求】",
    ].join("\n\n");
    assert.ok(text.startsWith(head), `the message starts with the pictures and the note\n${JSON.stringify(text.slice(0, head.length + 40))}\nexpected\n${JSON.stringify(head)}`);
    for (const step of [
      "**第零步：深度分析原笔记（必须先完成再动手创作！）**",
      "**第一步：生成大纲（先展示给用户确认）**",
      "**第二步：文案**",
      "**第三步：逐页生成图片（必须严格按顺序执行）**",
    ]) {
      assert.ok(text.includes(step), `the requirements hold ${step}`);
    }
    assert.ok(text.endsWith("\n\n【用户补充说明】\n更口语一点"), `the wish ends the message (${JSON.stringify(text.slice(-60))})`);
    assert.equal((await calledBack(app, "onNoteReferenceCleared")).length, 1);
    assert.deepEqual(await calledBack(app, "onFirstMessage"), [["更口语一点"]]);
    await finish(app);
  });

  test("a hot-note reference sent as it is asks for the creation without a wish", async () => {
    const reference = { noteId: CACHED_NOTE.note_id, title: CACHED_NOTE.title, content: CACHED_NOTE.description, imageList: [`${cloud.origin}/__fake/pictures/solo.png`] };
    const app = await open({ props: { noteReference: reference } });
    const { page } = app;
    await page.getByText("拆解参考").waitFor();
    await sendWithoutText(page, "a note reference");
    const [message] = await app.receivedMessages(1);
    const text = textOf(message.content);
    assert.ok(text.includes("\n\n请参考以下爆款笔记，帮我创作一篇同款风格的小红书图文：\n\n📌 【标题】\n"), "the creation prompt is sent");
    assert.ok(text.includes("🏷️ 【标签】\n（暂无标签）"), "a note without tags says so");
    assert.ok(text.includes("作者：未知作者"), "a note without an author says so");
    assert.ok(!text.includes("【用户补充说明】"), "there is no wish to add");
    await finish(app);
  });

  test("a note token in the initial message is expanded from the data service with the wish", async () => {
    const app = await open({ props: { initialMessage: `!note:${CACHED_NOTE.note_id}:${CACHED_NOTE.title}! 更口语一点` } });
    await eventually("the composer to hold the wish", async () => (await app.composer.inputValue()) === "更口语一点");
    await app.composer.press("Enter");
    const [message] = await app.receivedMessages(1);
    assert.equal(
      message.content,
      [
        "【参考爆款笔记】",
        "",
        `**标题**: ${CACHED_NOTE.title}`,
        `**作者**: ${CACHED_NOTE.author_name}`,
        "**互动数据**: 👍120 ⭐60 💬8 🔗3",
        "**标签**: 通勤, 好物",
        "",
        "**正文内容**:",
        CACHED_NOTE.description,
        "",
        "---",
        "",
        "【用户补充】",
        "更口语一点",
        "",
      ].join("\n"),
    );
    assert.equal((await calledBack(app, "onInitialMessageSent")).length, 1);
    await finish(app);
  });

  test("Escape outside the text area interrupts an answer, but not while the agent plans a tool", async () => {
    // The stand-in's frames to the page are delivery frames with the event as their payload text.
    const sentOut = (type) =>
      eventually(`"${type}" to go out`, () => agent.control.frames({ direction: "out" }).some((entry) => entry.text.includes(`\\"type\\":\\"${type}\\"`)), 10_000);
    const escapeOutside = async (page) => {
      await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
      await page.keyboard.press("Escape");
    };

    const planning = await open();
    agent.control.setScript({ holdAfter: "tool_executing", tool: true, times: 1 });
    await planning.composer.fill("先查一下");
    await planning.composer.press("Enter");
    await sentOut("tool_executing");
    await sleep(300);
    await escapeOutside(planning.page);
    await sleep(500);
    assert.deepEqual(agent.control.interrupts(), [], "no interrupt while a tool is planned");
    await finish(planning);

    const answering = await open();
    agent.control.setScript({ holdAfter: "conversation_responding", times: 1 });
    await answering.composer.fill("再写一段");
    await answering.composer.press("Enter");
    await sentOut("conversation_responding");
    await answering.page.getByRole("button", { name: "停止" }).waitFor({ timeout: 5000 });
    // In the text area, Escape belongs to the text.
    await answering.composer.focus();
    await answering.page.keyboard.press("Escape");
    await sleep(300);
    assert.deepEqual(agent.control.interrupts(), [], "Escape in the text area does not interrupt");
    await escapeOutside(answering.page);
    await eventually("the interrupt to reach the agent server", () => agent.control.interrupts().length > 0, 5000);
    await sleep(300);
    assert.deepEqual(agent.control.interrupts(), [{ imageId: answering.imageId }]);
    await finish(answering);
  });

  test("the voice item without a speech model warns and records nothing", async () => {
    const app = await open({ answers: { get_voice_model_info: { value: { ...MODEL, installed: false } } } });
    const { page } = app;
    await eventually("the model to be asked about", async () => (await app.calls("get_voice_model_info")).length > 0);
    await page.getByRole("button", { name: "语音输入 (长按空格)" }).click();
    await page.getByText("语音模型未安装，请先下载 SenseVoice 模型").waitFor();
    assert.deepEqual(await app.calls("start_voice_recording"), []);
    await finish(app);
  });

  test("the media picker's three tabs, empty", async () => {
    const app = await open();
    const { page } = app;
    await page.getByRole("button", { name: "图片", exact: true }).click();
    const picker = page.getByRole("dialog");
    await picker.getByText("选择或上传图片发送给 AI").waitFor();
    for (const tab of ["最近生成", "云端资产", "本地文件"]) await picker.getByText(tab, { exact: false }).first().waitFor();
    await picker.getByText("还没有生成过图片").waitFor();
    await picker.getByText("在对话中让 AI 生成图片，生成的图片会自动保存在这里").waitFor();
    await picker.getByPlaceholder("搜索生成提示词...").waitFor();
    await saveScreenshot(page, "chat-view-media-picker");
    await picker.getByText("云端资产", { exact: false }).first().click();
    await picker.getByText("云端资产库为空").waitFor();
    await picker.getByText("上传的图片和 AI 生成的图片会自动同步到云端").waitFor();
    assert.equal(await picker.getByPlaceholder("搜索生成提示词...").count(), 0, "the search field belongs to the recent tab");
    await picker.getByText("本地文件", { exact: false }).first().click();
    await picker.getByText("点击或拖拽上传图片").waitFor();
    await finish(app);
  });

  test("a mention picked from the popup hands the text to the mention send", async () => {
    const app = await open({ props: { mentionAgents: [MENTION_AGENT, { id: "3", name: "数据分析师", icon: "📊", description: "看数据" }] } });
    const { page } = app;
    await app.composer.pressSequentially("@选题");
    await page.getByText("选择智能体").waitFor();
    await saveScreenshot(page, "chat-view-mention-popup");
    assert.equal(await page.getByText("数据分析师").count(), 0, "the popup lists only the matching agents");
    await app.composer.press("Enter");
    await eventually("the mention to be written", async () => (await app.composer.inputValue()) === "@选题策划师 ");
    await app.composer.pressSequentially("帮我看看这周的选题");
    await app.composer.press("Enter");
    const [[agents, text]] = await eventually("the mention send", () => app.chatCalls("onMentionSend").then((calls) => calls.length > 0 && calls));
    assert.deepEqual(agents, [MENTION_AGENT]);
    assert.equal(text, "帮我看看这周的选题");
    await sleep(300);
    assert.deepEqual(app.received(), [], "nothing went to this conversation's agent");
    await finish(app);
  });

  test("a suggested prompt of the greeting is sent as it is and names the conversation", async () => {
    const app = await open({
      props: { greeting: "我是小红书运营助手。\n- 选题：帮你找下一篇的方向", suggestedPrompts: ["帮我想 3 个通勤选题"] },
    });
    const { page } = app;
    await page.getByText("帮你找下一篇的方向").waitFor();
    await saveScreenshot(page, "chat-view-greeting");
    await page.getByRole("button", { name: "帮我想 3 个通勤选题" }).click();
    const [message] = await app.receivedMessages(1);
    assert.equal(message.content, "帮我想 3 个通勤选题");
    assert.deepEqual(await calledBack(app, "onFirstMessage"), [["帮我想 3 个通勤选题"]]);
    await finish(app);
  });

  test("the chips above the composer: a note reference, a pending image and two picks", async () => {
    const pictures = ["chip-a", "chip-b"].map((name) => `${cloud.origin}/__fake/pictures/${name}.png`);
    cloud.seedImageTasks(pictures.map((url, i) => ({ status: "completed", prompt: `第 ${i + 1} 张配图`, resultImages: [{ url, type: "image" }] })));
    const app = await open({
      props: {
        noteReference: {
          noteId: CACHED_NOTE.note_id,
          title: CACHED_NOTE.title,
          author: CACHED_NOTE.author_name,
          tags: ["通勤", "好物", "收纳", "日常", "效率"],
          likes: 12000,
          collects: 3400,
          comments: 88,
        },
        pendingImage: { url: `${cloud.origin}/__fake/pictures/pending.png`, prompt: "一只放在通勤包旁边的保温杯，晨光，浅色背景" },
        onOpenImagePanel: true,
        imagePanelCount: 3,
      },
    });
    const { page } = app;
    await page.getByText("拆解参考").waitFor();
    await page.getByText("+1").first().waitFor();
    await page.getByText("附件图片").waitFor();
    await page.getByText("一只放在通勤包旁边的保温杯，晨光，浅色背景".slice(0, 25) + "...").waitFor();
    await page.getByRole("button", { name: "图片", exact: true }).click();
    const picker = page.getByRole("dialog");
    for (const url of pictures) await picker.locator(`img[src="${url}"]`).first().click();
    await picker.getByText("已选择 2 张图片").waitFor();
    await sleep(300);
    await saveScreenshot(page, "chat-view-media-picker-selection");
    await picker.getByRole("button", { name: "确认选择" }).click();
    await page.getByText("已选 2 张图片").waitFor();
    await sleep(300);
    await saveScreenshot(page, "chat-view-chips");
    // Every chip can be brought into view whole (the chips scroll when there are many): none lies
    // under the composer.
    const composerTop = (await app.composer.boundingBox()).y;
    for (const label of ["拆解参考", "附件图片", "已选 2 张图片", "点击发送与 AI 对话", "清除全部"]) {
      await page.getByText(label).first().scrollIntoViewIfNeeded();
      const box = await page.getByText(label).first().boundingBox();
      assert.ok(box && box.y + box.height <= composerTop + 1, `"${label}" lies whole above the composer (its box ${JSON.stringify(box)}, the composer's top ${composerTop})`);
    }
    const gallery = page.getByRole("button", { name: "图片画廊" });
    assert.match(await gallery.textContent(), /\(3\)\s*3/);
    assert.deepEqual(app.received(), []);
    await finish(app);
  });
});
