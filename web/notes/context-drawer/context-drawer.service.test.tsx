// The drawer against the data service and cloud stand-ins: only the newest answer for the open
// draft shows, its polling hold is its own, the unsaved draft, memos as text-only Markdown with
// their status toggle, references that lead where they should, and the running tasks.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { setNavigator } from "../../lib/navigation";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { ConfirmDeleteButton } from "./confirm-delete-button";
import { ContextDrawer } from "./context-drawer";

const opened = vi.hoisted(() => ({ urls: [] as string[] }));
// Inside the shell: the data service at the stand-in's address, the cloud through a shell fetch
// that is the plain one, and an opener that only notes the address.
vi.mock("../../lib/shell", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../lib/shell")>()),
  isDesktopShell: () => true,
  loadShellFetch: async () => (input: RequestInfo | URL, init?: RequestInit) => fetch(input, init),
  openUrl: async (url: string) => void opened.urls.push(url),
}));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService();
const initialTasks = useImageGenerationStore.getState();
const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState(initialTasks, true) });

const FIXTURE = {
  bloggers: [{ user_id: "u/1 x", nickname: "小鹿穿搭", fans: 52000, interactions: 1520, notes: [] }],
  notes: [{ note_id: "n1", xsec_token: "tok&1", title: "夏日通勤", cover_url: "https://sns-img.example/n1.jpg", like_count: 999, collect_count: 12345, comment_count: 3, author_name: "小鹿" }],
  drafts: [
    {
      id: 7,
      title: "七",
      notes: [
        { type: "preference", body: "语气<b>轻松</b>\\n第二行", key: "tone" },
        { type: "todo", body: "补封面", status: "resolved" },
      ],
      references: [
        { ref_kind: "blogger", ref_id: "u/1 x", rationale: "metadata 同步" },
        { ref_kind: "note", ref_id: "n1", rationale: "标题套路" },
      ],
    },
    { id: 8, title: "八", notes: [{ type: "decision", body: "八的决定" }] },
  ],
};

const initialLayout = useWorkspaceLayoutStore.getState();
const navigated: string[] = [];

beforeEach(async () => {
  await service.control.reset(FIXTURE);
  useWorkspaceLayoutStore.setState(initialLayout, true);
  navigated.length = 0;
  opened.urls.length = 0;
  setNavigator((path) => navigated.push(path));
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  const timer = useImageGenerationStore.getState().pollingTimerId;
  if (timer !== null) clearInterval(timer);
  setNavigator(null);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const memoTexts = () => screen.queryAllByTestId("memo").map((memo) => memo.querySelector(".markdown-text")?.textContent?.trim());
const later = (ms: number) => act(() => new Promise((resolve) => setTimeout(resolve, ms)));

describe("loading", () => {
  it("shows an unsaved draft's notice, asks nothing and counts nothing", async () => {
    const counts = vi.fn();
    render(<ContextDrawer draftId="new-1700000000000" draftImages={[]} mode="notes" onCountsChange={counts} />);
    expect(screen.getByText("先保存草稿")).toBeTruthy();
    expect(screen.getByText("这篇笔记还没保存到草稿箱。保存后, AI 协作过程中沉淀的偏好 / 决策 / 引用就会出现在这里。")).toBeTruthy();
    expect(counts).toHaveBeenCalledWith({ notes: 0, refs: 0 });
    await later(50);
    expect(await service.control.requests({ path: "/v1/drafts" })).toHaveLength(0);
  });

  it("drops the late answer of the draft left, and reports the open draft's counts", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/notes", slowBodyMs: 300, times: 1 });
    const counts = vi.fn();
    const { rerender } = render(<ContextDrawer draftId="7" draftImages={[]} mode="notes" onCountsChange={counts} />);
    rerender(<ContextDrawer draftId="8" draftImages={[]} mode="notes" onCountsChange={counts} />);
    await waitFor(() => expect(memoTexts()).toEqual(["八的决定"]));
    await later(500);
    expect(memoTexts()).toEqual(["八的决定"]);
    expect(counts.mock.calls).toEqual([[{ notes: 1, refs: 0 }]]);
    expect(screen.getByText("备忘 1")).toBeTruthy();
  });

  it("shows the newest load when an older one answers after it", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/notes", slowBodyMs: 300, times: 1 });
    render(<ContextDrawer draftId="7" draftImages={[]} mode="notes" />);
    await waitFor(async () => expect(await service.control.requests({ path: "/v1/drafts/7/notes" })).toHaveLength(1));
    await service.control.reset({ drafts: [{ id: 7, notes: [{ type: "context", body: "新的" }] }] });
    fireEvent.click(screen.getByRole("button", { name: "刷新" }));
    await waitFor(() => expect(memoTexts()).toEqual(["新的"]));
    await later(500);
    expect(memoTexts()).toEqual(["新的"]);
  });

  it("gives back only its own polling hold when it goes away", async () => {
    useImageGenerationStore.getState().startPolling(); // the studio's
    const { unmount } = render(<ContextDrawer draftId="7" draftImages={[]} mode="references" />);
    expect(useImageGenerationStore.getState().pollingHolds).toBe(2);
    unmount();
    expect(useImageGenerationStore.getState()).toMatchObject({ pollingHolds: 1, isPolling: true });
    await waitFor(() => expect(cloud().requests.some((request) => request.path === "/agent/imageTask/list" && request.query.draftId === "7")).toBe(true));
  });
});

