// The system prompt a session starts with, assembled against the memory and data service
// stand-ins, with the desktop shell's commands (workspace folders, work directory, downloads)
// played by a scripted bridge.
import { createRequire } from "node:module";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startMemoryService, type MemoryService } from "../../tests/fakes/memory-service.mjs";
import type { ImageConfig } from "../lib/agent-client/types";
import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import type { FakeService } from "../lib/xiaohongshu-api/test-support/fake-service";
import { injectCommonContext, MEMORY_SECTION, noteContextSection, USER_ASSETS_EXPLAINER } from "./inject-common-context";
import { prefetchContext } from "./prefetch-context";

const require = createRequire(import.meta.url);
const { startFakeXiaohongshuService } = require("../../tests/fakes/xiaohongshu-service.cjs") as {
  startFakeXiaohongshuService(options: { port: number; hosts?: string[] }): Promise<FakeService>;
};

let memory: MemoryService;
let xhs: FakeService;
let bridge: ScriptedBridge | null = null;
let folders: () => unknown;
const realFetch = globalThis.fetch;

beforeAll(async () => {
  [memory, xhs] = await Promise.all([startMemoryService({ port: 0 }), startFakeXiaohongshuService({ port: 0, hosts: ["127.0.0.1"] })]);
  // The clients' fixed addresses, pointed at the stand-ins' free ports.
  vi.stubGlobal("fetch", (input: RequestInfo | URL, init?: RequestInit) =>
    realFetch(String(input).replace("http://127.0.0.1:18064", memory.origin).replace("http://localhost:18060", xhs.url), init),
  );
});

afterAll(async () => {
  vi.unstubAllGlobals();
  await Promise.all([memory.close(), xhs.close()]);
});

const initialStore = useImageGenerationStore.getState();
beforeEach(async () => {
  memory.reset();
  await xhs.control.reset({});
  localStorage.clear();
  useImageGenerationStore.setState(initialStore, true);
  folders = () => [];
  bridge = installScriptedBridge({
    commands: {
      get_workspace_folders: () => folders(),
      get_workdir_path: () => "/home/u/workdir",
      download_image_to_local: (args) => args.savePath,
    },
  });
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  vi.restoreAllMocks();
});

const segment = (value: unknown) => Buffer.from(JSON.stringify(value)).toString("base64url");
const signIn = (userId: unknown) => localStorage.setItem("Admin-Token", `${segment({ alg: "HS256" })}.${segment({ userId })}.c2ln`);

const config = (roleId: string, servers: string[] = []): ImageConfig => ({
  roleId,
  name: "运营助手",
  systemPrompt: `你的角色id是${roleId}\n你是一名小红书运营顾问。`,
  mcpServers: Object.fromEntries(servers.map((name) => [name, { type: "http", url: "http://127.0.0.1/mcp" }])),
});

async function promptOf(configuration: ImageConfig, options?: Parameters<typeof injectCommonContext>[1]) {
  await injectCommonContext(configuration, options);
  return configuration.systemPrompt;
}

describe("role line", () => {
  it.each<[string, string, unknown, string]>([
    ["a catalogue role", "12", 3001, "\n  你是系统角色，角色ID为12。用户的ID为3001。\n"],
    ["a four-character id is still the catalogue's", "1234", 3001, "\n  你是系统角色，角色ID为1234。用户的ID为3001。\n"],
    ["a user's own role", "12345", 3001, "\n  你是用户自建角色，角色ID为12345。用户的ID为3001。\n"],
    ["a text user id", "12", "u-9", "\n  你是系统角色，角色ID为12。用户的ID为u-9。\n"],
  ])("%s", async (_case, roleId, userId, line) => {
    signIn(userId);
    expect(await promptOf(config(roleId))).toBe(`${line}你的角色id是${roleId}\n你是一名小红书运营顾问。${USER_ASSETS_EXPLAINER}`);
  });

  it.each<[string, () => void]>([
    ["without a stored token", () => {}],
    ["with a token without a user id", () => signIn(undefined)],
  ])("is left out %s: the prompt is the role's own and the explainer", async (_case, sign) => {
    sign();
    expect(await promptOf(config("12"))).toBe(`你的角色id是12\n你是一名小红书运营顾问。${USER_ASSETS_EXPLAINER}`);
  });
});

