// Sinking benchmarks into a draft against the data service and memory service stand-ins: what the
// memory keeps, what the draft lists and cites, the toasts, and where a failure stops it.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost } from "../../lib/dialogs";
import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { AddBenchmarkToDraftDialog, type BenchmarkItem } from "./add-benchmark-to-draft-dialog";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();
const memory = useMemoryStandIn();

const SOURCE = "博主库 · 通勤穿搭";
const EXISTING = {
  id: 7,
  title: "早八通勤穿搭",
  content: "三套十分钟出门的搭配。",
  metadata: { topic: { reason: "通勤" }, referencedBenchmarks: { bloggerIds: ["u1"], noteIds: ["n1"] } },
  updated_at: "2026-03-02T08:00:00.000Z",
};
const FIXTURE = {
  drafts: [EXISTING, { id: 8, title: "", content: "", status: "draft", updated_at: "2026-03-01T08:00:00.000Z" }, { id: 9, title: "已经发出去的", status: "published" }],
};

const blogger = (userId: string, nickname: string): BenchmarkItem => ({ kind: "blogger", userId, nickname });
const note = (noteId: string, title: string, authorUserId?: string, authorName?: string): BenchmarkItem => ({ kind: "note", noteId, title, authorUserId, authorName });

let toasts: string[];
let errors: string[];
let detach: () => void;

beforeEach(async () => {
  await service.control.reset(FIXTURE);
  toasts = [];
  errors = [];
  detach = attachDialogHost({ addToast: (toast) => toasts.push(toast.message), showConfirm: (pending) => pending.resolve(false), showPrompt: (pending) => pending.resolve(null) });
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => void errors.push(args.slice(0, 2).join(" ")));
});

afterEach(() => {
  cleanup();
  detach();
  vi.restoreAllMocks();
});

const draftsNow = () => service.control.state().drafts as Record<string, { metadata: Record<string, unknown> }>;
const referencesNow = (draftId: number) =>
  (service.control.state().references as { draft_id: number; ref_kind: string; ref_id: string; rationale: string; added_by: string }[])
    .filter((ref) => ref.draft_id === draftId)
    .map((ref) => `${ref.ref_kind}:${ref.ref_id}:${ref.rationale}:${ref.added_by}`)
    .sort();
const remembered = () => {
  const state = memory().state.snapshot() as { bloggers: Record<string, unknown>[]; notes: Record<string, unknown>[] };
  return {
    bloggers: state.bloggers.map(({ userId, nickname, reason, source }) => ({ userId, nickname, reason, source })),
    notes: state.notes.map(({ noteId, title, reason, source }) => ({ noteId, title, reason, source })),
  };
};

async function sink(items: BenchmarkItem[], target: string | null, props: { onSubmitted?: () => void } = {}) {
  const onCancel = vi.fn();
  render(<AddBenchmarkToDraftDialog isOpen items={items} sourceLabel={SOURCE} onCancel={onCancel} {...props} />);
  await screen.findByRole("radio", { name: /早八通勤穿搭/ });
  if (target) fireEvent.click(screen.getByRole("radio", { name: new RegExp(target) }));
  fireEvent.click(screen.getByRole("button", { name: "沉淀到草稿" }));
  await waitFor(() => expect(screen.getByRole("button", { name: "沉淀到草稿" })).toHaveProperty("disabled", false));
  return onCancel;
}

describe("what the dialog offers", () => {
  it("counts the authors of the notes among the bloggers and lists only drafts not yet published", async () => {
    render(<AddBenchmarkToDraftDialog isOpen items={[note("n1", "a", "u1", "甲"), note("n2", "b", "u1", "甲"), blogger("u2", "乙")]} sourceLabel={SOURCE} onCancel={() => {}} />);
    await screen.findByRole("radio", { name: /早八通勤穿搭/ });
    expect(screen.getByText("2 位对标博主")).toBeTruthy();
    expect(screen.getByText("2 篇参考笔记")).toBeTruthy();
    expect(screen.getByText(`来源 · ${SOURCE}`)).toBeTruthy();
    expect(screen.getByRole("heading", { name: "沉淀到草稿研究区" })).toBeTruthy();
    expect(screen.getAllByRole("radio").map((radio) => radio.closest("label")?.textContent)).toEqual([
      "新建空白草稿,把对标挂上去创建后会跳到草稿箱,标题正文之后再写",
      "早八通勤穿搭三套十分钟出门的搭配。",
      "(无标题)(无内容)",
    ]);
    expect(screen.getByRole("radio", { name: /新建空白草稿/ })).toHaveProperty("checked", true);
  });
});

