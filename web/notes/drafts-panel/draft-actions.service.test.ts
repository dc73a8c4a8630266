// The drafts plugin's service calls and their toasts, against the data service stand-in: what
// each call says on success, on a failure the service reports, and when the call itself fails.
import { beforeEach, describe, expect, it, vi } from "vitest";

import { makePng, useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { toEditorDraft } from "../editor-draft";
import { createDraftActions, type DraftActions, newUnsavedDraft, type Notify } from "./draft-actions";
import { formOf } from "./draft-form";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const FIXTURE = {
  drafts: [{ id: 1, title: "早八通勤穿搭", content: "正文", tags: ["穿搭"], metadata: { rationale: "旧切入" }, revisions: [{ revision_number: 1, title: "v1", content: "", created_by: "user" }] }],
};

let notify: ReturnType<typeof vi.fn<Notify>>;
let selected: string | null;
let actions: DraftActions;
beforeEach(async () => {
  await service.control.reset(FIXTURE);
  notify = vi.fn<Notify>();
  selected = "1";
  actions = createDraftActions({ notify, selectedId: () => selected, stored: vi.fn(), patched: vi.fn() });
});

const stored = async () => toEditorDraft({ id: 1, title: "早八通勤穿搭", content: "正文", images: [], tags: ["穿搭"], status: "draft", metadata: { rationale: "旧切入" }, createdAt: "", updatedAt: "" });
const png = () => new File([new Uint8Array(makePng("a"))], "a.png", { type: "image/png" });

type Case = [name: string, route: string, call: (actions: DraftActions) => Promise<unknown>, success: string, failure: string, exception: string];
const CASES: Case[] = [
  ["load", "GET /v1/drafts", (a) => a.loadDrafts(), "", "服务说不行", "无法连接小红书服务"],
  ["create", "POST /v1/drafts", (a) => a.saveDraft(newUnsavedDraft(5), { ...formOf(newUnsavedDraft(5)), title: "新" }), "草稿已创建", "服务说不行", "保存失败，请检查网络"],
  ["save", "PUT /v1/drafts/1", async (a) => a.saveDraft(await stored(), { ...formOf(await stored()), title: "改" }), "已保存", "服务说不行", "保存失败，请检查网络"],
  ["revisions", "GET /v1/drafts/1/revisions", (a) => a.listRevisions("1"), "", "服务说不行", "加载版本失败"],
  ["check-in", "POST /v1/drafts/1/revisions", (a) => a.saveRevision("1"), "版本已打卡", "服务说不行", "打卡失败"],
  ["rollback", "POST /v1/drafts/1/rollback/1", (a) => a.rollbackRevision("1", 1), "已回滚到 v1", "服务说不行", "回滚失败"],
  ["publish", "POST /v1/drafts/1/publish", (a) => a.publishDraft("1"), "发布成功", "服务说不行", "发布失败"],
  ["schedule", "POST /v1/drafts/1/publish", (a) => a.publishDraft("1", "2030-01-01T00:00:00.000Z"), "已设置定时发布", "服务说不行", "发布失败"],
  ["delete", "DELETE /v1/drafts/1", (a) => a.deleteDraft("1"), "已删除", "服务说不行", "删除失败"],
  ["bind", "POST /v1/drafts/1/bind-published-note", (a) => a.bindPublishedNote("1", "65f0c0ffee"), "已绑定 · 已创建公开数据回流任务", "服务说不行", "绑定失败"],
  ["upload", "POST /v1/drafts/upload-image", (a) => a.uploadImage(png()), "", "服务说不行", "图片上传失败"],
];

const toasts = () => notify.mock.calls.map(([message, tone]) => `${tone}:${message}`);

describe.each(CASES)("%s", (_name, route, call, success, failure, exception) => {
  it("succeeds", async () => {
    await call(actions);
    expect(toasts()).toEqual(success ? [`info:${success}`] : []);
  });
  it("reports the service's failure", async () => {
    service.control.addFault({ route, envelope: { success: false, code: 1, message: failure } });
    await call(actions);
    expect(toasts()).toEqual([`error:${failure}`]);
  });
  it("reports a call that fails", async () => {
    service.control.addFault({ route, htmlBody: true });
    await call(actions);
    expect(toasts()).toEqual([`error:${exception}`]);
  });
});

describe("what the calls answer and send", () => {
  it.each([
    ["publish", "POST /v1/drafts/1/publish", (a: DraftActions) => a.publishDraft("1"), "发布失败"],
    ["delete", "DELETE /v1/drafts/1", (a: DraftActions) => a.deleteDraft("1"), "删除失败"],
    ["bind", "POST /v1/drafts/1/bind-published-note", (a: DraftActions) => a.bindPublishedNote("1", "x"), "绑定失败"],
  ])("%s: a failure without a message says %j and answers no success", async (_name, route, call, text) => {
    service.control.addFault({ route, envelope: { success: false } });
    expect(await call(actions)).toEqual(_name === "bind" ? { success: false } : false);
    expect(toasts()).toEqual([`error:${text}`]);
  });

  it("publishing while signed out is a failure with the service's words, not a success", async () => {
    service.control.switches({ loggedIn: false });
    expect(await actions.publishDraft("1")).toBe(false);
    expect(toasts()).toEqual(["error:小红书账号未连接，请先登录"]);
  });

  it("a scheduled publish sends the time; an immediate one sends nothing", async () => {
    await actions.publishDraft("1", "2030-01-01T00:00:00.000Z");
    await actions.publishDraft("1");
    const bodies = (await service.control.requests({ method: "POST", path: "/v1/drafts/1/publish" })).map((request) => request.body);
    expect(bodies).toEqual([{ scheduleAt: "2030-01-01T00:00:00.000Z" }, {}]);
  });

  it("an upload answers a display address of the stored image", async () => {
    expect(await actions.uploadImage(png())).toMatch(/\/v1\/drafts\/images\/img_\d+_[0-9a-f]+\.png$/);
  });

  it("a rollback sends no body and answers the rolled-back draft", async () => {
    const rolled = await actions.rollbackRevision("1", 1);
    expect(rolled).toMatchObject({ id: "1", title: "v1", content: "" });
    const [request] = await service.control.requests({ path: "/v1/drafts/1/rollback/1" });
    expect(request!.body).toBeNull();
  });

  it("a save sends the newest stored metadata with the user's edited keys on top", async () => {
    const opened = await stored();
    selected = "1";
    await actions.loadDrafts();
    await actions.applyMetadataPatch(opened, { agentThreads: { writer: { threads: ["s1"], activeThreadId: "s1" } } });
    // The form was opened before the agent wrote its thread.
    await actions.saveDraft(opened, { ...formOf(opened), metadata: { rationale: "新切入" } });
    const [put] = (await service.control.requests({ method: "PUT", path: "/v1/drafts/1" })).slice(-1);
    expect((put!.body as { metadata: unknown }).metadata).toEqual({ rationale: "新切入", agentThreads: { writer: { threads: ["s1"], activeThreadId: "s1" } } });
  });
});
