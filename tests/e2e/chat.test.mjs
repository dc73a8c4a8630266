// The chat page on /create/chat in the real app, signed in through the sign-in page against the
// fake cloud, with the agent server, data service and memory service stand-ins as its sidecars:
// a folder linked in the dock's 工作区 reaches the system prompt of a conversation started from the
// conversation list; a message with a PDF and a picture chosen in the composer puts the PDF into
// the conversation's uploads folder and names it to the agent; a workspace picture dragged from
// the panel onto the chat goes with the next message; role management creates a role with an
// uploaded icon in the role store; and /profile saves an edited field to the memory service.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { access, mkdir, readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { MAIN_WINDOW_TITLE, startAppSession } from "./support/app.mjs";
import { shoot as shootPage } from "./support/artifacts.mjs";
import { pressKeys, typeIntoFocused, typeText, waitForViewable } from "./support/desktop.mjs";
import { chooseFiles } from "./support/file-chooser.mjs";
import { click, clickByText, dragOnto, hoverOver, markByText } from "./support/pointer.mjs";
import { eventually, Scope } from "./support/processes.mjs";
import { signInThroughPage } from "./support/sign-in.mjs";
import { SHOP_PROFILE, startStandIns } from "./support/stand-in-sandbox.mjs";

const { makePng } = createRequire(import.meta.url)("../fakes/support/png.cjs");
const MEMORY_PORT = 18064;
// The fake cloud's signed-in user: the account name is the agent server's container.
const ACCOUNT = "tester";
const AGENT = { id: 1, name: "小红书运营助手", prompt: "你是一名资深的小红书运营顾问。" };

const CHOOSER_TITLE = "选择工作区文件夹";
const RAIL = 'nav[aria-label="主导航"]';
const LIST = 'aside[aria-label="消息"]';
const DOCK = 'aside[aria-label="工作台面板"]';
const CHAT = "[data-chat-view]";
const COMPOSER = `${CHAT} textarea[aria-label="消息"]`;
const DIALOG = '[role="dialog"]';

const FOLDER_NAME = "chat workspace";
const PDF_NAME = "brief-2026.pdf";
const PICTURE_NAME = "shot.png";
const WORKSPACE_PICTURE = "cover.png";
const MESSAGE = "请看附件里的简报和截图";
const DROP_MESSAGE = "这张封面怎么样";
const ROLE_NAME = "封面设计师";
const PROFILE_TEXT = "云南小包团：8 人以内的精品慢游";

// The smallest PDF a reader takes: one empty page.
function tinyPdf() {
  const objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"];
  let body = "%PDF-1.4\n";
  const offsets = objects.map((object, index) => {
    const offset = body.length;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
    return offset;
  });
  const table = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((offset) => `${String(offset).padStart(10, "0")} 00000 n \n`).join("")}`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${table}\n%%EOF\n`;
  return Buffer.from(body, "latin1");
}

const exists = (path) => access(path).then(() => true, () => false);

async function entries(path) {
  try {
    return await readdir(path);
  } catch (error) {
    if (error.code === "ENOENT") return [];
    throw error;
  }
}

// The agent server stand-in's control operations, on the port it wrote into its record.
async function agentFake(agentDir, operation, argument) {
  const { controlPort } = JSON.parse(await readFile(join(agentDir, "fake-record.json"), "utf8"));
  const response = await fetch(`http://127.0.0.1:${controlPort}/${operation}`, { method: "POST", body: argument === undefined ? "" : JSON.stringify(argument) });
  if (!response.ok) throw new Error(`${operation}: HTTP ${response.status} ${await response.text()}`);
  return response.json();
}

// What the memory service stand-in the app started holds.
async function memoryState() {
  return (await fetch(`http://127.0.0.1:${MEMORY_PORT}/__fake/state`)).json();
}

