import { afterEach, describe, expect, it, vi } from "vitest";

import type { ContentPart, MessageContent } from "../../lib/agent-client/types";
import { buildImageMessage, readImageListUrls, type ImageListItem } from "../../domain/message-markers";
import { buildHotNotePrompt } from "./hot-note-prompt";
import { MessageComposer, type ComposeContext, type ComposerDeps, type PickedMedia } from "./message-composer";
import type { HotNoteReference } from "./types";

afterEach(() => vi.restoreAllMocks());

const ASSETS = "<user_assets>\nx\n</user_assets>";

const pipelineItem = (item: File | string, i: number, source: string, metadata: unknown): ImageListItem => ({
  index: i + 1,
  url: typeof item === "string" ? item : `https://cloud/${item.name}`,
  path: `/work/.images/${source}/${typeof item === "string" ? i : item.name}`,
  source,
  metadata,
});

function setup(overrides: Partial<ComposerDeps> = {}) {
  const sent: MessageContent[] = [];
  const steps: string[] = [];
  const deps: ComposerDeps = {
    send: vi.fn(async (content: MessageContent) => {
      sent.push(content);
      steps.push("send");
    }),
    handleImages: vi.fn(async (items, source, metadata) => ({
      success: true as const,
      images: [...items].map((item, i) => pipelineItem(item, i, source, metadata)),
    })),
    localisePendingImage: vi.fn(async (image, index) => ({
      index,
      url: image.url,
      path: "/work/.images/generated/0abc123-ai.png",
      source: "generated",
      metadata: { prompt: image.prompt },
    })),
    buildUserAssetsBlock: vi.fn(async () => ASSETS),
    fetchCachedNote: vi.fn(() => Promise.reject(new Error("down"))),
    fetchNoteImages: vi.fn(() => Promise.reject(new Error("down"))),
    sleep: vi.fn(async (ms: number) => void steps.push(`sleep ${ms}`)),
    setPreparing: vi.fn((on: boolean) => void steps.push(on ? "preparing" : "prepared")),
    removeWorkspaceFiles: vi.fn(),
    removePicks: vi.fn(),
    clearNoteReference: vi.fn(),
    clearPendingImage: vi.fn(),
    onFirstMessage: vi.fn(),
    onInitialMessageSent: vi.fn(),
    ...overrides,
  };
  return { composer: new MessageComposer(deps), deps, sent, steps };
}

const context = (changes: Partial<ComposeContext> = {}): ComposeContext => ({
  attachments: [],
  workspaceFiles: [],
  noteReference: null,
  pendingImage: null,
  picks: [],
  hasEntries: true,
  ...changes,
});

const NOTE: HotNoteReference = { noteId: "n1", title: "通勤穿搭", author: "小王", likes: 10, collects: 2, comments: 1 };
const PDF = { path: "/path/x.pdf", name: "x.pdf" };
const PENDING = { url: "https://ai/ai.png", prompt: "一只猫" };
const pick = (url: string, prompt = "p"): PickedMedia => ({ url, meta: { prompt, source: "recent" } });
const UPLOAD = { url: "https://cloud/up.png", filename: "up.png" };

// One line per sent message: a text's first line, a list's parts; an image list is "[IMGLIST n]".
function describeText(text: string): string {
  const listed = readImageListUrls(text).length;
  const shown = text.replace(/<!--IMGLIST:[\s\S]*?-->/, `[IMGLIST ${listed}]`);
  return (shown.split("\n")[0] ?? "").slice(0, 40);
}
const describePart = (part: ContentPart) => (part.type === "text" ? `text "${describeText(part.text)}"` : `${part.type} ${part.type === "file" ? part.filename : part.name}`);
const summaryOf = (content: MessageContent) => (typeof content === "string" ? `"${describeText(content)}"` : content.map(describePart).join(" + "));

