// The benchmarks tab's writes and reads against the data service stand-in: what reaches the
// service, and the toast each outcome ends in.
import { beforeEach, describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { addBenchmark, type BenchmarkNotify, loadBenchmarkReferences, loadCollectedBloggers, loadLibraryNotes, removeBenchmark } from "./benchmark-actions";
import { manualBenchmark, pickedBlogger, pickedNote } from "./benchmark-picks";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const FIXTURE = {
  drafts: [{ id: 7, title: "通勤穿搭草稿", references: [{ ref_kind: "blogger", ref_id: "5f00a1", label: "小鹿穿搭", rationale: "头部", added_by: "manual" }] }],
  bloggers: [{ user_id: "5f00a1", nickname: "小鹿穿搭", fans: 52000, notes: [] }],
  notes: [
    { note_id: "64a1", title: "夏日通勤", like_count: 1520, author_name: "小鹿穿搭", images_base64: JSON.stringify(["AAAA"]) },
  ],
};

let notify: ReturnType<typeof vi.fn<BenchmarkNotify>>;
beforeEach(async () => {
  await service.control.reset(FIXTURE);
  notify = vi.fn<BenchmarkNotify>();
});

function pasted(kind: "blogger" | "note", id: string) {
  const addition = manualBenchmark(kind, id, "");
  if ("warning" in addition) throw new Error(addition.warning);
  return addition;
}

const toasts = () => notify.mock.calls.map(([message, tone]) => `${tone}:${message}`);
const stored = () =>
  (service.control.state().references as Record<string, unknown>[]).map(({ ref_kind, ref_id, label, rationale, added_by }) => ({ ref_kind, ref_id, label, rationale, added_by }));

describe("adding a benchmark", () => {
  it.each([
    ["a picked blogger", pickedBlogger({ user_id: "5f00a2", nickname: "Lemon 柠檬" }, ""), { ref_kind: "blogger", ref_id: "5f00a2", label: "Lemon 柠檬", rationale: "从博主管理加入" }, "已加入对标 · Lemon 柠檬"],
    ["a picked note", pickedNote({ noteId: "64a1", title: "夏日通勤" }, "标题套路"), { ref_kind: "note", ref_id: "64a1", label: "夏日通勤", rationale: "标题套路" }, "已加入对标 · 夏日通勤"],
    ["a pasted id", pasted("note", "6500aaaabbbbccccdddd"), { ref_kind: "note", ref_id: "6500aaaabbbbccccdddd", label: "", rationale: "沉浸式手动加入" }, "已加入对标 · 笔记 6500aaaabbbb"],
  ])("%s is written with its reason and confirmed", async (_case, addition, reference, toast) => {
    await expect(addBenchmark("7", addition, notify)).resolves.toBe(true);
    expect(stored()).toContainEqual({ ...reference, added_by: "manual" });
    expect(toasts()).toEqual([`info:${toast}`]);
  });

  it.each([
    ["a refusal of the service", { envelope: { success: false, message: "参数错误：ref_id" } }, "error:加入失败: 参数错误：ref_id"],
    ["a failed call", { status: 400 }, "error:加入失败: 模拟故障 HTTP 400"],
  ])("%s is told and nothing is written", async (_case, fault, toast) => {
    service.control.addFault({ route: "POST /v1/drafts/7/references", ...fault });
    await expect(addBenchmark("7", pickedBlogger({ user_id: "5f00a2", nickname: "" }, ""), notify)).resolves.toBe(false);
    expect(stored()).toHaveLength(1);
    expect(toasts()).toEqual([toast]);
  });
});

describe("removing a benchmark", () => {
  it.each([
    ["the reference", 1, true, "info:已移除"],
    ["a reference that is gone", 99, false, "error:移除失败: 引用不存在"],
  ])("%s", async (_case, refId, removed, toast) => {
    await expect(removeBenchmark("7", refId, notify)).resolves.toBe(removed);
    expect(toasts()).toEqual([toast]);
  });

  it("a failed call is told", async () => {
    service.control.addFault({ route: "DELETE /v1/drafts/7/references/1", status: 400 });
    await removeBenchmark("7", 1, notify);
    expect(toasts()).toEqual(["error:移除失败: 模拟故障 HTTP 400"]);
  });
});

describe("reading", () => {
  it("lists the draft's references with their cards", async () => {
    const listing = await loadBenchmarkReferences("7");
    expect(listing?.references.map((ref) => ref.ref_id)).toEqual(["5f00a1"]);
    expect(listing?.enriched["blogger:5f00a1"]).toMatchObject({ name: "小鹿穿搭", fans: 52000 });
    expect((await service.control.requests({ method: "GET", path: "/v1/drafts/7/references" }))[0]?.query).toEqual({ enrich: "true" });
  });

  it.each([
    ["a refusal", { envelope: { success: false, message: "草稿不存在" } }],
    ["a service that is down", { status: 502 }],
  ])("gives nothing on %s", async (_case, fault) => {
    service.control.addFault({ route: "GET /v1/drafts/7/references", ...fault });
    await expect(loadBenchmarkReferences("7")).resolves.toBeNull();
  });

  it("offers up to 200 collected bloggers and library notes without their pictures", async () => {
    expect((await loadCollectedBloggers())?.map((user) => user.user_id)).toEqual(["5f00a1"]);
    expect(await loadLibraryNotes()).toEqual([{ noteId: "64a1", title: "夏日通勤", cover: "", likes: 1520, author: "小鹿穿搭" }]);
    expect((await service.control.requests({ path: "/v1/user/queried-list" }))[0]?.query).toEqual({ limit: "200", offset: "0" });
    expect((await service.control.requests({ path: "/v1/cached/trending" }))[0]?.query).toEqual({ page: "1", page_size: "200", include_images: "false" });
  });

  it("tells a picker list that cannot be read from an empty one", async () => {
    service.control.addFault({ route: "GET /v1/user/queried-list", envelope: { success: false, message: "x" } });
    service.control.addFault({ route: "GET /v1/cached/trending", status: 502 });
    await expect(loadCollectedBloggers()).resolves.toBeNull();
    await expect(loadLibraryNotes()).resolves.toBeNull();
  });
});
