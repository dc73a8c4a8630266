// RoleEditModal in Chromium over the bridge stand-in's role store, signed in to the fake cloud with
// the role editor's tools answer: what a new role is saved as, the two refusals before any
// command, the icon upload of an existing role and how every view of the icon follows it, a
// missing icon file, and the internal tools of an MCP tool across a save and a reopen.
import assert from "node:assert/strict";
import { join, resolve } from "node:path";
import { deflateSync } from "node:zlib";
import { after, before, beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { roleEditorTools, startCloudBackend } from "../fakes/cloud-backend.mjs";
import { useFixturePage } from "./support/fixture-page.mjs";
import { eventually, forwardFetch, saveScreenshot } from "./support/page-harness.mjs";

const repo = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const FIXTURE = join(repo, "tests", "browser", "fixtures", "role-editor");
const STAND_IN = join(repo, "tests", "fakes", "bridge-stand-in.js");
const TOKEN = "role-editor-token";
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A square PNG of one colour, as a picture a user would upload.
function solidPng(red, green, blue, size = 8) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: size }, () => [red, green, blue]).flat())]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: size }, () => row)));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("IDAT", pixels), chunk("IEND", Buffer.alloc(0))]);
}

const RED = solidPng(220, 40, 40);
const BLUE = solidPng(40, 80, 220);
const dataUrl = (png) => `data:image/png;base64,${png.toString("base64")}`;

const storedRole = (fields) => ({
  id: "r-old",
  name: "旧角色",
  description: "早就建好的角色",
  icon: "🧭",
  system_prompt: "你负责选题。",
  greeting: null,
  mcp_servers: ["xiaohongshu-mcp"],
  allowed_tools: ["Read", "Task", "xiaohongshu-mcp"],
  disallowed_tools: ["AskUserQuestion", "WebSearch", "AskUserQuestion", "Bash", "Write"],
  theme: null,
  created_at: 1_700_000_000,
  updated_at: 1_700_000_000,
  ...fields,
});