describe("which road a send takes", () => {
  const listed = buildImageMessage([{ index: 1, url: "https://x/1.png", path: "/p/1.png", source: "upload" }], "看图")[0]!;
  it.each<[string, MessageContent, Partial<ComposeContext>, string[], boolean]>([
    [
      "1. workspace files come before everything else",
      "读一下",
      { workspaceFiles: [PDF], noteReference: [NOTE, NOTE], pendingImage: PENDING, picks: [pick("https://m/1.png")], attachments: [UPLOAD] },
      ['text "读一下" + image 0abc123-ai.png + image media-image + image up.png'],
      true,
    ],
    [
      "2. a text that lists its pictures",
      listed,
      { noteReference: NOTE, pendingImage: PENDING, attachments: [UPLOAD] },
      ['text "[IMGLIST 1]" + image image + image up.png'],
      true,
    ],
    [
      "4. several hot notes",
      "对比一下",
      { noteReference: [NOTE, { ...NOTE, noteId: "n2" }], pendingImage: PENDING, picks: [pick("https://m/1.png")] },
      ['"帮我分析这 2 条爆款笔记的共性公式和差异化切入点:"'],
      true,
    ],
    [
      "5. one hot note (its pictures, then the AI picture)",
      "仿写",
      { noteReference: { ...NOTE, imageList: ["https://n/1.jpg"] }, pendingImage: PENDING, picks: [pick("https://m/1.png")] },
      ['text "[IMGLIST 2]" + image generated-image'],
      false,
    ],
    [
      "6. an AI picture, with the picks",
      "",
      { pendingImage: PENDING, picks: [pick("https://m/1.png")], attachments: [UPLOAD] },
      ['text "[IMGLIST 2]" + image image + image image + image up.png'],
      true,
    ],
    ["7. picked media", "这两张", { picks: [pick("https://m/1.png"), pick("https://m/2.png")] }, ['text "[IMGLIST 2]" + image media-image + image media-image'], false],
    ["8. pictures uploaded in the composer", "看看", { attachments: [UPLOAD, { url: "https://cloud/b.png", filename: "" }] }, ['text "[IMGLIST 2]" + image up.png + image uploaded-image'], true],
    ["9. plain text", "你好", {}, ['"你好"'], true],
  ])("%s", async (_name, content, changes, expected, callsInitial) => {
    const { composer, deps, sent } = setup();
    await composer.send(content, context({ ...changes, initialMessage: "初始消息" }));
    expect(sent.map(summaryOf)).toEqual(expected);
    expect(deps.onInitialMessageSent).toHaveBeenCalledTimes(callsInitial ? 1 : 0);
  });

  it("no initial message, no call", async () => {
    const { composer, deps } = setup();
    await composer.send("你好", context());
    expect(deps.onInitialMessageSent).not.toHaveBeenCalled();
  });

  it("an image-list marker that lists no picture goes on to the later roads", async () => {
    const { composer, sent } = setup();
    await composer.send("<!--IMGLIST:坏的-->看图", context());
    expect(sent).toEqual([`<!--IMGLIST:坏的-->看图\n\n${ASSETS}`]);
  });
});

describe("the user-assets block", () => {
  it("goes with the first text message only; a part list leaves it for the next text", async () => {
    const { composer, deps, sent } = setup();
    await composer.send("看看", context({ attachments: [UPLOAD] }));
    await composer.send("第一条文字", context());
    await composer.send("第二条文字", context());
    expect(sent).toEqual([
      [
        { type: "text", text: buildImageMessage([{ index: 1, url: UPLOAD.url, path: "", source: "upload" }], "看看")[0] ?? "" },
        { type: "image", data: UPLOAD.url, mediaType: "image/jpeg", name: "up.png" },
      ],
      `第一条文字\n\n${ASSETS}`,
      "第二条文字",
    ]);
    expect(deps.buildUserAssetsBlock).toHaveBeenCalledTimes(1);
  });

  it.each<[string, () => Promise<string>]>([
    ["empty", async () => ""],
    ["failing", () => Promise.reject(new Error("memory down"))],
  ])("is used up when it turns out %s", async (name, build) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { composer, deps, sent } = setup({ buildUserAssetsBlock: vi.fn(build) });
    await composer.send("一", context());
    await composer.send("二", context());
    expect(sent).toEqual(["一", "二"]);
    expect(deps.buildUserAssetsBlock).toHaveBeenCalledTimes(1);
    if (name === "failing") expect(error).toHaveBeenCalledWith("[Chat]", "buildUserAssetsBlock failed:", expect.any(Error));
  });

  it("follows the written-out note of a note token", async () => {
    const { composer, sent } = setup({
      fetchCachedNote: vi.fn(async () => ({ success: true, data: { title: "标题", description: "正文" } })),
      fetchNoteImages: vi.fn(async () => ({ success: true, data: { images: [] } })),
    });
    await composer.send("!note:123:标题! 更口语一点", context());
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatch(/^【参考爆款笔记】\n\n\*\*标题\*\*: 标题\n/);
    expect(sent[0]).toMatch(/\n---\n\n【用户补充】\n更口语一点\n\n\n<user_assets>\nx\n<\/user_assets>$/);
  });
});

