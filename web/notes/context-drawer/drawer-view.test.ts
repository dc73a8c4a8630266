// How the drawer reads memos, references and image tasks, and the task it starts from its form.
import { describe, expect, it } from "vitest";

import type { ImageTask } from "../../domain/images/image-tasks";
import type { NotebookNote, NotebookReference } from "../../lib/xiaohongshu-api";
import { DRAWER_COPY_INSTRUCTION, DEFAULT_DRAWER_IMAGE_FORM, drawerTaskRequest } from "./drawer-image-task";
import { groupMemos, nextMemoStatus, unescapeMemoBody } from "./memo-view";
import {
  benchmarkAssets,
  generatingView,
  imageBasisRows,
  referenceFigure,
  shownRationale,
  taskReferenceText,
  tasksOfDraft,
  unusedCompletedTasks,
} from "./reference-view";

const memo = (id: number, type: NotebookNote["type"], status: NotebookNote["status"] = "open"): NotebookNote => ({
  id,
  type,
  body: "",
  status,
  author: "ai",
  created_at: "",
  updated_at: "",
});

const reference = (fields: Partial<NotebookReference>): NotebookReference => ({
  id: 1,
  ref_kind: "note",
  ref_id: "n1",
  label: "",
  rationale: "",
  added_by: "ai",
  draft_image_index: null,
  ...fields,
});

const task = (id: string, fields: Partial<ImageTask> = {}): ImageTask => ({
  id,
  toolCallId: `backend-${id}`,
  status: "completed",
  prompt: "",
  draftId: "7",
  params: { service: "gemini" },
  images: [],
  createdAt: 0,
  ...fields,
});

describe("memos", () => {
  it("groups by type in the fixed order and leaves out empty groups", () => {
    const groups = groupMemos([memo(1, "todo"), memo(2, "preference"), memo(3, "context"), memo(4, "preference"), memo(5, "decision")]);
    expect(groups.map((group) => [group.type, group.memos.map((item) => item.id)])).toEqual([
      ["preference", [2, 4]],
      ["decision", [5]],
      ["todo", [1]],
      ["context", [3]],
    ]);
  });

  it.each([
    ["todo", "open", "resolved"],
    ["todo", "resolved", "discarded"],
    ["attempt", "discarded", "open"],
    ["attempt", "open", "resolved"],
    ["preference", "open", null],
    ["decision", "resolved", null],
    ["observation", "open", null],
    ["context", "open", null],
  ] as const)("a %s memo in status %s moves to %s", (type, status, next) => {
    expect(nextMemoStatus({ type, status })).toBe(next);
  });

  it.each([
    ["a\\nb", "a\nb"],
    ["a\\r\\nb", "a\nb"],
    ["a\\rb", "a\nb"],
    ["a\\tb", "a\tb"],
    ["real\nbreak", "real\nbreak"],
  ])("the body %j reads %j", (body, shown) => {
    expect(unescapeMemoBody(body)).toBe(shown);
  });
});

