// The notebook of a draft: its blocks in order, the AI context read from `ai_notes`, and times.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Draft, DraftMetadata } from "../lib/xiaohongshu-api";
import { toEditorDraft } from "./editor-draft";
import { buildNotebookBlocks, draftToNotebook, editorDraftToNotebook, type NotebookBlock, parseAiNotes } from "./notebook";

const NOW = Date.parse("2026-03-01T08:00:00.000Z");
const AT = 1_700_000_000_000;

afterEach(() => {
  vi.useRealTimers();
});

const draft = (metadata: DraftMetadata, changes: Partial<Draft> = {}): Draft => ({
  id: 7,
  title: "",
  content: "",
  images: [],
  tags: [],
  status: "draft",
  metadata,
  createdAt: "2026-02-01T10:00:00.000Z",
  updatedAt: "2026-02-02T10:00:00.000Z",
  ...changes,
});

const blocksOf = (metadata: DraftMetadata) => buildNotebookBlocks(draft(metadata), AT);
const block = (metadata: DraftMetadata, kind: NotebookBlock["kind"]) => blocksOf(metadata).find((item) => item.kind === kind);

const report = { reportTitle: "通勤女装赛道", reportKeywords: "通勤,女装", recommendation: { reason: "需求大供给少", primaryTrack: "通勤" } };

describe("parseAiNotes", () => {
  it.each([
    ["an empty text", ""],
    ["nothing", undefined],
    ["a text that is no JSON", "痛点: 早八"],
    ["a JSON list", "[1, 2]"],
    ["a JSON text", '"demand"'],
    ["JSON null", "null"],
  ])("gives no context for %s", (_case, text) => {
    expect(parseAiNotes(text)).toStrictEqual({});
  });

  it("keeps the filled parts and renames the track report", () => {
    const text = JSON.stringify({
      demand: { painPoint: "早八来不及" },
      business: {},
      evidence: null,
      funnel: "Hook",
      actionSteps: [{ step: "拍一组" }],
      track_report: report,
      source_summary: "用户手动新建",
    });
    expect(parseAiNotes(text)).toStrictEqual({ demand: { painPoint: "早八来不及" }, actionSteps: [{ step: "拍一组" }], trackReport: report });
  });

  it("drops action steps that are not a list", () => {
    expect(parseAiNotes(JSON.stringify({ actionSteps: { step: "a" }, funnel: { hook: "h" } }))).toStrictEqual({ funnel: { hook: "h" } });
  });
});

