// The drafts plugin as the dock mounts it, against the data service stand-in: opening drafts,
// the metadata patch handler, reloads, and keeping the user's text.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { type AnsweringDialogs, attachAnsweringDialogs } from "../../lib/testing/answering-dialogs";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { applyMetadataPatch, DraftsPanel } from "./drafts-panel";
import { forgetAllForms } from "./form-memory";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
// The canvas editor has tests of its own (and talks to the cloud); here it only shows its draft.
vi.mock("../canvas/canvas-editor", () => ({
  CanvasEditor: ({ draft }: { draft: { title: string } }) => <input aria-label="标题" value={draft.title} readOnly />,
}));

const service = useFakeService();

const FIXTURE = {
  drafts: [
    { id: 1, title: "早八通勤穿搭", content: "正文一", metadata: { topic: { reason: "通勤", source: "selection-topic:3" } }, updated_at: "2026-03-01T00:00:00.000Z" },
    { id: 2, title: "周末露营清单", content: "正文二", updated_at: "2026-03-02T00:00:00.000Z" },
  ],
};

const initialStore = useWorkspaceLayoutStore.getState();
let dialogs: AnsweringDialogs;

beforeEach(async () => {
  await service.control.reset(FIXTURE);
  useWorkspaceLayoutStore.setState(initialStore, true);
  dialogs = attachAnsweringDialogs();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  dialogs.detach();
  forgetAllForms();
  vi.restoreAllMocks();
});

const store = () => useWorkspaceLayoutStore.getState();
const show = (isActive = true) => {
  const view = render(<DraftsPanel isActive={isActive} onClose={() => {}} />);
  return { ...view, rerender: (active: boolean) => view.rerender(<DraftsPanel isActive={active} onClose={() => {}} />) };
};
const listed = () => screen.findByRole("list", { name: "草稿列表" });
const openDraft = async (title: string) => fireEvent.click(within(await listed()).getByRole("button", { name: title }));
const titleBox = () => screen.findByRole<HTMLInputElement>("textbox", { name: "标题" });
const requests = (method: string, path: string) => service.control.requests({ method, path });
const toastTexts = () => screen.queryAllByRole("status").map((toast) => toast.textContent);

describe("loading and opening", () => {
  it("a failed load shows the service's words in the panel's own toasts", async () => {
    service.control.addFault({ route: "GET /v1/drafts", envelope: { success: false, message: "服务说不行" } });
    show();
    await waitFor(() => expect(toastTexts()).toEqual(["服务说不行"]));
    expect(document.querySelector('[data-position="bottom-center"]')?.className).toContain("absolute");
  });

  it("a pending draft opens after the load and is cleared; one not in the list opens nothing", async () => {
    store().setPendingDraftId("2");
    show();
    expect((await titleBox()).value).toBe("周末露营清单");
    expect(store().pendingDraftId).toBeNull();
    cleanup();

    store().setPendingDraftId("99");
    show();
    await listed();
    expect(store().pendingDraftId).toBeNull();
    expect(screen.queryByRole("textbox", { name: "标题" })).toBeNull();
  });

  it("a pending draft not in the list is used up: the last draft still reopens, and a later list holding it opens nothing", async () => {
    store().setCurrentDraftBrief({ draftId: "1", draftTitle: "早八通勤穿搭" });
    store().setPendingDraftId("3");
    show();
    await listed();
    expect(store().pendingDraftId).toBeNull();
    expect(screen.queryByRole("textbox", { name: "标题" })).toBeNull();
    act(() => store().bumpNotebookReload());
    expect((await titleBox()).value).toBe("早八通勤穿搭");

    await service.control.reset({ drafts: [...FIXTURE.drafts, { id: 3, title: "后来才有的草稿", content: "正文三", updated_at: "2026-03-03T00:00:00.000Z" }] });
    fireEvent.click(screen.getByRole("button", { name: "草稿列表" }));
    await within(await listed()).findByRole("button", { name: "后来才有的草稿" });
    expect(screen.queryByRole("textbox", { name: "标题" })).toBeNull();
  });

  it("reopens the last draft once per mount", async () => {
    store().setCurrentDraftBrief({ draftId: "1", draftTitle: "早八通勤穿搭" });
    show();
    expect((await titleBox()).value).toBe("早八通勤穿搭");
    fireEvent.click(screen.getByRole("button", { name: "草稿列表" }));
    await listed();
    // The list reloads on the way back; the brief is cleared, and nothing reopens by itself.
    act(() => store().setCurrentDraftBrief({ draftId: "1", draftTitle: "" }));
    act(() => store().bumpNotebookReload());
    await waitFor(async () => expect((await requests("GET", "/v1/drafts")).filter((r) => r.path === "/v1/drafts")).toHaveLength(3));
    expect(screen.queryByRole("textbox", { name: "标题" })).toBeNull();
  });

  it("reloads on every change of the signal while active, not for the value it mounted with", async () => {
    store().bumpNotebookReload();
    const view = show(false);
    const loads = async () => (await requests("GET", "/v1/drafts")).filter((r) => r.path === "/v1/drafts").length;
    act(() => store().bumpNotebookReload());
    expect(await loads()).toBe(0);
    view.rerender(true);
    await waitFor(async () => expect(await loads()).toBe(1));
    act(() => store().bumpNotebookReload());
    await waitFor(async () => expect(await loads()).toBe(2));
    act(() => store().setActiveTab("image-gallery"));
    expect(await loads()).toBe(2);
  });

  it("去选题中心 in the panel layout keeps panel and opens the selection center", async () => {
    await service.control.reset({});
    store().setLayoutMode("panel");
    store().setActiveTab("xhs-drafts");
    show();
    fireEvent.click(await screen.findByRole("button", { name: "去选题中心" }));
    expect([store().layoutMode, store().activeTabId, store().isOpen]).toEqual(["panel", "selection-center", true]);
  });

  // The canvas has no start screen: the immersive launcher stands in for the list, also when empty.
  it("in the canvas layout the launcher opens a listed draft, and a blank start as an unsaved draft", async () => {
    store().setLayoutMode("canvas");
    show();
    const launcher = await screen.findByTestId("immersive-launcher");
    expect(screen.queryByRole("list", { name: "草稿列表" })).toBeNull();
    fireEvent.click(await within(launcher).findByText("周末露营清单"));
    expect((await titleBox()).value).toBe("周末露营清单");
    expect(store().currentDraftBrief).toMatchObject({ draftId: "2", draftTitle: "周末露营清单" });
    cleanup();

    // Without a draft to reopen.
    store().setCurrentDraftBrief(null);
    show();
    fireEvent.click(await within(await screen.findByTestId("immersive-launcher")).findByText("直接打开空白笔记"));
    expect((await titleBox()).value).toBe("");
    expect(store().currentDraftBrief?.draftId).toMatch(/^new-\d+$/);
  });
});