describe("references", () => {
  it.each([
    ["metadata 同步", ""],
    ["v1/v2 metadata 迁移", ""],
    ["标题套路值得学", "标题套路值得学"],
  ])("the rationale %j shows as %j", (rationale, shown) => {
    expect(shownRationale({ rationale })).toBe(shown);
  });

  it.each([
    [undefined, "—"],
    [null, "—"],
    [0, "0"],
    [999, "999"],
    [1520, "1.5k"],
    [9999, "10.0k"],
    [52000, "5.2w"],
    ["830", "830"],
  ])("the figure %j reads %j", (value, text) => {
    expect(referenceFigure(value)).toBe(text);
  });

  it.each([
    ["task-123456789", "春日野餐桌面", "生图: 春日野餐桌面"],
    ["task-123456789", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十多", "生图: 一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十…"],
    ["task-123456789", undefined, "任务 456789"],
  ])("an image-task reference %s with prompt %j reads %j", (id, prompt, text) => {
    expect(taskReferenceText(id, prompt)).toBe(text);
  });

  it("takes a note's image list, else its cover, and labels the pictures", () => {
    const groups = benchmarkAssets(
      [reference({ ref_id: "n1" }), reference({ id: 2, ref_id: "n2", label: "标签名" }), reference({ id: 3, ref_id: "n3" }), reference({ id: 4, ref_kind: "blogger", ref_id: "u1" })],
      {
        "note:n1": { name: "卡片名", authorName: "小鹿", imageList: ["https://x/a.jpg", "https://x/b.jpg"], cover: "https://x/c.jpg" },
        "note:n2": { cover: "https://x/c2.jpg" },
        "blogger:u1": { avatar: "https://x/u.jpg" },
      },
    );
    expect(groups.map((group) => [group.title, group.author, group.images.map((image) => image.label)])).toEqual([
      ["卡片名", "小鹿", ["对标·封面", "对标·内页1"]],
      ["标签名", "", ["对标·封面"]],
    ]);
    expect(groups[0]!.images[0]!.display).toContain("/v1/proxy/image?url=https%3A%2F%2Fx%2Fa.jpg");
  });

  it("explains each draft picture by the references of its index, with the first rationale worth showing", () => {
    const rows = imageBasisRows(
      ["/a.png", "/b.png"],
      [
        reference({ id: 1, ref_kind: "image-task", ref_id: "t1", draft_image_index: 0, rationale: "metadata 同步" }),
        reference({ id: 2, ref_kind: "media-image", ref_id: "m1", draft_image_index: 0, rationale: "封面主视觉" }),
        reference({ id: 3, ref_kind: "image-task", ref_id: "t2", draft_image_index: null }),
      ],
    );
    expect(rows.map((row) => [row.index, row.references.map((item) => item.id), row.rationale])).toEqual([
      [0, [1, 2], "封面主视觉"],
      [1, [], ""],
    ]);
  });
});

describe("image tasks", () => {
  it("picks the draft's tasks by id as text, whether the service answered a number or a text", () => {
    const tasks = [task("a", { draftId: 7, createdAt: 1 }), task("b", { draftId: "7", createdAt: 2 }), task("c", { draftId: 70 }), task("d", { draftId: null })];
    expect(tasksOfDraft(tasks, "7").map((item) => item.id)).toEqual(["b", "a"]);
  });

  it("shows three of six generating tasks and counts the rest", () => {
    const tasks = Array.from({ length: 6 }, (_, i) => task(`g${i}`, { status: "generating" }));
    const view = generatingView([...tasks, task("done")]);
    expect(view.shown.map((item) => item.id)).toEqual(["g0", "g1", "g2"]);
    expect(view.more).toBe(3);
  });

  it("leaves out a finished task whose only picture is already the draft's, compared without the proxy", () => {
    const cover = "https://cos.example/t1-1.png";
    const proxied = `http://127.0.0.1:18060/v1/proxy/image?url=${encodeURIComponent(cover)}`;
    const tasks = [
      task("used", { images: [{ id: "i1", url: cover, type: "image", selected: true }] }),
      task("partly", { images: [{ id: "i2", url: cover, type: "image", selected: true }, { id: "i3", url: "https://cos.example/new.png", type: "image", selected: false }] }),
      task("running", { status: "generating", images: [{ id: "i4", url: "https://cos.example/r.png", type: "image", selected: true }] }),
    ];
    expect(unusedCompletedTasks(tasks, [proxied]).map((item) => item.id)).toEqual(["partly"]);
  });

  it("keeps at most five unused finished tasks", () => {
    const tasks = Array.from({ length: 7 }, (_, i) => task(`t${i}`, { images: [{ id: `i${i}`, url: `https://cos.example/${i}.png`, type: "image", selected: true }] }));
    expect(unusedCompletedTasks(tasks, [])).toHaveLength(5);
  });
});

describe("the form's task", () => {
  it("sends gemini the template's instruction and the model", () => {
    const request = drawerTaskRequest({ ...DEFAULT_DRAWER_IMAGE_FORM, prompt: " 春日野餐 ", template: "lifestyle" });
    expect(request).toEqual({
      service: "gemini",
      prompt: "春日野餐",
      params: {
        aspectRatio: "3:4",
        resolution: "2K",
        template: "lifestyle",
        model: "gemini-3.1-flash-image-preview",
        systemInstruction: "You are a lifestyle photographer creating aspirational product-in-context images.",
        action: "generate",
      },
    });
  });

  it("sends gpt-image its quality, PNG and the text on the image after the prompt", () => {
    const request = drawerTaskRequest({ ...DEFAULT_DRAWER_IMAGE_FORM, service: "gpt-image", prompt: "新品海报", ratio: "1:1", quality: "medium", copy: "限时 5 折\n今晚 8 点" });
    expect(request.params).toEqual({ aspectRatio: "1:1", quality: "medium", output_format: "png", background: "auto", copy: "限时 5 折\n今晚 8 点" });
    expect(request.prompt).toBe("新品海报\n\n【图上必须精确渲染以下文字, 一字不差, 保持标点与换行, 笔画完整】\n限时 5 折\n今晚 8 点");
    expect(DRAWER_COPY_INSTRUCTION).toBe("【图上必须精确渲染以下文字, 一字不差, 保持标点与换行, 笔画完整】");
  });

  it("sends gpt-image no text order without a text", () => {
    const request = drawerTaskRequest({ ...DEFAULT_DRAWER_IMAGE_FORM, service: "gpt-image", prompt: "新品海报", copy: "  " });
    expect(request).toEqual({ service: "gpt-image", prompt: "新品海报", params: { aspectRatio: "3:4", quality: "high", output_format: "png", background: "auto" } });
  });
});