describe("buildNotebookBlocks", () => {
  it("builds every block in order, from the research to the images", () => {
    const rich = draft(
      {
        topic: { reason: "早八通勤穿搭 — 十分钟出门", source: "keyword-analysis:12:titleIdeas:3" },
        rationale: "Hook: 早八 → 培育: 搭配 → 转化: 店铺",
        keywords: ["通勤", "显瘦"],
        ai_notes: JSON.stringify({ demand: { painPoint: "来不及" }, funnel: { hook: "早八" }, track_report: report }),
        referencedBenchmarks: { bloggerIds: ["u1"], noteIds: ["n1"] },
        benchmarks: { bloggers: ["u2", "u1"], notes: [{ note_id: "n2", title: "爆款", cover: "c.jpg", likes: 900, author_name: "甲" }] },
      },
      { title: "标题", content: "正文", tags: ["穿搭"], images: ["/local-api/v1/drafts/images/a.png", "https://ci.example/b.jpg"] },
    );
    const manual = { kind: "manual", sourceLabel: "手动输入" };
    expect(buildNotebookBlocks(rich, AT)).toEqual([
      {
        id: "7-topic",
        kind: "source-topic",
        source: { kind: "keyword-analysis", sourceLabel: "下拉词分析 #12:titleIdeas:3" },
        rationale: "Hook: 早八 → 培育: 搭配 → 转化: 店铺",
        capturedAt: AT,
        capturedBy: "ai",
        data: { topicTitle: "早八通勤穿搭", reason: "早八通勤穿搭 — 十分钟出门", demand: { painPoint: "来不及" }, funnel: { hook: "早八" } },
      },
      { id: "7-keywords", kind: "source-keywords", source: { kind: "keyword-analysis", sourceLabel: "下拉词分析" }, capturedAt: AT, capturedBy: "ai", data: { terms: ["通勤", "显瘦"] } },
      {
        id: "7-bloggers",
        kind: "source-bloggers",
        source: { kind: "blogger-analysis", sourceLabel: "博主分析" },
        capturedAt: AT,
        capturedBy: "ai",
        data: { bloggers: [{ userId: "u1", nickname: "u1" }, { userId: "u2", nickname: "u2" }] },
      },
      {
        id: "7-ref-notes",
        kind: "source-reference-notes",
        source: { kind: "reused", sourceLabel: "爆款库参考" },
        capturedAt: AT,
        capturedBy: "user",
        data: { notes: [{ noteId: "n1" }, { noteId: "n2", title: "爆款", cover: "c.jpg", likes: 900, authorName: "甲" }] },
      },
      {
        id: "7-report",
        kind: "source-report",
        source: { kind: "track-report", sourceLabel: "赛道报告 · 通勤女装赛道" },
        rationale: "需求大供给少",
        capturedAt: AT,
        capturedBy: "ai",
        data: report,
      },
      { id: "7-title", kind: "draft-title", source: manual, capturedAt: AT, capturedBy: "user", data: { value: "标题" } },
      { id: "7-body", kind: "draft-body", source: manual, capturedAt: AT, capturedBy: "user", data: { value: "正文" } },
      { id: "7-tags", kind: "draft-tags", source: manual, capturedAt: AT, capturedBy: "user", data: { tags: ["穿搭"] } },
      {
        id: "7-img-0",
        kind: "media-image",
        source: { kind: "user-upload", sourceLabel: "用户上传" },
        capturedAt: AT,
        capturedBy: "user",
        data: { url: "/local-api/v1/drafts/images/a.png", isCover: true },
      },
      {
        id: "7-img-1",
        kind: "media-image",
        source: { kind: "user-upload", sourceLabel: "用户上传" },
        capturedAt: AT,
        capturedBy: "user",
        data: { url: "https://ci.example/b.jpg", isCover: false },
      },
    ]);
  });

  it("gives an empty draft only its title, body and tags", () => {
    expect(blocksOf({}).map((item) => item.id)).toEqual(["7-title", "7-body", "7-tags"]);
  });

  it.each([
    ["a title and a subtitle", "早八通勤穿搭 — 十分钟出门", "早八通勤穿搭"],
    ["a title alone", "早八通勤穿搭", "早八通勤穿搭"],
    ["two subtitles", "早八 — 十分钟 — 出门", "早八"],
    ["a subtitle alone", " — 十分钟出门", " — 十分钟出门"],
  ])("takes the topic title from %s", (_case, reason, topicTitle) => {
    expect(block({ topic: { reason } }, "source-topic")?.data).toMatchObject({ topicTitle, reason });
  });

  it("marks a topic without AI context as the user's, with no label for a missing source", () => {
    expect(block({ topic: { reason: "自己想的" } }, "source-topic")).toStrictEqual({
      id: "7-topic",
      kind: "source-topic",
      source: { kind: "manual" },
      capturedAt: AT,
      capturedBy: "user",
      data: { topicTitle: "自己想的", reason: "自己想的" },
    });
  });

  it("makes a chat-session topic an AI collaboration", () => {
    expect(block({ topic: { reason: "r", source: "chat-session:unknown" } }, "source-topic")?.source).toEqual({
      kind: "ai-chat",
      sourceLabel: "AI 协作 · 会话 #unknown",
    });
  });

  it.each([
    ["one id twice and an empty one", { referencedBenchmarks: { noteIds: ["n1", "n1", ""] } }, [{ noteId: "n1" }]],
    [
      "text and object items, an object without an id dropped",
      { referencedBenchmarks: { noteIds: ["n2"] }, benchmarks: { notes: ["n1", { noteId: "n2", title: "二", likes: "9" }, { title: "无 id" }, "n1"] } },
      [{ noteId: "n2", title: "二" }, { noteId: "n1" }],
    ],
  ])("lists reference notes from %s", (_case, metadata, notes) => {
    const blocks = blocksOf(metadata as DraftMetadata).filter((item) => item.kind === "source-reference-notes");
    expect(blocks.map((item) => item.data)).toEqual([{ notes }]);
  });

  it("drops empty and repeated blogger ids", () => {
    const found = block({ referencedBenchmarks: { bloggerIds: ["", "u1"] }, benchmarks: { bloggers: ["u1", ""] } }, "source-bloggers");
    expect(found?.data).toEqual({ bloggers: [{ userId: "u1", nickname: "u1" }] });
  });

  it("labels a track report without a title plainly and leaves out a missing reason", () => {
    const found = block({ ai_notes: JSON.stringify({ track_report: { reportKeywords: "通勤" } }) }, "source-report");
    expect(found).toMatchObject({ source: { kind: "track-report", sourceLabel: "赛道报告" }, data: { reportKeywords: "通勤" } });
    expect(found).not.toHaveProperty("rationale");
  });

  it("reads metadata that is not an object as none", () => {
    expect(buildNotebookBlocks(draft("坏" as unknown as DraftMetadata), AT).map((item) => item.kind)).toEqual(["draft-title", "draft-body", "draft-tags"]);
  });
});