describe("workspace section", () => {
  const expected =
    "\n\n## 用户工作区\n\n用户已绑定以下工作区文件夹，你可以直接使用文件操作工具读写这些目录中的内容：\n\n" +
    "- 店铺资料: /home/u/shop\n- 素材: /home/u/素材\n\n" +
    "当用户提到项目文件、代码或文档时，优先在这些工作区目录中查找和操作。\n生成文件前一定要问用户确认在哪个目录下面生成，不能自己决定。\n";

  it("lists every folder after the role's prompt", async () => {
    folders = () => [
      { id: "a", path: "/home/u/shop", name: "店铺资料", added_at: "2025-01-01T08:00:00+08:00" },
      { id: "b", path: "/home/u/素材", name: "素材", added_at: "2025-01-02T08:00:00+08:00" },
    ];
    const configuration = { ...config("12"), systemPrompt: "P" };
    expect(await promptOf(configuration)).toBe(`P${expected}${USER_ASSETS_EXPLAINER}`);
  });

  it.each<[string, () => void]>([
    ["the list is empty", () => (folders = () => [])],
    [
      "the command fails",
      () =>
        (folders = () => {
          throw "读取工作区配置失败";
        }),
    ],
    ["the page runs outside the shell", () => bridge?.uninstall()],
  ])("is left out when %s", async (_case, arrange) => {
    arrange();
    expect(await promptOf({ ...config("12"), systemPrompt: "P" })).toBe(`P${USER_ASSETS_EXPLAINER}`);
  });
});

describe("memory, note context and explainer", () => {
  it.each<[string, string[], Parameters<typeof injectCommonContext>[1], string]>([
    ["memory sidecar, no draft", ["memory-mcp"], {}, `P${MEMORY_SECTION}${USER_ASSETS_EXPLAINER}`],
    ["a draft without the data sidecar", ["memory-mcp"], { draftId: 5 }, `P${MEMORY_SECTION}`],
    ["a draft with the data sidecar", ["xiaohongshu-mcp"], { draftId: 5, prefetchContext: false }, `P${noteContextSection(5)}`],
    [
      "both sidecars and a selection topic",
      ["memory-mcp", "xiaohongshu-mcp"],
      { draftId: 5, selectionTopicId: 88, prefetchContext: false },
      `P${MEMORY_SECTION}${noteContextSection(5, 88)}`,
    ],
    ["the data sidecar without a draft", ["xiaohongshu-mcp"], {}, `P${USER_ASSETS_EXPLAINER}`],
  ])("%s", async (_case, servers, options, expected) => {
    expect(await promptOf({ ...config("12", servers), systemPrompt: "P" }, options)).toBe(expected);
  });

  it.each<[string, string, string[]]>([
    [
      "memory section",
      MEMORY_SECTION,
      [
        "\n\n## 用户运营画像 & 记忆系统\n",
        "`mcp__memory-mcp__<toolName>`",
        "`mcp__xiaohongshu-mcp__<toolName>`",
        "No such tool available",
        "memory_global(action='read', scope='profile')",
        "`subject`",
        "`audience`",
        "`value-prop`",
        "`monetization`",
        "memory_global(action='read', scope='preferences')",
        "`keywords`",
        "`content-style`",
        "`competitors`",
        "`proof-points`",
        "`shelf`",
        "my_account(action='get_active')",
        "`get_my_profile`",
        "my_account(action='list')",
        "memory_global(action='write'",
        "`save_note_memo`",
      ],
    ],
    [
      "note context with a topic",
      noteContextSection(5, 88),
      [
        "\n\n## 当前沉浸式会话 · 笔记上下文\n",
        "\n  - note_id: 5\n  - selection_topic_id: 88\n",
        "`Read`",
        "`WebFetch`",
        "[让 AI 看]",
        "IMGLIST",
        "每 3 张一组",
        "get_note(note_id=5)",
        "get_note_memos(note_id=5)",
        "get_note_refs(note_id=5)",
        "get_selection_topic(topic_id=88)",
        "`get_topic_performance`",
        "benchmark(action='list', kind='blogger')",
        "benchmark(action='list', kind='note')",
        "status='discarded'",
        "status='open'",
        "分析参考共性",
        "add_note_ref",
        "`label`",
        "`save_note`",
      ],
    ],
    [
      "note context without a topic",
      noteContextSection(5),
      ['"selection-topic:" → `get_selection_topic`', '"track-report:" → `get_track_report`', "keyword_analysis(action='read'", '"chat-session:" 或没有来源 → 不需要追溯'],
    ],
    [
      "explainer",
      USER_ASSETS_EXPLAINER,
      ["\n\n## 用户资产上下文（重要）\n", "`<user_assets>...</user_assets>`", "那份报告", "`get_track_report`", "`lookup_user_profile`", "`get_note`", "`chat-session:xxx`", "`track-report:xxx`"],
    ],
  ])("the %s names what the agent must use", (_case, section, literals) => {
    for (const literal of literals) expect(section).toContain(literal);
  });

  it("leaves out the topic line without a topic", () => {
    expect(noteContextSection(5)).not.toContain("selection_topic_id");
  });
});