describe("RoleEditModal in Chromium", { timeout: 600_000 }, () => {
  const fixture = useFixturePage(FIXTURE);
  let cloud;

  before(async () => {
    cloud = await startCloudBackend({ availableTools: roleEditorTools() });
  });
  after(() => cloud?.close());
  beforeEach(() => {
    cloud.reset();
    cloud.state.tokens.set(TOKEN, 1);
  });

  // A fresh profile at the fixture page with the role store holding `roles` and `icons`;
  // `answers` scripts commands over the store.
  async function open({ roles = [], icons = {}, inline = false, answers = {} } = {}) {
    const { context, page } = await fixture.launch();
    await page.setViewportSize({ width: 1100, height: 900 });
    await context.exposeFunction("__tolvaneStandInFetch", forwardFetch);
    await context.addInitScript({
      content: [
        `window.__TOLVANE_STAND_IN_CONFIG__ = ${JSON.stringify({ roleStore: { roles, icons }, answers })};`,
        `window.__CLOUD_API_BASE__ = ${JSON.stringify(cloud.apiBase)};`,
        `localStorage.setItem("Admin-Token", ${JSON.stringify(TOKEN)});`,
      ].join("\n"),
    });
    await context.addInitScript({ path: STAND_IN });
    const alerts = [];
    page.on("dialog", (dialog) => {
      alerts.push(dialog.message());
      void dialog.accept();
    });
    const consoleErrors = [];
    page.on("console", (message) => message.type() === "error" && consoleErrors.push(message.text()));
    await page.goto(`${fixture.origin}/${inline ? "?inline" : ""}`);
    const calls = (cmd) => page.evaluate((name) => window.__TOLVANE_STAND_IN__.calls.filter((call) => call.cmd === name), cmd);
    return {
      page,
      alerts,
      consoleErrors,
      calls,
      commands: () => page.evaluate(() => window.__TOLVANE_STAND_IN__.calls.map((call) => call.cmd).filter((cmd) => !cmd.startsWith("plugin:"))),
      storedRoles: () => page.evaluate(() => window.__TOLVANE_STAND_IN__.roleStore.roles()),
      editor: () => page.getByRole("dialog"),
    };
  }

  // The editor asks for the tools when it opens; saving needs its answer, which is in once the
  // page has read that request's body to its end (a piece, then the end).
  async function openEditor(app, buttonName) {
    const toolsBodyRead = () =>
      app.page.evaluate(() => {
        const calls = window.__TOLVANE_STAND_IN__.calls;
        const asked = calls.findLastIndex((call) => call.cmd === "plugin:http|fetch" && call.args.clientConfig.url.includes("available-tools"));
        return asked >= 0 && calls.slice(asked).filter((call) => call.cmd === "plugin:http|fetch_read_body").length >= 2;
      });
    await app.page.getByRole("button", { name: buttonName, exact: true }).click();
    await eventually("the editor's tools answer", toolsBodyRead, 15_000);
    await sleep(200);
  }

  const commandsWithout = (commands, ...names) => commands.filter((cmd) => !names.includes(cmd));

  test("a new role saved untouched serves the default MCP servers and disallows every built-in but Read and Task", async () => {
    const app = await open();
    await openEditor(app, "新建角色");
    await app.page.getByLabel("角色名称").fill("选题助手");
    const before = Math.floor(Date.now() / 1000);
    await app.editor().getByRole("button", { name: "保存", exact: true }).click();
    await eventually("the editor closing", async () => (await app.editor().count()) === 0);

    const [created] = await app.calls("create_custom_role");
    const { id, created_at, updated_at, ...fields } = created.args.role;
    assert.deepEqual(fields, {
      name: "选题助手",
      description: "",
      icon: "🤖",
      system_prompt: "",
      greeting: "",
      mcp_servers: ["xiaohongshu-mcp", "memory-mcp"],
      allowed_tools: ["Read", "Task", "xiaohongshu-mcp", "memory-mcp"],
      disallowed_tools: ["AskUserQuestion", "WebSearch", "AskUserQuestion", "Bash", "Write"],
    });
    assert.match(id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.ok(created_at > 1e12 && updated_at === created_at, "the page sends milliseconds");

    const [stored] = await app.storedRoles();
    assert.equal(stored.id, id);
    assert.ok(stored.created_at >= before && stored.created_at <= Math.ceil(Date.now() / 1000), `the store writes seconds: ${stored.created_at}`);
    assert.equal(stored.updated_at, stored.created_at);
    assert.deepEqual(app.alerts, []);
    await app.page.getByRole("list", { name: "列表一" }).getByText("选题助手").waitFor();
  });

  const refusals = [
    {
      name: "a name of three spaces is refused before any command",
      prepare: () => {},
      typed: "   ",
      alert: "请输入角色名称",
    },
    {
      name: "a tools answer without built-ins keeps the role from being saved",
      prepare: () => {
        cloud.state.availableTools = { ...roleEditorTools(), builtinTools: [] };
      },
      typed: "选题助手",
      alert: "工具列表尚未加载完成，请稍候再试",
    },
  ];
  for (const { name, prepare, typed, alert } of refusals) {
    test(name, async () => {
      prepare();
      const app = await open();
      await openEditor(app, "新建角色");
      await app.page.getByLabel("角色名称").fill(typed);
      await app.editor().getByRole("button", { name: "保存", exact: true }).click();
      await eventually("the alert", () => app.alerts.length > 0);

      assert.deepEqual(app.alerts, [alert]);
      assert.deepEqual(commandsWithout(await app.commands(), "get_custom_roles"), []);
      assert.equal(await app.page.getByLabel("角色名称").inputValue(), typed);
    });
  }

  test("a failed save alerts 保存角色失败 and keeps the editor open with the input, Escape during it too", async () => {
    const app = await open({ answers: { create_custom_role: { error: "写入角色配置失败: No space left on device", delayMs: 1500 } } });
    await openEditor(app, "新建角色");
    await app.page.getByLabel("角色名称").fill("选题助手");
    const save = app.editor().getByRole("button", { name: "保存", exact: true });
    await save.click();
    await app.editor().getByRole("button", { name: "保存中..." }).waitFor();
    assert.equal(await app.editor().getByRole("button", { name: "取消" }).isDisabled(), true);
    await app.page.keyboard.press("Escape");
    await eventually("the alert", () => app.alerts.length > 0);

    assert.deepEqual(app.alerts, ["保存角色失败"]);
    assert.ok(app.consoleErrors.some((line) => line.startsWith("保存角色失败:") && line.includes("No space left on device")));
    assert.equal(await app.page.getByLabel("角色名称").inputValue(), "选题助手");
    await save.waitFor();
    assert.equal(await save.isEnabled(), true);
  });

  test("an icon uploaded for an existing role is saved at once and shown in every view of it", async () => {
    const reference = "role/user/r-old/icon.png";
    const app = await open({ roles: [storedRole({ icon: reference })], icons: { [reference]: dataUrl(RED) } });
    const listed = app.page.getByRole("list").getByRole("img", { name: "旧角色" });
    await eventually("the stored picture in both lists", async () => {
      const sources = await listed.evaluateAll((imgs) => imgs.map((img) => img.complete && img.naturalWidth > 0 && img.src));
      return sources.length === 2 && sources.every((src) => src === dataUrl(RED));
    });
    assert.equal((await app.calls("read_role_icon")).length, 1, "one read for the reference, however many views");

    await openEditor(app, "编辑 旧角色");
    await app.editor().getByRole("tab", { name: "上传图片" }).click();
    await app.editor().locator('input[type="file"]').setInputFiles({ name: "blue.png", mimeType: "image/png", buffer: BLUE });

    await eventually("the new picture in both lists, the header and the preview", async () => {
      const sources = await app.page.locator(`img[src="${dataUrl(BLUE)}"]`).count();
      return sources === 4;
    });
    const [saved] = await app.calls("save_role_icon");
    assert.deepEqual(saved.args, { roleId: "r-old", imageData: dataUrl(BLUE) });
    assert.deepEqual(await app.calls("update_custom_role"), [], "saved before 保存");
    assert.equal(await app.editor().getByRole("img", { name: "角色图标" }).getAttribute("src"), dataUrl(BLUE));
    await app.editor().getByText("当前图标:").scrollIntoViewIfNeeded();
    await saveScreenshot(app.page, "role-editor-icon-upload");

    await app.editor().getByRole("button", { name: "保存", exact: true }).click();
    await eventually("the editor closing", async () => (await app.editor().count()) === 0);
    const [updated] = await app.calls("update_custom_role");
    assert.equal(updated.args.id, "r-old");
    assert.equal(updated.args.role.icon, reference);
    assert.equal(updated.args.role.created_at, 1_700_000_000);
    const [stored] = await app.storedRoles();
    assert.equal(stored.created_at, 1_700_000_000);
    assert.ok(stored.updated_at > 1_700_000_000 && stored.updated_at < 1e11, "the store writes seconds");
  });

  test("a new role keeps an uploaded picture as a data URL in its record", async () => {
    const app = await open();
    await openEditor(app, "新建角色");
    await app.page.getByLabel("角色名称").fill("有图的角色");
    await app.editor().getByRole("tab", { name: "上传图片" }).click();
    await app.editor().locator('input[type="file"]').setInputFiles({ name: "red.png", mimeType: "image/png", buffer: RED });
    await app.editor().locator(`img[alt="角色图标"][src="${dataUrl(RED)}"]`).waitFor();
    await app.editor().getByRole("button", { name: "保存", exact: true }).click();
    await eventually("the editor closing", async () => (await app.editor().count()) === 0);

    assert.deepEqual(await app.calls("save_role_icon"), []);
    const [created] = await app.calls("create_custom_role");
    assert.equal(created.args.role.icon, dataUrl(RED));
  });

  test("a role whose icon file is missing shows a broken picture, not the reference as text", async () => {
    const reference = "role/user/r-old/icon.png";
    const app = await open({ roles: [storedRole({ icon: reference })] });
    const listed = app.page.getByRole("list").getByRole("img", { name: "旧角色" });
    await eventually("the failed read", () => app.consoleErrors.some((line) => line.startsWith("加载图标失败:")));
    await eventually("both pictures given up", async () => (await listed.evaluateAll((imgs) => imgs.every((img) => img.complete))) && true);

    const states = await listed.evaluateAll((imgs) => imgs.map((img) => ({ tag: img.tagName, src: img.getAttribute("src"), width: img.naturalWidth })));
    assert.deepEqual(states, [
      { tag: "IMG", src: reference, width: 0 },
      { tag: "IMG", src: reference, width: 0 },
    ]);
    assert.equal((await app.calls("read_role_icon")).length, 1);
    assert.equal(await app.page.getByRole("list", { name: "列表一" }).getByText(reference).count(), 0);
  });

  test("internal tools ticked in part are saved as disallowed entries and ticked again on reopening", async () => {
    const app = await open();
    await openEditor(app, "新建角色");
    await app.page.getByLabel("角色名称").fill("只搜笔记");
    const editor = app.editor();
    await editor.getByRole("tab", { name: "工具配置" }).click();
    await editor.getByRole("button", { name: "3 个工具" }).click();
    const panel = editor.getByLabel("小红书数据 内部工具配置");
    await panel.getByRole("checkbox", { name: "search_notes" }).check();
    await panel.getByRole("checkbox", { name: "get_blogger_profile" }).check();

    // 取消全选 of the built-ins leaves the two required ones ticked.
    const builtins = editor.getByRole("region", { name: "内置工具" });
    await builtins.getByRole("button", { name: "全选", exact: true }).click();
    await builtins.getByRole("button", { name: "取消全选" }).click();
    const ticked = await builtins.getByRole("checkbox").evaluateAll((boxes) => boxes.map((box) => box.checked));
    assert.deepEqual(ticked, [true, false, true, false, false], "Read, WebSearch, Task, Bash, Write");
    await panel.scrollIntoViewIfNeeded();
    await sleep(300);
    await saveScreenshot(app.page, "role-editor-tools");

    await editor.getByRole("button", { name: "保存", exact: true }).click();
    await eventually("the editor closing", async () => (await app.editor().count()) === 0);
    const [created] = await app.calls("create_custom_role");
    assert.deepEqual(created.args.role.disallowed_tools, [
      "AskUserQuestion",
      "WebSearch",
      "AskUserQuestion",
      "Bash",
      "Write",
      "mcp__xiaohongshu-mcp__get_note_detail",
    ]);
    assert.deepEqual(created.args.role.mcp_servers, ["xiaohongshu-mcp", "memory-mcp"]);

    await openEditor(app, "编辑 只搜笔记");
    await app.editor().getByRole("tab", { name: "工具配置" }).click();
    await app.editor().getByRole("button", { name: "3 个工具" }).click();
    const reopened = await app.editor().getByLabel("小红书数据 内部工具配置").getByRole("checkbox").evaluateAll((boxes) => boxes.map((box) => box.checked));
    assert.deepEqual(reopened, [true, false, true], "search_notes, get_note_detail, get_blogger_profile");
  });

  test("the three tabs as a user sees them, in the modal and inline", async () => {
    const reference = "role/user/r-old/icon.png";
    for (const inline of [false, true]) {
      const app = await open({ roles: [storedRole({ icon: reference, greeting: "你好，我来帮你选题。" })], icons: { [reference]: dataUrl(BLUE) }, inline });
      await openEditor(app, "编辑 旧角色");
      const root = inline ? app.page : app.editor();
      const where = inline ? "inline" : "modal";
      await root.getByRole("button", { name: "🎸" }).scrollIntoViewIfNeeded();
      await saveScreenshot(app.page, `role-editor-${where}-basic`);
      await root.getByRole("tab", { name: "提示词配置" }).click();
      await saveScreenshot(app.page, `role-editor-${where}-prompt`);
      await root.getByRole("tab", { name: "工具配置" }).click();
      await root.getByText("内置工具 (5)").waitFor();
      await saveScreenshot(app.page, `role-editor-${where}-tools`);
      assert.equal(await root.getByText("AskUserQuestion").count(), 0, "the hidden tool is never shown");
    }
  });
});