describe("naming a new conversation", () => {
  it.each<[string, MessageContent, boolean, string | null]>([
    ["the typed text", "帮我写一篇通勤穿搭", false, "帮我写一篇通勤穿搭"],
    ["hidden markers removed", "<!--ACTION:analyze-benchmark|notes=3-->\n分析对标", false, "分析对标"],
    ["the first 50 characters", "字".repeat(60), false, "字".repeat(50)],
    ["the first text part of a list", [{ type: "text", text: "<!--FILES:uploads/a.pdf-->看这个" }], false, "看这个"],
    ["nothing left after the markers", "<!--SYNC-DRAFT:x-->", false, null],
    ["a conversation that has entries", "你好", true, null],
  ])("%s", async (_name, content, hasEntries, expected) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { composer, deps } = setup();
    await composer.send(content, context({ hasEntries }));
    if (expected === null) expect(deps.onFirstMessage).not.toHaveBeenCalled();
    else expect(deps.onFirstMessage).toHaveBeenCalledWith(expected);
  });
});

describe("workspace files", () => {
  it("a PDF and typed text: the listing with the files marker, and the conversation named after the text", async () => {
    const { composer, deps, sent, steps } = setup();
    await composer.send("总结一下", context({ workspaceFiles: [PDF], hasEntries: false }));
    expect(sent).toEqual([
      [{ type: "text", text: "总结一下\n\n以下是用户附加的工作区文件，请使用工具读取：\n- x.pdf (/path/x.pdf)\n<!--FILES:/path/x.pdf-->" }],
    ]);
    expect(deps.onFirstMessage).toHaveBeenCalledWith("总结一下");
    expect(deps.removeWorkspaceFiles).toHaveBeenCalledWith([PDF]);
    expect(steps).toEqual(["preparing", "send", "prepared"]);
  });

  it("without text: the request to look at them, a picture as an image part, and the default name", async () => {
    const picture = { path: "/ws/a.png", name: "a.png", dataUrl: "data:image/png;base64,AAA" };
    const { composer, deps, sent } = setup();
    await composer.send("", context({ workspaceFiles: [PDF, picture], hasEntries: false }));
    expect(sent).toEqual([
      [
        { type: "text", text: "请帮我查看以下工作区文件：\n- x.pdf (/path/x.pdf)\n- a.png (/ws/a.png)\n<!--FILES:/path/x.pdf|/ws/a.png-->" },
        { type: "image", data: picture.dataUrl, mediaType: "image/jpeg", name: "a.png" },
      ],
    ]);
    expect(deps.onFirstMessage).toHaveBeenCalledWith("查看工作区文件");
  });

  it("the words and files of a list from the composer are kept", async () => {
    const file: ContentPart = { type: "file", data: "uploads/r.pdf", mediaType: "application/pdf", filename: "r.pdf" };
    const { composer, sent } = setup();
    await composer.send([{ type: "text", text: "对比\n<!--FILES:uploads/r.pdf-->" }, file], context({ workspaceFiles: [PDF] }));
    expect(sent).toEqual([
      [{ type: "text", text: "对比\n<!--FILES:uploads/r.pdf-->\n\n以下是用户附加的工作区文件，请使用工具读取：\n- x.pdf (/path/x.pdf)\n<!--FILES:/path/x.pdf-->" }, file],
    ]);
  });

  it("a single note, the AI picture and the picks are added in that order", async () => {
    const { composer, deps, sent } = setup();
    const note = { ...NOTE, imageList: ["https://n/1.jpg"] };
    await composer.send("", context({ workspaceFiles: [PDF], noteReference: note, pendingImage: PENDING, picks: [pick("https://m/1.png")] }));
    const text = (sent[0] as ContentPart[])[0] as { text: string };
    const blocks = text.text.split("\n\n<!--IMGLIST:");
    expect(blocks).toHaveLength(4);
    expect(blocks[1]).toContain(`-->\n\n${buildHotNotePrompt(note, "")}`);
    expect(readImageListUrls(`<!--IMGLIST:${blocks[2]}`)).toEqual([PENDING.url]);
    expect(readImageListUrls(`<!--IMGLIST:${blocks[3]}`)).toEqual(["https://m/1.png"]);
    expect((sent[0] as ContentPart[]).slice(1).map(describePart)).toEqual(["image 0abc123-ai.png", "image media-image"]);
    expect([deps.clearNoteReference, deps.clearPendingImage, deps.removePicks].map((fn) => vi.mocked(fn).mock.calls.length)).toEqual([1, 1, 1]);
  });

  it("an AI picture that cannot be copied stays attached and the rest goes", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { composer, deps, sent } = setup({ localisePendingImage: vi.fn(() => Promise.reject(new Error("offline"))) });
    await composer.send("看", context({ workspaceFiles: [PDF], pendingImage: PENDING }));
    expect(sent.map(summaryOf)).toEqual(['text "看"']);
    expect(deps.clearPendingImage).not.toHaveBeenCalled();
  });
});