describe("prefetched section", () => {
  const bloggers = Array.from({ length: 9 }, (_, i) => ({
    userId: `b${i + 1}`,
    nickname: i === 0 ? "" : `博主${i + 1}`,
    reason: `理由${i + 1}`,
    ...(i === 1 ? { source: "library" } : {}),
  }));
  const draftFixture = {
    drafts: [
      {
        id: 5,
        title: "早八通勤穿搭",
        content: "第一段😀\n第二段",
        images: ["https://img.example/cover.png", "stored-1.png"],
        metadata: { topic: { title: "通勤显瘦", source: "selection-topic:88", reason: "r" } },
        notes: [
          { type: "preference", body: "语气轻松一点", key: "tone" },
          { type: "decision", body: "封面用对比图", title: "封面" },
          { type: "preference", body: "不要太多 emoji，最多三个，放在段落开头会更好看一些吧我觉得" },
          { type: "preference", body: "x", key: "k4" },
        ],
        references: [
          { ref_kind: "blogger", ref_id: "u1", label: "@穿搭小王", role: "style", rationale: "同价位" },
          { ref_kind: "note", ref_id: "n9" },
        ],
      },
    ],
  };

  const sections = [
    "### 经营主体\n- **subject**: 通勤女装\n- **audience**: 25-35 岁上班族",
    "### 经营资产\n- **keywords**: 显瘦,通勤",
    "### 全局对标博主 (共 9, 仅列前 8)\n" +
      "- b1 (userId=b1) — 理由1\n- 博主2 (userId=b2) — 理由2 [library]\n" +
      [3, 4, 5, 6, 7, 8].map((n) => `- 博主${n} (userId=b${n}) — 理由${n}`).join("\n") +
      "\n  完整列表调 `benchmark(action='list', kind='blogger')`",
    "### 全局对标笔记 (共 2)\n- 爆款一 (noteId=n1) — 结构好\n- n2 (noteId=n2)",
    "### 当前笔记 (note 5)\n- 标题: 早八通勤穿搭\n- 正文长度: 8 字\n- 配图: 2 张\n- topic.title: 通勤显瘦\n- topic.source: selection-topic:88",
    "### 当前笔记心智 (共 4 条)\n- **preference** × 3: tone / 不要太多 emoji，最多三个，放在段落开头会更好看一些吧我 / k4\n- **decision** × 1: 封面",
    "### 当前笔记引用 (共 2 条)\n- [blogger] @穿搭小王 · role=style — 同价位\n- [note] n9",
  ];
  const rule =
    "以下内容已在会话开始时为你预取，请直接使用，不要再调用 `memory_global(read)`、`benchmark(list)`、`get_note`、`get_note_memos` 或 `get_note_refs` 重复读取。" +
    "只有在这些情况下才重新读取：用户要求刷新；你自己刚调用过 `save_note_memo` 或 `add_note_ref`；对话已经进行了很久，预取内容可能过时。";
  const heading = "\n\n## 已加载上下文 (开局预取, 直接使用)\n\n";

  beforeEach(async () => {
    memory.seed({
      global: { profile: { subject: "通勤女装", audience: "25-35 岁上班族", "value-prop": "  " }, preferences: { keywords: "显瘦,通勤" } },
      bloggers,
      notes: [{ noteId: "n1", title: "爆款一", reason: "结构好" }, { noteId: "n2" }],
    });
    await xhs.control.reset(draftFixture);
  });

  const both = ["memory-mcp", "xiaohongshu-mcp"];

  it("lists what was loaded, 8 bloggers of 9 with the hint, after the note context", async () => {
    const prompt = await promptOf({ ...config("12", both), systemPrompt: "P" }, { draftId: 5 });
    expect(prompt).toBe(`P${MEMORY_SECTION}${noteContextSection(5)}${heading}${rule}\n\n${sections.join("\n\n")}`);
  });

  it("makes the draft's remote pictures local once and caches them for the immersive chat", async () => {
    const context = await prefetchContext({ roleId: 12, draftId: 5, hasMemoryMcp: false, hasXhsMcp: true });
    const path = "/home/u/workdir/.images/note-reference/0l7h3i0-cover.png";
    expect(context.draftImagesPaths).toEqual([
      { index: 1, url: "https://img.example/cover.png", path },
      { index: 2, url: "stored-1.png", path: "stored-1.png" },
    ]);
    expect(bridge!.callsOf("download_image_to_local").map((call) => call.args)).toEqual([{ url: "https://img.example/cover.png", savePath: path }]);
    expect(useImageGenerationStore.getState().immersiveImageCache.get("https://img.example/cover.png")).toEqual({
      url: "https://img.example/cover.png",
      path,
      source: "note-reference",
      metadata: { draftId: 5, imageIndex: 0 },
    });
    expect(context).toMatchObject({ global: null, benchmarks: null, failed: [] });
  });

  it("counts the pictures as not prefetched when the work directory is unknown, and skips a failed download", async () => {
    bridge!.uninstall();
    bridge = installScriptedBridge({
      commands: {
        get_workdir_path: () => {
          throw "无法获取工作目录";
        },
      },
    });
    const context = await prefetchContext({ roleId: 12, draftId: 5, hasMemoryMcp: false, hasXhsMcp: true });
    expect(context).toMatchObject({ draftImagesPaths: null, failed: ["draftImagesDownload"] });

    bridge.uninstall();
    bridge = installScriptedBridge({
      commands: {
        get_workdir_path: () => "/w",
        download_image_to_local: () => {
          throw "下载图片失败: HTTP 404";
        },
      },
    });
    const partial = await prefetchContext({ roleId: 12, draftId: 5, hasMemoryMcp: false, hasXhsMcp: true });
    expect(partial).toMatchObject({ draftImagesPaths: [{ index: 2, url: "stored-1.png", path: "stored-1.png" }], failed: [] });
  });

  it("names the loads that failed, in load order, and still shows the rest", async () => {
    await memory.fail({ path: "/api/benchmarks/notes", status: 500, body: "boom" });
    xhs.control.addFault({ route: "GET /v1/drafts/:id/references", status: 404 });
    const prompt = await promptOf({ ...config("12", both), systemPrompt: "P" }, { draftId: 5 });
    const kept = [sections[0], sections[1], sections[4], sections[5]].join("\n\n");
    expect(prompt).toBe(
      `P${MEMORY_SECTION}${noteContextSection(5)}${heading}${rule}\n\n${kept}\n\n⚠️ 以下模块未能预取, 需要时请主动调对应工具: benchmarkNotes, notebookRefs`,
    );
  });

  it("gives up on a load that never answers", async () => {
    xhs.control.addFault({ route: "GET /v1/drafts/:id/notes", hang: true });
    const context = await prefetchContext({ roleId: 12, draftId: 5, hasMemoryMcp: true, hasXhsMcp: true }, { loadLimitMs: 300 });
    expect(context.failed).toEqual(["notebookNotes"]);
    expect(context.draft?.title).toBe("早八通勤穿搭");
  });

  it.each<[string, string[], Parameters<typeof injectCommonContext>[1]]>([
    ["prefetching is turned off", both, { draftId: 5, prefetchContext: false }],
    ["the data sidecar is missing", ["memory-mcp"], { draftId: 5 }],
  ])("is left out when %s", async (_case, servers, options) => {
    expect(await promptOf({ ...config("12", servers), systemPrompt: "P" }, options)).not.toContain("已加载上下文");
  });
});
