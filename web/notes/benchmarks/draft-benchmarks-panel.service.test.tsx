// The benchmarks tab against the data service stand-in: which answer it shows when loads overlap,
// the unsaved draft, asking the agent, removing after the question, and where rows lead.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { parseActionMarker } from "../../domain/message-markers";
import { type AnsweringDialogs, attachAnsweringDialogs } from "../../lib/testing/answering-dialogs";
import { addNotebookReference } from "../../lib/xiaohongshu-api";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { DraftBenchmarksPanel } from "./draft-benchmarks-panel";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const FIXTURE = {
  bloggers: [
    { user_id: "u/1", nickname: "小鹿穿搭", fans: 52000, notes: [] },
    { user_id: "u2", nickname: "Lemon 柠檬", fans: 830, notes: [] },
  ],
  notes: [{ note_id: "n1", title: "夏日通勤 | 上班 --> 下班", description: "正文", like_count: 1520, author_name: "小鹿穿搭", image_list: '["https://sns-img.example/n1.jpg"]' }],
  drafts: [
    {
      id: 7,
      title: "两位博主",
      references: [
        { ref_kind: "blogger", ref_id: "u/1", rationale: "头部" },
        { ref_kind: "blogger", ref_id: "u2" },
      ],
    },
    { id: 8, title: "一篇笔记", references: [{ ref_kind: "note", ref_id: "n1", rationale: "标题套路", added_by: "ai" }] },
    { id: 9, title: "还没对标" },
  ],
};

const initialStore = useWorkspaceLayoutStore.getState();
let dialogs: AnsweringDialogs;

beforeEach(async () => {
  await service.control.reset(FIXTURE);
  useWorkspaceLayoutStore.setState(initialStore, true);
  window.history.replaceState(null, "", "/");
  dialogs = attachAnsweringDialogs();
});

afterEach(() => {
  cleanup();
  dialogs.detach();
});

const store = () => useWorkspaceLayoutStore.getState();
const tab = () => screen.getByRole("region", { name: "对标" });
const group = (name: string) => within(tab()).getByRole("region", { name });
const names = (name: string) =>
  within(group(name))
    .queryAllByRole("listitem")
    .map((row) => row.querySelector(".truncate, .line-clamp-2")?.textContent);
const toastTexts = () => screen.queryAllByRole("status").map((toast) => toast.textContent);
const referenceLoads = async (draft: number) => (await service.control.requests({ method: "GET", path: `/v1/drafts/${draft}/references` })).length;
const later = (ms: number) => act(() => new Promise((resolve) => setTimeout(resolve, ms)));

describe("loads", () => {
  it("shows the newest load's answer: a first load that answers late does not hide a benchmark just added", async () => {
    // The first answer is made at once but arrives 400 ms later.
    service.control.addFault({ route: "GET /v1/drafts/9/references", slowBodyMs: 400, times: 1 });
    render(<DraftBenchmarksPanel draftId="9" />);
    expect(within(tab()).getByText("加载对标库…")).toBeTruthy();
    await waitFor(async () => expect(await referenceLoads(9)).toBe(1));

    fireEvent.click(within(tab()).getByRole("button", { name: "加对标" }));
    fireEvent.click(await screen.findByRole("button", { name: "找不到? 手动粘 ID 加 →" }));
    fireEvent.change(screen.getByRole("textbox", { name: "手动 ID" }), { target: { value: "u9" } });
    fireEvent.click(screen.getByRole("button", { name: "加入对标库" }));
    await waitFor(() => expect(names("对标博主")).toEqual(["u9"]));

    await later(600);
    expect(names("对标博主")).toEqual(["u9"]);
    expect(toastTexts()).toContain("已加入对标 · 博主 u9");
  });

  it("drops the answer for a draft that is no longer open", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/references", slowBodyMs: 300, times: 1 });
    const view = render(<DraftBenchmarksPanel draftId="7" />);
    await waitFor(async () => expect(await referenceLoads(7)).toBe(1));
    view.rerender(<DraftBenchmarksPanel draftId="8" />);
    await waitFor(() => expect(names("对标笔记")).toEqual(["夏日通勤 | 上班 --> 下班"]));
    await later(500);
    expect(names("对标博主")).toEqual([]);
    expect(names("对标笔记")).toEqual(["夏日通勤 | 上班 --> 下班"]);
  });

  it("loads again on the notebook reload signal", async () => {
    render(<DraftBenchmarksPanel draftId="9" />);
    await within(tab()).findByText(/这篇笔记还没对标/);
    await addNotebookReference(9, { ref_kind: "note", ref_id: "n1", added_by: "ai:claude" });
    act(() => store().bumpNotebookReload());
    await waitFor(() => expect(names("对标笔记")).toEqual(["夏日通勤 | 上班 --> 下班"]));
    expect(within(group("对标笔记")).getByText("AI 推荐")).toBeTruthy();
  });

  it("says the service is unavailable when the listing fails", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/references", envelope: { success: false, message: "x" } });
    render(<DraftBenchmarksPanel draftId="7" />);
    expect(await within(tab()).findByText("xiaohongshu-mcp 未连接 · 对标库暂不可用")).toBeTruthy();
  });
});