describe("the chat page in the app", { timeout: 720_000 }, () => {
  const scope = new Scope();
  let cloud;
  let sandbox;
  let agentDir;
  let session;
  let windowId;
  let folder;
  let files;
  // The conversation started from the conversation list.
  let imageId;

  before(async () => {
    ({ cloud, sandbox, agentDir } = await startStandIns(scope));

    folder = join(sandbox.home, FOLDER_NAME);
    await mkdir(folder);
    await writeFile(join(folder, WORKSPACE_PICTURE), makePng("workspace-cover", 40, 40));
    await writeFile(join(folder, "notes.md"), "# 选题\n");
    // Files the user picks from elsewhere in their home.
    const picked = join(sandbox.home, "Downloads");
    await mkdir(picked);
    files = { pdf: join(picked, PDF_NAME), picture: join(picked, PICTURE_NAME), icon: join(picked, "role-icon.png") };
    await writeFile(files.pdf, tinyPdf());
    await writeFile(files.picture, makePng("chat-shot", 48, 48));
    await writeFile(files.icon, makePng("role-icon", 24, 24));

    ({ session } = await startAppSession(scope, sandbox));
    windowId = await waitForViewable(MAIN_WINDOW_TITLE, 20_000);
  });
  after(() => scope.dispose());

  const text = (selector) => session.execute(`return document.querySelector(arguments[0])?.innerText ?? "";`, [selector]);
  const present = (selector) => session.execute(`return !!document.querySelector(arguments[0]);`, [selector]);
  const focused = (selector) => session.execute(`return document.activeElement === document.querySelector(arguments[0]);`, [selector]);
  const valueOf = (selector) => session.execute(`return document.querySelector(arguments[0])?.value ?? null;`, [selector]);
  const userHome = (...parts) => join(sandbox.home, ...parts);

  const shoot = (name) => shootPage(session, name);

  // Key presses into a field, once it has the focus.
  async function typeInto(selector, value) {
    await session.execute(`document.querySelector(arguments[0]).focus();`, [selector]);
    await eventually(`${selector} focused`, () => focused(selector), 5_000);
    await typeIntoFocused(session, windowId, selector, value);
    await eventually(`"${value}" in ${selector}`, async () => ((await valueOf(selector)) ?? "").endsWith(value), 5_000);
  }

  async function openRailItem(label, path) {
    await clickByText(session, RAIL, label);
    await eventually(`the page ${path}`, () => session.execute(`return location.pathname === arguments[0];`, [path]), 15_000);
  }

  // The messages the agent server has had for the conversation, oldest first.
  const received = () => agentFake(agentDir, "received", { imageId });

  test("signing in through the page opens the frame; 做内容 lists the agents", async () => {
    await signInThroughPage(session, windowId, cloud);
    await eventually("the signed-in frame", () => session.execute(`return !!document.querySelector(arguments[0]) && location.pathname !== "/login";`, [RAIL]), 30_000);
    await openRailItem("做内容", "/create/chat");
    await eventually("the agents in the conversation list", () => present(`${LIST} [data-agent-group="2"]`), 20_000);
    const groups = await session.execute(`return [...document.querySelectorAll(arguments[0])].map((group) => group.getAttribute("aria-label"));`, [`${LIST} [data-agent-group]`]);
    assert.deepEqual(groups, [AGENT.name, "文案写手"]);
    // No conversation yet: the welcome screen, not a chat view.
    assert.equal(await present(CHAT), false);
  });

  test("工作区 links a folder through the native chooser", async () => {
    await eventually("the dock", () => present(DOCK), 15_000);
    const tab = `${DOCK} [role="tab"][data-tab-id="workspace-folders"]`;
    await click(session, tab);
    await eventually("the 工作区 tab selected", () => session.execute(`return document.querySelector(arguments[0])?.getAttribute("aria-selected") === "true";`, [tab]), 5_000);
    await clickByText(session, DOCK, "选择文件夹");
    const chooser = await waitForViewable(CHOOSER_TITLE, 10_000);
    await pressKeys(chooser, "ctrl+l");
    await typeText(chooser, folder);
    await pressKeys(chooser, "Return");
    await eventually("the linked folder in the panel", () => present(`${DOCK} [data-folder="${folder}"]`), 10_000);
    const stored = JSON.parse(await readFile(userHome(".tol-vane", "workspaces.json"), "utf8"));
    assert.ok(JSON.stringify(stored).includes(folder), `workspaces.json does not hold the folder: ${JSON.stringify(stored)}`);
  });

  test("新建会话 starts a session with the role's prompt and the linked folder, and opens its chat", async () => {
    const group = `${LIST} [data-agent-group="${AGENT.id}"]`;
    // The button shows while the pointer rests on the agent's header.
    await hoverOver(session, `${group} button`);
    await click(session, `${group} button[aria-label="新建会话"]`);

    const created = await eventually(
      "a session on the agent server",
      async () => Object.values(await agentFake(agentDir, "images")).flat().find((image) => image.config.roleId !== undefined),
      15_000,
    );
    imageId = created.record.imageId;
    const { config, record } = created;
    assert.equal(record.containerId, ACCOUNT);
    assert.match(config.name, new RegExp(`^${AGENT.id}_\\d{13}$`));
    assert.equal(config.description, `与${AGENT.name}协作中`);
    assert.equal(String(config.roleId), String(AGENT.id));
    const workspace =
      "\n\n## 用户工作区\n\n用户已绑定以下工作区文件夹，你可以直接使用文件操作工具读写这些目录中的内容：\n\n" +
      `- ${FOLDER_NAME}: ${folder}` +
      "\n\n当用户提到项目文件、代码或文档时，优先在这些工作区目录中查找和操作。\n生成文件前一定要问用户确认在哪个目录下面生成，不能自己决定。\n";
    const opening = `\n  你是系统角色，角色ID为${AGENT.id}。用户的ID为1。\n你的角色id是${AGENT.id}\n${AGENT.prompt}${workspace}`;
    assert.ok(config.systemPrompt.startsWith(opening), `the system prompt begins:\n${config.systemPrompt.slice(0, opening.length + 80)}`);

    await eventually("the chat view of the new conversation", () => present(COMPOSER), 15_000);
    assert.equal(
      await session.execute(`return document.querySelector(arguments[0]).placeholder;`, [COMPOSER]),
      `向 ${AGENT.name} 发送指令，长按空格语音对话...`,
    );
  });

  test("a message with a chosen PDF and picture: the PDF lands in the uploads folder and is named to the agent", async () => {
    await chooseFiles(session, `${CHAT} input[type="file"]`, [files.pdf, files.picture]);
    await eventually("both attachments in the composer", async () => {
      const shown = await text(CHAT);
      return shown.includes(PDF_NAME) && (await present(`${CHAT} img[alt="${PICTURE_NAME}"]`));
    }, 10_000);
    await typeInto(COMPOSER, MESSAGE);
    await pressKeys(windowId, "Return");

    const message = await eventually("the message at the agent server", async () => (await received()).find((entry) => Array.isArray(entry.content)), 30_000);
    const [textPart, filePart, ...rest] = message.content;
    assert.equal(rest.length, 0, `the agent got more parts: ${JSON.stringify(rest.map((part) => part.type))}`);
    // The picture is listed for the agent ahead of the words (image parts never reach it), the
    // upload named after them.
    const marker = textPart.text.match(/^<!--IMGLIST:[\s\S]*?列表：(\[[\s\S]*\])-->\n\n(.*)\n<!--FILES:(uploads\/[^|>]+)-->$/s);
    assert.ok(marker, `the text part: ${JSON.stringify(textPart)}`);
    const [, listJson, words, reference] = marker;
    assert.equal(words, MESSAGE);
    assert.match(reference, /^uploads\/brief-2026_\d{13}_[0-9a-z]{6}\.pdf$/);
    assert.deepEqual(filePart, { type: "file", data: reference, mediaType: "application/pdf", filename: PDF_NAME });

    const uploads = userHome(".veyra", "containers", ACCOUNT, "workdirs", imageId, "uploads");
    assert.deepEqual(await entries(uploads), [reference.slice("uploads/".length)]);
    assert.deepEqual(await readFile(join(uploads, reference.slice("uploads/".length))), await readFile(files.pdf));

    // The picture goes to the cloud and the local work folder; the user's entry shows it.
    const upload = await eventually("the picture uploaded to the cloud", () => cloud.state.uploads.find((entry) => entry.fileName === PICTURE_NAME), 10_000);
    assert.equal(upload.folder, "chat-images");
    // The local copy is named by the picture's name, the time and a random part, so that a later
    // picture of the same name never replaces it.
    const [listed] = JSON.parse(listJson);
    const uploaded = join(sandbox.data, "Tolvane", "workdir", ".images", "uploaded");
    const stem = PICTURE_NAME.replace(/\.png$/, "");
    assert.match(listed.path, new RegExp(`^${uploaded.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}/${stem}-\\d{13}-[0-9a-z]{6}\\.png$`));
    const copy = listed.path;
    assert.deepEqual(await readFile(copy), await readFile(files.picture));
    assert.deepEqual(JSON.parse(listJson), [{ index: 1, url: upload.url, path: copy, source: "upload", metadata: {} }]);
    await eventually("the picture in the user's entry", () => present(`${CHAT} img[src="${upload.url}"]`), 10_000);
    await eventually("the agent's answer", async () => (await text(CHAT)).includes("好的，我来帮你整理思路。"), 15_000);
    // The first message names the conversation, without its marker.
    const named = async () => Object.values(await agentFake(agentDir, "images")).flat().find((image) => image.record.imageId === imageId)?.record.description;
    await eventually("the conversation named after the message", async () => (await named()) === MESSAGE, 10_000);
    await shoot("chat-sent-with-attachments.png");
  });

  test("a workspace picture dragged from the 工作区 panel onto the chat goes with the next message", async () => {
    const block = `${DOCK} [data-folder="${folder}"]`;
    const row = `${DOCK} [role="treeitem"][data-path="${join(folder, WORKSPACE_PICTURE)}"]`;
    if (!(await present(row))) await click(session, `${block} button[aria-expanded="false"]`);
    await eventually("the folder's entries", () => present(row), 10_000);

    await dragOnto(session, row, CHAT);
    const chip = `${CHAT} [data-chip="workspace-file"]`;
    await eventually("the workspace picture attached", () => present(chip), 10_000);
    assert.match(await text(chip), new RegExp(`${WORKSPACE_PICTURE}[\\s\\S]*工作区图片`));

    const before = (await received()).length;
    await typeInto(COMPOSER, DROP_MESSAGE);
    await pressKeys(windowId, "Return");
    const message = await eventually("the second message at the agent server", async () => (await received())[before], 30_000);
    const path = join(folder, WORKSPACE_PICTURE);
    const expected = `${DROP_MESSAGE}\n\n以下是用户附加的工作区文件，请使用工具读取：\n- ${WORKSPACE_PICTURE} (${path})\n<!--FILES:${path}-->`;
    // The picture itself travels for the user's entry only; the agent reads the file.
    const texts = typeof message.content === "string" ? [message.content] : message.content.filter((part) => part.type === "text").map((part) => part.text);
    assert.deepEqual(texts, [expected]);
    await eventually("the chip gone once sent", async () => !(await present(chip)), 5_000);
    await shoot("chat-workspace-picture-sent.png");
  });

  test("角色管理 creates a role with an uploaded icon in the role store", async () => {
    await clickByText(session, LIST, "角色管理");
    await clickByText(session, LIST, "新建角色");
    await eventually("the role editor", () => present(`${DIALOG} #role-edit-name`), 10_000);
    await typeInto(`${DIALOG} #role-edit-name`, ROLE_NAME);
    await clickByText(session, DIALOG, "上传图片");
    await eventually("the icon chooser", () => present(`${DIALOG} input[type="file"]`), 5_000);
    await chooseFiles(session, `${DIALOG} input[type="file"]`, [files.icon]);
    const icon = `data:image/png;base64,${(await readFile(files.icon)).toString("base64")}`;
    await eventually("the uploaded icon shown", () => session.execute(`return document.querySelector(arguments[0])?.getAttribute("src") === arguments[1];`, [`${DIALOG} img[alt="角色图标"]`, icon]), 10_000);
    await clickByText(session, DIALOG, "保存");
    await eventually("the editor closed", async () => !(await present(DIALOG)), 10_000);

    const roles = userHome(".tol-vane", "role", "user");
    const [id, ...others] = await eventually("the role's folder", () => entries(roles).then((names) => names.length > 0 && names), 10_000);
    assert.deepEqual(others, []);
    const stored = JSON.parse(await readFile(join(roles, id, "config.json"), "utf8"));
    assert.equal(stored.id, id);
    assert.equal(stored.name, ROLE_NAME);
    assert.equal(stored.icon, icon);
    await eventually("the role under 自定义角色", async () => (await text(`${LIST} section[aria-label="自定义角色"]`)).includes(ROLE_NAME), 10_000);
    await shoot("chat-role-created.png");
  });

  test("运营主体 saves an edited 主体简介 to the memory service", async () => {
    await openRailItem("运营主体", "/profile");
    await eventually("the profile page on 主体简介", async () => (await text("main")).includes("所有智能体都会自动读取这里的内容作为上下文"), 20_000);
    const seeded = SHOP_PROFILE.global.profile.subject;
    assert.notEqual(seeded, PROFILE_TEXT);
    // The field's own text is drawn before the memory service answers; 编辑 only once it has.
    await click(session, await eventually("编辑 on the loaded field", () => markByText(session, "main", "编辑"), 20_000));
    const editor = "main textarea";
    await eventually("the editor", () => present(editor), 5_000);
    await session.execute(`document.querySelector(arguments[0]).focus();`, [editor]);
    await eventually("the editor focused", () => focused(editor), 5_000);
    await pressKeys(windowId, "ctrl+a", "BackSpace");
    await eventually("the editor emptied", async () => (await valueOf(editor)) === "", 5_000);
    await typeIntoFocused(session, windowId, editor, PROFILE_TEXT);
    await eventually("the text typed", async () => (await valueOf(editor)) === PROFILE_TEXT, 5_000);
    await clickByText(session, "main", "立即保存");

    await eventually("the memory service holding the text", async () => (await memoryState()).global.profile.subject === PROFILE_TEXT, 10_000);
    assert.equal((await memoryState()).global.profile.audience, SHOP_PROFILE.global.profile.audience);
    await eventually("已保存 on the page", async () => (await text("main")).includes("已保存"), 5_000);
    await shoot("profile-saved.png");
  });
});