describe("draftToNotebook", () => {
  it.each([
    ["both times", "2026-02-01T10:00:00.000Z", "2026-02-02T10:00:00.000Z", Date.parse("2026-02-01T10:00:00.000Z"), Date.parse("2026-02-02T10:00:00.000Z")],
    ["no creation time", undefined, "2026-02-02T10:00:00.000Z", Date.parse("2026-02-02T10:00:00.000Z"), Date.parse("2026-02-02T10:00:00.000Z")],
    ["a creation time that is no date", "昨天", "2026-02-02T10:00:00.000Z", Date.parse("2026-02-02T10:00:00.000Z"), Date.parse("2026-02-02T10:00:00.000Z")],
    ["no update time", "2026-02-01T10:00:00.000Z", undefined, Date.parse("2026-02-01T10:00:00.000Z"), NOW],
    ["neither time", undefined, "昨天", NOW, NOW],
  ])("with %s", (_case, createdAt, updatedAt, created, updated) => {
    vi.useFakeTimers({ now: NOW });
    const notebook = draftToNotebook(draft({}, { createdAt: createdAt as string, updatedAt: updatedAt as string }));
    expect([notebook.createdAt, notebook.updatedAt]).toEqual([created, updated]);
    expect(notebook.blocks.every((item) => item.capturedAt === created)).toBe(true);
  });

  it.each([
    ["published", "published"],
    ["scheduled", "draft"],
    ["failed", "draft"],
  ] as const)("shows a %s draft as %s", (status, shown) => {
    expect(draftToNotebook(draft({}, { status })).status).toBe(shown);
  });

  it("names the notebook after the draft", () => {
    expect(draftToNotebook(draft({}, { title: "标题" }))).toMatchObject({ id: "nb-7", title: "标题", draftId: 7 });
  });
});

describe("editorDraftToNotebook", () => {
  it("gives a scheduled draft opened in an editor the notebook of a draft, with its times", () => {
    const form = toEditorDraft(draft({ keywords: ["通勤"] }, { status: "scheduled", title: "标题", images: ["a.png"] }));
    expect(form.status).toBe("draft");
    const notebook = editorDraftToNotebook(form);
    expect(notebook).toMatchObject({
      id: "nb-7",
      draftId: "7",
      title: "标题",
      status: "draft",
      createdAt: Date.parse("2026-02-01T10:00:00.000Z"),
      updatedAt: Date.parse("2026-02-02T10:00:00.000Z"),
    });
    expect(notebook.blocks.map((item) => item.id)).toEqual(["7-keywords", "7-title", "7-body", "7-tags", "7-img-0"]);
    expect(notebook.blocks.at(-1)?.data).toEqual({ url: "/local-api/v1/drafts/images/a.png", isCover: true });
  });

  it("takes the current time for a form time that is no date", () => {
    vi.useFakeTimers({ now: NOW });
    const form = { ...toEditorDraft(draft({})), createdAt: Number.NaN, updatedAt: 1e20 };
    expect(editorDraftToNotebook(form)).toMatchObject({ createdAt: NOW, updatedAt: NOW });
  });
});
