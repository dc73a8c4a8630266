// How the wrappers read the service's answers: drafts against the stand-in's own store, and the
// envelope fallbacks through answers the stand-in is told to give.
import { describe, expect, it, vi } from "vitest";
import { makePng, useFakeService } from "./test-support/fake-service";
import * as api from "./index";

vi.mock("../shell", () => import("./test-support/service-target"));
vi.mock("../build-env", () => import("./test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });

const answerOnce = (route: string, envelope: unknown) => service.control.addFault({ route, envelope, times: 1 });

describe("drafts against the stand-in's store", () => {
  async function newDraft() {
    const created = await api.createDraft({ title: "早八通勤", content: "正文", images: [], tags: ["通勤"], metadata: { topic: { reason: "r", source: "selection-topic:1" } } });
    if (!created.success) throw new Error(created.message);
    return created.data;
  }

  it("keep the metadata through a save that changes only the title", async () => {
    const draft = await newDraft();
    expect(await api.updateDraft(draft.id, { title: "新标题" })).toMatchObject({ success: true, message: "更新成功", data: { title: "新标题" } });
    expect(await api.getDraft(draft.id)).toMatchObject({ success: true, data: { metadata: { topic: { reason: "r", source: "selection-topic:1" } } } });
  });

  it("roll back to a checked-in revision and name it", async () => {
    const draft = await newDraft();
    for (const title of ["v1", "v2", "v3"]) {
      await api.updateDraft(draft.id, { title });
      expect(await api.saveDraftRevision(draft.id)).toMatchObject({ success: true, data: { changeReason: "手动打卡", createdBy: "user" } });
    }
    await api.updateDraft(draft.id, { title: "v4" });
    expect(await api.rollbackDraft(draft.id, 3)).toMatchObject({ success: true, message: "已回滚到 v3", data: { title: "v3" } });
    const revisions = await api.listDraftRevisions(draft.id);
    expect(revisions.success && revisions.data.map((revision) => revision.revisionNumber)).toEqual([3, 2, 1]);
    expect(await api.rollbackDraft(draft.id, 9)).toEqual({ success: false, message: "版本不存在" });
  });

  it("show an uploaded image at its address and send back the name the service stored", async () => {
    const uploaded = await api.uploadDraftImage(makePng("cover").toString("base64"));
    if (!uploaded.success) throw new Error(uploaded.message);
    const address = api.getDraftImageUrl(uploaded.data.path);
    const image = await fetch(address);
    expect([image.status, image.headers.get("content-type")]).toEqual([200, "image/png"]);
    const name = api.draftImagePathFromUrl(address);
    expect(uploaded.data.path.endsWith(name)).toBe(true);
    expect(api.getDraftImageUrl(name)).toBe(address);
  });

  it("answer a failure envelope with the service's message, and never reach another draft through an id", async () => {
    const first = await newDraft();
    const second = await newDraft();
    expect(await api.getDraft(999)).toEqual({ success: false, message: "草稿不存在" });
    expect(await api.getDraft(`${first.id}/../${second.id}`)).toEqual({ success: false, message: "无效的草稿 id" });
    expect(await api.deleteDraft(`${first.id}/../${second.id}`)).toMatchObject({ success: false });
    expect(await api.getDraft(second.id)).toMatchObject({ success: true });
  });
});

describe("envelope readings", () => {
  it.each([
    [
      "fetchTrending of a bare list",
      "GET /v1/cached/trending",
      { success: true, data: [{ note_id: "n1", title: "t" }] },
      () => api.fetchTrending(),
      { items: [expect.objectContaining({ id: "n1", title: "t" })], pagination: { page: 1, pageSize: 10, total: 0, totalPages: 0 } },
    ],
    [
      "getDraft of metadata as JSON text",
      "GET /v1/drafts/:id",
      { success: true, data: { id: 1, title: "t", metadata: '{"keywords":["k"]}' } },
      () => api.getDraft(1),
      { success: true, message: "获取成功", data: expect.objectContaining({ metadata: { keywords: ["k"] }, status: "draft", images: [] }) },
    ],
    [
      "rollbackDraft without a message",
      "POST /v1/drafts/:id/rollback/:number",
      { success: true, data: { id: 1 } },
      () => api.rollbackDraft(1, 3),
      expect.objectContaining({ success: true, message: "已回滚到 v3" }),
    ],
    ["uploadDraftImage refused", "POST /v1/drafts/upload-image", { success: false }, () => api.uploadDraftImage("x"), { success: false, message: "上传失败" }],
    [
      "batchEnrich of some notes",
      "*",
      { code: 0, data: { total: 3, task_id: "t1" } },
      () => api.batchEnrich(["a"]),
      { success: true, total: 3, taskId: "t1", message: "开始获取 3 条笔记详情，请稍后刷新查看" },
    ],
    ["batchEnrich of nothing left", "*", { success: true, data: { total: 0 } }, () => api.batchEnrich(), { success: true, total: 0, taskId: "", message: "所有笔记已有详情，无需获取" }],
    ["batchEnrich refused", "*", { code: 1 }, () => api.batchEnrich(), { success: false, total: 0, taskId: "", message: "未知错误" }],
    [
      "getEnrichProgress without data",
      "*",
      { success: true, task_id: "t1", total: 4, done: 1 },
      () => api.getEnrichProgress(),
      { taskId: "t1", total: 4, done: 1, failed: 0, running: false },
    ],
    [
      "getDaemonStatus, ready",
      "*",
      { code: 0, data: { running: true, extensionConnected: true } },
      () => api.getDaemonStatus(),
      { running: true, pluginConnected: true, ready: true, message: "就绪" },
    ],
    [
      "getDaemonStatus, no extension",
      "*",
      { code: 0, data: { running: true, extensionConnected: false, pluginConnected: true } },
      () => api.getDaemonStatus(),
      { running: true, pluginConnected: false, ready: false, message: "Chrome 插件未连接，请安装并启用 quorvel-browser 插件" },
    ],
    [
      "getDaemonStatus, older field name",
      "*",
      { code: 0, data: { running: false, pluginConnected: true } },
      () => api.getDaemonStatus(),
      { running: false, pluginConnected: true, ready: false, message: "quorvel-browser 服务未运行，请先启动" },
    ],
    ["getDaemonStatus refused", "*", { code: 1 }, () => api.getDaemonStatus(), { running: false, pluginConnected: false, ready: false, message: "获取状态失败" }],
    [
      "fetchUserSnapshots without a total",
      "*",
      { success: true, data: [{ week_key: "2024-W01" }, { week_key: "2024-W02" }] },
      () => api.fetchUserSnapshots("u1"),
      { success: true, data: [{ week_key: "2024-W01" }, { week_key: "2024-W02" }], total: 2, message: "" },
    ],
    ["listSelectionDirections refused", "*", { code: 1 }, () => api.listSelectionDirections(), { success: false, directions: [], message: "请求失败" }],
    [
      "getSelectionTopic spread",
      "*",
      { code: 0, data: { topic: { id: 3 }, drafts: [{ id: 1 }], published: [] } },
      () => api.getSelectionTopic(3),
      { success: true, topic: { id: 3 }, drafts: [{ id: 1 }], published: [], message: "" },
    ],
    [
      "listNotebookReferences enriched",
      "*",
      { success: true, data: { references: [{ id: 1, ref_kind: "note", ref_id: "n1" }], enriched: { "note:n1": { name: "t" } } } },
      () => api.listNotebookReferences(1, { enrich: true }),
      { success: true, data: [{ id: 1, ref_kind: "note", ref_id: "n1" }], enriched: { "note:n1": { name: "t" } } },
    ],
    ["syncPublishedNotes, message inside data", "*", { code: 0, data: { synced: 2, message: "同步完成" } }, () => api.syncPublishedNotes("u1"), { success: true, synced: 2, durationMs: 0, message: "同步完成" }],
    ["listBloggerTagDefs without data", "*", { code: 0 }, () => api.listBloggerTagDefs(), []],
  ])("%s", async (_case, route, envelope, call, expected) => {
    answerOnce(route, envelope);
    expect(await call()).toEqual(expected);
  });

  it.each([
    ["createBloggerTagDef", { code: 1 }, () => api.createBloggerTagDef({ name: "n", color: "#fff" }), "创建标签失败"],
    ["updateBloggerTagDef", { code: 0, data: {} }, () => api.updateBloggerTagDef(2, { color: "#fff" }), "更新标签失败"],
    ["deleteBloggerTagDef", { code: 1, message: "内置标签不能删除" }, () => api.deleteBloggerTagDef(1), "内置标签不能删除"],
    ["deleteBloggerTagDef without a message", { success: false }, () => api.deleteBloggerTagDef(1), "删除标签失败"],
    ["setBloggerTags", { code: 1, message: "博主不存在" }, () => api.setBloggerTags("u1", []), "博主不存在"],
    ["setBloggerTags without a message", { success: false }, () => api.setBloggerTags("u1", [1]), "保存标签失败"],
  ])("%s rejects with a plain error", async (_case, envelope, call, message) => {
    answerOnce("*", envelope);
    const error = await call().catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(Error);
    expect(error).not.toBeInstanceOf(api.McpError);
    expect((error as Error).message).toBe(message);
  });
});