describe("an unsaved draft", () => {
  it.each([["new-1700000000000"], [null]])("%s asks to be saved before anything is added", async (draftId) => {
    render(<DraftBenchmarksPanel draftId={draftId} />);
    expect(within(tab()).getByText("先保存草稿再加对标")).toBeTruthy();
    expect(within(tab()).getByText("(写一句标题就会自动保存)")).toBeTruthy();
    fireEvent.click(within(tab()).getByRole("button", { name: "加对标" }));
    expect(toastTexts()).toEqual(["先保存草稿再加对标"]);
    expect(screen.queryByRole("region", { name: "加对标" })).toBeNull();
    expect(await service.control.requests({ path: "/v1/drafts" })).toEqual([]);
  });
});

describe("asking the agent", () => {
  it("hands over the counts of two bloggers and no notes", async () => {
    render(<DraftBenchmarksPanel draftId="7" />);
    await waitFor(() => expect(names("对标博主")).toEqual(["小鹿穿搭", "Lemon 柠檬"]));
    const ask = within(tab()).getByRole("button", { name: "让 AI 分析共性" });
    expect(ask.title).toBe("AI 综合分析对标共性, 给具体可借鉴方案 + 写回笔记备忘");
    fireEvent.click(ask);
    const message = store().pendingImmersiveMessage as string;
    expect(parseActionMarker(message)?.params).toEqual({ bloggers: "2", notes: "0" });
    expect(message).toContain("帮我分析这篇笔记沉淀的 2 位对标博主 + 0 篇对标笔记, ");
    expect(toastTexts()).toEqual(["已发给 AI 分析, 看左栏对话流"]);
  });

  it("warns instead when there is nothing to analyse", async () => {
    render(<DraftBenchmarksPanel draftId="9" />);
    await within(tab()).findByText('这篇笔记还没对标 · 上方"加对标"从博主管理 / 爆款库选, 或粘 ID');
    const ask = within(tab()).getByRole("button", { name: "让 AI 分析共性" });
    expect(ask.title).toBe("还没对标, 先加几条");
    fireEvent.click(ask);
    expect(store().pendingImmersiveMessage).toBeNull();
    expect(toastTexts()).toEqual(["还没有对标, 先加几条再让 AI 分析"]);
  });

  it("hands over one note from its detail, and the detail closes", async () => {
    render(<DraftBenchmarksPanel draftId="8" />);
    fireEvent.click(await within(tab()).findByRole("button", { name: /^夏日通勤/ }));
    const modal = await screen.findByRole("dialog", { name: "夏日通勤 | 上班 --> 下班" });
    const analyse = within(modal).getByRole("button", { name: "让 AI 分析这一篇" });
    expect(analyse.title).toBe("把这条笔记的套路解给 AI 听 · 写回笔记备忘");
    fireEvent.click(analyse);
    const message = store().pendingImmersiveMessage as string;
    expect(parseActionMarker(message)?.params).toEqual({ noteId: "n1", title: "夏日通勤 | 上班 --> 下班" });
    expect(message.endsWith("\n\n> 参考: note_id n1")).toBe(true);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(toastTexts()).toEqual(["已发给 AI 分析, 看左栏对话流"]);
  });
});

describe("rows", () => {
  it("removes a blogger only once the question is confirmed", async () => {
    render(<DraftBenchmarksPanel draftId="7" />);
    const remove = await within(tab()).findByRole("button", { name: "移除 小鹿穿搭" });
    dialogs.answer = false;
    fireEvent.click(remove);
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]).toMatchObject({
      title: "移除对标博主",
      message: "从对标库移除「小鹿穿搭」？\n仅取消本笔记的引用关系, 博主原始数据不受影响.",
      confirmText: "移除",
      variant: "danger",
    });
    expect(await service.control.requests({ method: "DELETE" })).toEqual([]);

    dialogs.answer = true;
    fireEvent.click(remove);
    await waitFor(() => expect(names("对标博主")).toEqual(["Lemon 柠檬"]));
    expect(toastTexts()).toEqual(["已移除"]);
  });

  it("asks about a note in its own words", async () => {
    dialogs.answer = false;
    render(<DraftBenchmarksPanel draftId="8" />);
    fireEvent.click(await within(tab()).findByRole("button", { name: "移除 夏日通勤 | 上班 --> 下班" }));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]).toMatchObject({ title: "移除对标笔记", message: "从对标库移除「夏日通勤 | 上班 --> 下班」？\n仅取消本笔记的引用关系, 笔记原始数据不受影响." });
  });

  it("a blogger leads to its page, the id kept to one path segment", async () => {
    render(<DraftBenchmarksPanel draftId="7" />);
    fireEvent.click(await within(tab()).findByRole("button", { name: /^小鹿穿搭/ }));
    expect(window.location.pathname).toBe("/dashboard/bloggers/u%2F1");
  });
});