describe("the list's actions ask first", () => {
  it.each([
    ["发布", "确认发布", "确认把「周末露营清单」发布到小红书？\n发布后立即出现在你的主页, 无法撤回.", "POST", "/v1/drafts/2/publish"],
    ["删除", "删除草稿", "确认删除「周末露营清单」？\n关联的 AI 笔记备忘和参考会一并删除, 不可恢复.", "DELETE", "/v1/drafts/2"],
  ])("%s: asks, does nothing when declined, acts when confirmed", async (item, title, message, method, path) => {
    show();
    const card = within(await listed()).getAllByRole("listitem")[0]!;
    dialogs.answer = false;
    fireEvent.click(within(card).getByRole("button", { name: "更多操作" }));
    fireEvent.click(within(card).getByRole("button", { name: item }));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]!).toMatchObject({ title, message, variant: "danger" });
    expect(await requests(method, path)).toHaveLength(0);

    dialogs.answer = true;
    fireEvent.click(within(card).getByRole("button", { name: "更多操作" }));
    fireEvent.click(within(card).getByRole("button", { name: item }));
    await waitFor(async () => expect(await requests(method, path)).toHaveLength(1));
  });
});

describe("applyMetadataPatch", () => {
  it("without an open draft warns and writes nothing", async () => {
    show();
    await listed();
    await act(() => applyMetadataPatch({ currentAgentId: "writer" }));
    expect(console.warn).toHaveBeenCalledWith("[applyMetadataPatch] no selected draft, skipping patch");
    expect(await requests("PUT", "/v1/drafts")).toHaveLength(0);
  });

  it("is registered only while the plugin is mounted", async () => {
    const view = show();
    await listed();
    expect(store().draftMetadataPatchHandler).not.toBeNull();
    view.unmount();
    expect(store().draftMetadataPatchHandler).toBeNull();
  });

  it("writes into the open draft, publishes the brief at once and keeps the user's typing", async () => {
    show();
    await openDraft("早八通勤穿搭");
    fireEvent.change(await titleBox(), { target: { value: "我正在改标题" } });
    const written = act(() => applyMetadataPatch({ currentAgentId: "writer" }));
    expect(store().currentDraftBrief).toMatchObject({ draftId: "1", currentAgentId: "writer", topicReason: "通勤" });
    await written;
    const [put] = await requests("PUT", "/v1/drafts/1");
    expect(put!.body).toEqual({ metadata: { topic: { reason: "通勤", source: "selection-topic:3" }, currentAgentId: "writer" } });
    expect((await titleBox()).value).toBe("我正在改标题");
    expect(screen.getByText("未保存")).toBeTruthy();
  });

  it("racing the first save of a new draft creates it once", async () => {
    await service.control.reset({});
    show();
    fireEvent.click(await screen.findByRole("button", { name: "直接写空白笔记" }));
    fireEvent.change(await titleBox(), { target: { value: "新笔记" } });
    service.control.addFault({ route: "POST /v1/drafts", headerDelayMs: 150, times: 1 });
    fireEvent.click(screen.getByRole("button", { name: "保存草稿" }));
    await act(() => applyMetadataPatch({ currentAgentId: "writer" }));
    await waitFor(async () => expect(await requests("PUT", "/v1/drafts")).toHaveLength(1));
    expect(await requests("POST", "/v1/drafts")).toHaveLength(1);
    const state = service.control.state() as { drafts: Record<string, { title: string; metadata: unknown }> };
    expect(Object.values(state.drafts).map(({ title, metadata }) => ({ title, metadata }))).toEqual([{ title: "新笔记", metadata: { currentAgentId: "writer" } }]);
    await waitFor(() => expect(store().currentDraftBrief).toMatchObject({ draftTitle: "新笔记", currentAgentId: "writer" }));
  });

  it("creates an unsaved draft, which then heads the list in its place", async () => {
    show();
    await listed();
    fireEvent.click(screen.getByRole("button", { name: "写新笔记" }));
    await titleBox();
    await act(() => applyMetadataPatch({ currentAgentId: "writer" }));
    expect(await requests("POST", "/v1/drafts")).toHaveLength(1);
    await waitFor(() => expect(store().currentDraftBrief).toMatchObject({ draftId: "3", currentAgentId: "writer" }));
    fireEvent.click(screen.getByRole("button", { name: "草稿列表" }));
    await waitFor(async () => expect(within(await listed()).getAllByRole("listitem")).toHaveLength(3));
    expect(within(await listed()).getAllByRole("listitem")[0]!.textContent).toContain("无标题");
  });

  it("drops its answer when the user opened another draft meanwhile", async () => {
    show();
    await openDraft("早八通勤穿搭");
    await titleBox();
    service.control.addFault({ route: "PUT /v1/drafts/1", headerDelayMs: 150, times: 1 });
    const written = applyMetadataPatch({ currentAgentId: "writer" });
    fireEvent.click(screen.getByRole("button", { name: "草稿列表" }));
    await openDraft("周末露营清单");
    await act(() => written);
    expect(store().currentDraftBrief).toMatchObject({ draftId: "2" });
    expect(store().currentDraftBrief?.currentAgentId).toBeUndefined();
    expect((await titleBox()).value).toBe("周末露营清单");
  });
});