describe("picked media", () => {
  it("two pictures and no text: one message of the image list and two image parts", async () => {
    const { composer, deps, sent, steps } = setup();
    const picks = [pick("https://m/1.png", "猫"), pick("https://m/2.png", "狗")];
    await composer.send("", context({ picks }));
    expect(deps.handleImages).toHaveBeenCalledWith(["https://m/1.png", "https://m/2.png"], "media-picker", { sources: picks.map((p) => p.meta) });
    const marker = buildImageMessage(
      picks.map((p, i) => pipelineItem(p.url, i, "media-picker", { sources: picks.map((q) => q.meta) })),
      "",
    )[0]!;
    expect(sent).toEqual([
      [
        { type: "text", text: marker },
        { type: "image", data: "https://m/1.png", mediaType: "image/jpeg", name: "media-image" },
        { type: "image", data: "https://m/2.png", mediaType: "image/jpeg", name: "media-image" },
      ],
    ]);
    expect(deps.removePicks).toHaveBeenCalledWith(picks);
    expect(steps).toEqual(["preparing", "send", "prepared"]);
  });

  it("a failed pipeline sends what was typed and keeps the picks", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { composer, deps, sent } = setup({ handleImages: vi.fn(async () => ({ success: false as const, error: "所有图片下载失败" })) });
    await composer.send("这两张", context({ picks: [pick("https://m/1.png")] }));
    expect(sent).toEqual([`这两张\n\n${ASSETS}`]);
    expect(deps.removePicks).not.toHaveBeenCalled();
  });
});

const FILE_PART: ContentPart = { type: "file", data: "uploads/a_1_x.pdf", mediaType: "application/pdf", filename: "a.pdf" };

describe("pictures uploaded in the composer", () => {
  // The hook drops image parts before sending, so the agent reads the pictures from the list.
  const listed = (words: string) =>
    buildImageMessage([{ index: 1, url: UPLOAD.url, path: "/w/.images/uploaded/up.png", source: "upload" }], words)[0] ?? "";

  it.each<[string, MessageContent, ContentPart[]]>([
    ["with words", "看看", [{ type: "text", text: listed("看看") }]],
    ["without words the agent is asked to look", "", [{ type: "text", text: listed("请查看图片") }]],
    ["blank words count as none", "  ", [{ type: "text", text: listed("请查看图片") }]],
    ["a part list keeps its parts, the list leading its first text", [{ type: "text", text: "看" }, FILE_PART], [{ type: "text", text: listed("看") }, FILE_PART]],
    ["a part list without text gets one", [FILE_PART], [{ type: "text", text: listed("请查看图片") }, FILE_PART]],
  ])("%s", async (_name, content, words) => {
    const { composer, sent } = setup();
    await composer.send(content, context({ attachments: [{ ...UPLOAD, path: "/w/.images/uploaded/up.png" }] }));
    expect(sent).toEqual([[...words, { type: "image", data: UPLOAD.url, mediaType: "image/jpeg", name: "up.png" }]]);
  });
});