describe("sinking", () => {
  it.each([
    {
      case: "two notes by one author into a new draft add that author once",
      items: [note("n1", "通勤西装怎么选", "u1", "穿搭阿七"), note("n2", "一衣多穿", "u1", "穿搭阿七")],
      target: null,
      toast: "已沉淀: 1 位对标博主 · 2 篇参考笔记",
      source: "manual",
      draftId: 10,
      referenced: { bloggerIds: ["u1"], noteIds: ["n1", "n2"] },
      cited: ["blogger:u1", "note:n1", "note:n2"],
    },
    {
      case: "ids the draft already references are not listed twice; its other metadata stays",
      items: [blogger("u1", "穿搭阿七"), note("n3", "面试穿搭")],
      target: "早八通勤穿搭",
      toast: "已沉淀: 1 位对标博主 · 1 篇参考笔记",
      source: "blogger-analysis",
      draftId: 7,
      referenced: { bloggerIds: ["u1"], noteIds: ["n1", "n3"] },
      cited: ["blogger:u1", "note:n3"],
    },
    {
      case: "a blogger alone says only the blogger",
      items: [blogger("u5", "露营老周"), blogger("u5", "露营老周")],
      target: null,
      toast: "已沉淀: 1 位对标博主",
      source: "blogger-analysis",
      draftId: 10,
      referenced: { bloggerIds: ["u5"], noteIds: [] },
      cited: ["blogger:u5"],
    },
  ])("$case", async ({ items, target, toast, source, draftId, referenced, cited }) => {
    const onCancel = await sink(items, target);
    expect(toasts).toEqual([toast]);
    expect(onCancel).toHaveBeenCalledTimes(1);
    const metadata = draftsNow()[String(draftId)]!.metadata;
    expect(metadata.referencedBenchmarks).toEqual(referenced);
    if (draftId === 7) expect(metadata.topic).toEqual({ reason: "通勤" });
    expect(referencesNow(draftId)).toEqual(cited.map((ref) => `${ref}:${SOURCE}:user`));
    const kept = remembered();
    expect(kept.bloggers).toEqual(referenced.bloggerIds.map((userId) => ({ userId, nickname: expect.any(String), reason: SOURCE, source })));
    expect(kept.notes.map((row) => row.noteId)).toEqual(items.flatMap((item) => (item.kind === "note" ? [item.noteId] : [])));
    expect(kept.notes.every((row) => row.reason === SOURCE && row.source === source)).toBe(true);
  });

  it("a new draft starts empty, holding only the benchmark ids", async () => {
    await sink([note("n1", "通勤西装怎么选", "u1", "穿搭阿七")], null);
    const created = draftsNow()["10"] as unknown as Record<string, unknown>;
    expect([created.title, created.content, created.images, created.tags]).toEqual(["", "", [], []]);
    expect(remembered().bloggers).toEqual([{ userId: "u1", nickname: "穿搭阿七", reason: SOURCE, source: "manual" }]);
  });

  it("hands the outcome to onSubmitted instead of showing the toast", async () => {
    const onSubmitted = vi.fn();
    await sink([blogger("u2", "乙"), note("n4", "t")], "早八通勤穿搭", { onSubmitted });
    expect(toasts).toEqual([]);
    expect(onSubmitted).toHaveBeenCalledWith({ targetDraftId: "7", isNewDraft: false, bloggerIds: ["u2"], noteIds: ["n4"] });
  });

  it("logs single writes that fail and carries on with the rest", async () => {
    await memory().fail({ path: "/api/benchmarks/bloggers", method: "POST", status: 500, body: { error: "disk full" } });
    service.control.addFault({ route: "POST /v1/drafts/:id/references", envelope: { success: false, message: "引用写入失败" }, times: 1 });
    await sink([blogger("u1", "甲"), blogger("u2", "乙"), note("n5", "t")], null);
    expect(toasts).toEqual(["已沉淀: 2 位对标博主 · 1 篇参考笔记"]);
    expect(errors.filter((line) => line.includes("addBenchmarkBlogger")).sort()).toEqual([
      "[AddBenchmarkToDraftDialog] addBenchmarkBlogger u1 failed:",
      "[AddBenchmarkToDraftDialog] addBenchmarkBlogger u2 failed:",
    ]);
    expect(errors.filter((line) => line.includes("addNotebookReference"))).toHaveLength(1);
    expect(errors.find((line) => line.includes("addNotebookReference"))).toMatch(/^\[AddBenchmarkToDraftDialog\] addNotebookReference (blogger u1|blogger u2|note n5) failed:$/);
    expect(remembered().notes.map((row) => row.noteId)).toEqual(["n5"]);
    expect(referencesNow(10)).toHaveLength(2);
    expect(draftsNow()["10"]!.metadata.referencedBenchmarks).toEqual({ bloggerIds: ["u1", "u2"], noteIds: ["n5"] });
  });
});

describe("a target draft that cannot be had stops the sink", () => {
  it.each([
    ["creating the new draft", null, { route: "POST /v1/drafts", envelope: { success: false, message: "磁盘满了" } }, "新建草稿失败: 磁盘满了"],
    ["loading the chosen draft", "早八通勤穿搭", { route: "GET /v1/drafts/7", envelope: { success: false, message: "草稿不存在" } }, "加载目标草稿失败,请重试"],
    ["saving the chosen draft", "早八通勤穿搭", { route: "PUT /v1/drafts/7", envelope: { success: false, message: "写入冲突" } }, "更新草稿失败: 写入冲突"],
    ["a service that refuses the request", "早八通勤穿搭", { route: "GET /v1/drafts/7", status: 400 }, "沉淀失败: 模拟故障 HTTP 400"],
  ])("%s", async (_case, target, fault, toast) => {
    service.control.addFault(fault);
    const before = draftsNow()["7"]!.metadata;
    const onCancel = await sink([blogger("u9", "丙")], target);
    expect(toasts).toEqual([toast]);
    expect(onCancel).not.toHaveBeenCalled();
    expect(service.control.state().references).toEqual([]);
    expect(Object.keys(draftsNow())).toEqual(["7", "8", "9"]);
    expect(draftsNow()["7"]!.metadata).toEqual(before);
  });
});