describe("unsaved changes", () => {
  const leaveQuestion = {
    title: "放弃未保存的修改",
    message: "「改过的标题」还有未保存的修改, 离开后这些修改会丢失. 是否继续?",
  };

  it.each([["草稿列表"], ["写新笔记"]])("%s asks before dropping them", async (button) => {
    show();
    await openDraft("早八通勤穿搭");
    fireEvent.change(await titleBox(), { target: { value: "改过的标题" } });
    dialogs.answer = false;
    fireEvent.click(screen.getByRole("button", { name: button }));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]!).toMatchObject(leaveQuestion);
    expect((await titleBox()).value).toBe("改过的标题");

    dialogs.answer = true;
    fireEvent.click(screen.getByRole("button", { name: button }));
    await waitFor(() => expect(dialogs.questions).toHaveLength(2));
    await waitFor(() => expect(screen.queryByDisplayValue("改过的标题")).toBeNull());
  });

  it("a clean form leaves without asking", async () => {
    show();
    await openDraft("早八通勤穿搭");
    await titleBox();
    fireEvent.click(screen.getByRole("button", { name: "草稿列表" }));
    await listed();
    expect(dialogs.questions).toEqual([]);
  });

  it("a panel closed mid-edit gives the form back, marked unsaved, when the draft opens again", async () => {
    const view = show();
    await openDraft("早八通勤穿搭");
    fireEvent.change(await titleBox(), { target: { value: "没保存的标题" } });
    view.unmount();
    // Meanwhile an agent wrote its thread into the draft.
    await service.control.reset({ drafts: [{ ...FIXTURE.drafts[0], metadata: { ...FIXTURE.drafts[0]!.metadata, currentAgentId: "writer" }, updated_at: "2026-03-05T00:00:00.000Z" }, FIXTURE.drafts[1]] });

    show();
    expect((await titleBox()).value).toBe("没保存的标题");
    expect(screen.getByText("未保存")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "保存草稿" }));
    await waitFor(async () => expect(await requests("PUT", "/v1/drafts/1")).toHaveLength(1));
    const [put] = await requests("PUT", "/v1/drafts/1");
    expect(put!.body).toMatchObject({ title: "没保存的标题", metadata: { currentAgentId: "writer", topic: { reason: "通勤" } } });
    await waitFor(() => expect(screen.queryByText("未保存")).toBeNull());
  });
});