describe("one hot note", () => {
  it("decodes base-64 pictures into files named after the note and sends addresses as they are", async () => {
    const { composer, deps, sent } = setup();
    const note = { ...NOTE, noteId: "a/b:1", imageList: ["data:image/png;base64,QUJD", "https://n/2.jpg", "REVG"] };
    await composer.send("仿写", context({ noteReference: note, pendingImage: PENDING, attachments: [UPLOAD] }));
    const calls = vi.mocked(deps.handleImages).mock.calls;
    expect(calls.map(([items, source, metadata]) => [[...items].map((item) => (typeof item === "string" ? item : item.name)), source, metadata])).toEqual([
      [["note_ab1_0.jpg", "note_ab1_2.jpg"], "note-reference", { noteId: "a/b:1", noteTitle: "通勤穿搭" }],
      [["https://n/2.jpg"], "note-reference", { noteId: "a/b:1", noteTitle: "通勤穿搭" }],
    ]);
    const text = ((sent[0] as ContentPart[])[0] as { text: string }).text;
    expect(readImageListUrls(text)).toEqual(["https://cloud/note_ab1_0.jpg", "https://cloud/note_ab1_2.jpg", "https://n/2.jpg", PENDING.url]);
    expect(text.endsWith(`-->\n\n${buildHotNotePrompt(note, "仿写")}`)).toBe(true);
    expect(vi.mocked(deps.localisePendingImage).mock.calls[0]).toEqual([PENDING, 4]);
    expect((sent[0] as ContentPart[]).slice(1).map(describePart)).toEqual(["image generated-image", "image up.png"]);
    expect(deps.clearNoteReference).toHaveBeenCalledTimes(1);
    expect(deps.clearPendingImage).toHaveBeenCalledTimes(1);
  });

  it("the prompt alone goes with the assets when the pictures are lost", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const failing = vi.fn(async () => ({ success: false as const, error: "上传图片失败" }));
    const { composer, deps, sent } = setup({ handleImages: failing });
    const note = { ...NOTE, imageList: ["https://n/1.jpg"] };
    await composer.send("仿写", context({ noteReference: note }));
    expect(sent).toEqual([`${buildHotNotePrompt(note, "仿写")}\n\n${ASSETS}`]);
    expect(deps.clearNoteReference).toHaveBeenCalledTimes(1);
  });

  it("a note without pictures still sends its prompt", async () => {
    const { composer, deps, sent } = setup();
    await composer.send("", context({ noteReference: NOTE }));
    expect(sent).toEqual([`${buildHotNotePrompt(NOTE, "")}\n\n${ASSETS}`]);
    expect(deps.handleImages).not.toHaveBeenCalled();
  });
});

describe("an AI picture", () => {
  it("without words asks to keep working on it", async () => {
    const { composer, deps, sent } = setup();
    await composer.send("", context({ pendingImage: PENDING }));
    const parts = sent[0] as ContentPart[];
    expect((parts[0] as { text: string }).text.endsWith("-->\n\n请根据这张图片继续优化和调整")).toBe(true);
    expect(parts.slice(1)).toEqual([{ type: "image", data: PENDING.url, mediaType: "image/jpeg", name: "image" }]);
    expect(deps.clearPendingImage).toHaveBeenCalledTimes(1);
  });

  it("that cannot be copied: the words and uploads go, the picture stays attached", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { composer, deps, sent } = setup({ localisePendingImage: vi.fn(() => Promise.reject(new Error("offline"))) });
    await composer.send("调亮一点", context({ pendingImage: PENDING, attachments: [UPLOAD] }));
    expect(sent.map(summaryOf)).toEqual(['text "[IMGLIST 1]" + image up.png']);
    expect(deps.clearPendingImage).not.toHaveBeenCalled();
    expect(deps.setPreparing).toHaveBeenLastCalledWith(false);
  });
});