describe("notes mode", () => {
  it("groups the memos and shows their bodies as text, markup and all, with escaped breaks as breaks", async () => {
    render(<ContextDrawer draftId="7" draftImages={[]} mode="notes" />);
    await waitFor(() => expect(screen.getAllByTestId("memo")).toHaveLength(2));
    expect(screen.getAllByRole("region").map((region) => region.getAttribute("aria-label"))).toEqual(["AI 笔记", "笔记偏好", "待跟进"]);
    const first = screen.getAllByTestId("memo")[0]!;
    expect(first.querySelector("b")).toBeNull();
    expect(first.querySelector(".markdown-text")?.textContent).toContain("第二行");
    expect(first.querySelector(".markdown-text")?.textContent).not.toContain("\\n");
    expect(within(first).getByText("kv")).toBeTruthy();
  });

  it("cycles a todo's status and offers no toggle for a preference", async () => {
    render(<ContextDrawer draftId="7" draftImages={[]} mode="notes" />);
    await waitFor(() => expect(screen.getAllByTestId("memo")).toHaveLength(2));
    const [preference, todo] = screen.getAllByTestId("memo");
    expect(within(preference!).queryByRole("button", { name: /^状态/ })).toBeNull();
    fireEvent.click(within(todo!).getByRole("button", { name: "状态 已完成, 切换为已否决" }));
    await waitFor(async () => expect((await service.control.requests({ method: "PATCH" })).map((request) => request.body)).toEqual([{ status: "discarded" }]));
    await waitFor(() => expect(within(screen.getAllByTestId("memo")[1]!).getByRole("button", { name: "状态 已否决, 切换为进行中" })).toBeTruthy());
  });

  it("writes a hand-written memo, trimmed and by the user, and lists it", async () => {
    render(<ContextDrawer draftId="8" draftImages={[]} mode="notes" />);
    fireEvent.click(await screen.findByRole("button", { name: "手动加一条 (兜底)" }));
    fireEvent.change(screen.getByRole("combobox", { name: "备忘类型" }), { target: { value: "observation" } });
    fireEvent.change(screen.getByRole("textbox", { name: "正文" }), { target: { value: "  封面要亮  " } });
    fireEvent.click(screen.getByRole("button", { name: "保存" }));
    await waitFor(() => expect(memoTexts()).toEqual(["八的决定", "封面要亮"]));
    expect((await service.control.requests({ method: "POST", path: "/v1/drafts/8/notes" })).map((request) => request.body)).toEqual([
      { type: "observation", body: "封面要亮", author: "user" },
    ]);
  });
});

describe("references mode", () => {
  it("shows topic and image references as cards: a topic opens its details, an image points elsewhere", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/references", status: 200, envelope: {
      success: true,
      data: {
        references: [
          { id: 1, ref_kind: "selection-topic", ref_id: "42", label: "选题甲", rationale: "", added_by: "ai", draft_image_index: null },
          { id: 2, ref_kind: "image-task", ref_id: "task-abcdef123456", label: "", rationale: "", added_by: "ai", draft_image_index: null },
        ],
        enriched: { "selection-topic:42": { name: "选题甲", subtitle: "通勤角度", status: "draft" } },
      },
    } });
    render(<ContextDrawer draftId="7" draftImages={[]} mode="references" />);
    const cards = await screen.findAllByTestId("reference-card");
    expect(cards.map((card) => card.textContent)).toEqual([expect.stringContaining("通勤角度"), expect.stringContaining("task-abc")]);
    fireEvent.click(cards[1]!);
    expect(await screen.findByText("图片类引用请在配图依据 / 已完成生图区查看")).toBeTruthy();
    fireEvent.click(cards[0]!);
    const modal = await screen.findByRole("dialog");
    expect(within(modal).getByText("副标 / 角度")).toBeTruthy();
    expect(within(modal).queryByRole("button", { name: "在小红书打开" })).toBeNull();
  });

  it("opens a blogger's page by its encoded id, and a note's platform page through the shell's opener", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/references", status: 200, envelope: {
      success: true,
      data: {
        references: [
          { id: 1, ref_kind: "blogger", ref_id: "u/1 x", label: "小鹿", rationale: "", added_by: "ai", draft_image_index: 0 },
          { id: 2, ref_kind: "note", ref_id: "n/1", label: "", rationale: "配色参考", added_by: "ai", draft_image_index: 0 },
        ],
        enriched: { "note:n/1": { name: "夏日通勤", authorName: "小鹿", xsecToken: "tok&1", likes: 999, collects: 12345, comments: 3 } },
      },
    } });
    render(<ContextDrawer draftId="7" draftImages={["http://svc/v1/drafts/images/a.png"]} mode="references" />);
    const basis = await screen.findByTestId("image-basis");
    expect(await within(basis).findByText("配色参考")).toBeTruthy();
    fireEvent.click(within(basis).getByRole("button", { name: "小鹿" }));
    expect(navigated).toEqual(["/dashboard/bloggers/u%2F1%20x"]);
    fireEvent.click(within(basis).getByRole("button", { name: "夏日通勤" }));
    const modal = await screen.findByRole("dialog");
    expect(["作者", "点赞", "收藏", "评论"].map((label) => within(modal).getByText(label).nextSibling?.textContent)).toEqual(["小鹿", "999", "1.2w", "3"]);
    fireEvent.click(within(modal).getByRole("button", { name: "在小红书打开" }));
    await waitFor(() => expect(opened.urls).toEqual(["https://www.xiaohongshu.com/explore/n%2F1?xsec_token=tok%261"]));
  });

  it("shows what little it knows of an unenriched reference", async () => {
    service.control.addFault({ route: "GET /v1/drafts/7/references", status: 200, envelope: {
      success: true,
      data: {
        references: [{ id: 1, ref_kind: "track-report", ref_id: "3", label: "", rationale: "metadata 同步", added_by: "ai", draft_image_index: null }],
        enriched: {},
      },
    } });
    render(<ContextDrawer draftId="7" draftImages={[]} mode="references" />);
    const card = await screen.findByTestId("reference-card");
    expect(within(card).getByTitle("未 enrich, 显示的是 ref_id 截短").textContent).toBe("id");
    expect(card.textContent).not.toContain("metadata 同步");
    fireEvent.click(card);
    const modal = await screen.findByRole("dialog");
    expect(within(modal).getByText("暂无更多详情")).toBeTruthy();
    expect(within(modal).getByText("ID: 3")).toBeTruthy();
  });

  it("shows the benchmark pool, the running tasks and the count of the rest", async () => {
    const running = cloud().seedImageTasks(
      Array.from({ length: 6 }, (_, i) => ({ status: "processing", prompt: `第${i}张`, draftId: 7, createTime: `2025-01-01 00:00:0${i}` })),
    );
    render(<ContextDrawer draftId="7" draftImages={[]} mode="references" onAppendDraftImage={async () => {}} />);
    await waitFor(() => expect(screen.getAllByTestId("generating-task")).toHaveLength(3));
    expect(screen.getAllByTestId("generating-task").map((row) => row.textContent)).toEqual([
      expect.stringContaining(`#${running[5]!.taskId.slice(-6)}`),
      expect.stringContaining("第4张"),
      expect.stringContaining("第3张"),
    ]);
    expect(screen.getByText("还有 3 条进行中…")).toBeTruthy();
    const pool = screen.getByRole("region", { name: "对标素材池" });
    expect(within(pool).getByText("@小鹿")).toBeTruthy();
    expect(within(pool).getByRole("button", { name: "加为配图" })).toBeTruthy();
  });
});

describe("the delete that asks", () => {
  it("confirms only on a second click within 3 s", () => {
    vi.useFakeTimers();
    const confirm = vi.fn();
    render(<ConfirmDeleteButton onConfirm={confirm} />);
    fireEvent.click(screen.getByRole("button", { name: "删除" }));
    expect(screen.getByText("确认?")).toBeTruthy();
    act(() => vi.advanceTimersByTime(3000));
    fireEvent.click(screen.getByRole("button", { name: "删除" }));
    fireEvent.click(screen.getByRole("button", { name: "确认删除" }));
    expect(confirm).toHaveBeenCalledTimes(1);
  });

  it("leaves no timer behind when it goes away while asking", () => {
    vi.useFakeTimers();
    const { unmount } = render(<ConfirmDeleteButton onConfirm={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "删除" }));
    expect(vi.getTimerCount()).toBe(1);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
