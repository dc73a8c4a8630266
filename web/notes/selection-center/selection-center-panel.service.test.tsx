// The selection center as the dock mounts it, against the data service and memory stand-ins:
// loading by direction, figures from collected data, loads that overtake each other, importing,
// the detail tabs, and a topic opened as a draft after the confirmation.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost } from "../../lib/dialogs";
import { setNavigator } from "../../lib/navigation";
import { openUrl } from "../../lib/shell";
import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { SelectionCenterPanel } from "./selection-center-panel";

vi.mock("../../lib/shell", async () => ({ ...(await import("../../lib/xiaohongshu-api/test-support/service-target")), openUrl: vi.fn(async () => {}) }));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();
const memory = useMemoryStandIn();

const sources = (type: string, id: number, label: string) => [{ type, id, label }];
const know = (priority: string, extra: object = {}) => ({ priority, ...extra });

const FIXTURE = {
  selection_directions: [
    { id: 1, title: "通勤穿搭" },
    { id: 2, title: "已归档", status: "archived" },
  ],
  selection_topics: [
    {
      id: 1,
      title: "早八穿搭公式",
      subtitle: "通勤白领",
      status: "draft",
      direction_id: 1,
      created_at: "2026-03-01T00:00:00Z",
      what: { keywords: ["通勤穿搭"] },
      know: know("S", { scores: { total: 38 }, audiencePct: 42 }),
      sources: sources("keyword_analysis", 7, "通勤穿搭"),
      history: [{ at: "2026-03-02T08:05:00", by: "user", action: "调整方向", summary: "改成早八场景" }],
    },
    { id: 2, title: "一衣多穿", status: "in_progress", created_at: "2026-03-02T00:00:00Z", what: { keywords: ["通勤+平价"] }, sources: sources("keyword_analysis", 8, "通勤+平价") },
    {
      id: 3,
      title: "平价替代",
      status: "draft",
      created_at: "2026-03-03T00:00:00Z",
      what: { keywords: ["平价"] },
      know: know("A"),
      sources: sources("track_report", 4, "通勤赛道"),
    },
    { id: 4, title: "旧选题", status: "archived" },
    { id: 5, title: "<img src=x onerror=alert(1)>", status: "ignored" },
  ],
  track_reports: [
    {
      id: 4,
      title: "通勤赛道",
      keywords: "通勤",
      report_data: { recommendation: { primaryTrack: "通勤穿搭", reason: "需求大", entryStrategy: "<b>从清单切入</b>" }, supplyInsight: { overallDensity: "medium" } },
    },
  ],
  keyword_map: [
    { user_id: "u1", keyword: "通勤穿搭" },
    { user_id: "u2", keyword: "通勤穿搭" },
  ],
  notes: [
    { note_id: "n1", title: "通勤一周穿搭", search_keyword: "通勤穿搭", author_id: "u1", like_count: 900, xsec_token: "tok" },
    { note_id: "n2", title: "早八三套", search_keyword: "通勤穿搭", author_id: "u9", like_count: 50 },
  ],
};

const initialLayout = useWorkspaceLayoutStore.getState();
let detachHost: () => void;

beforeEach(async () => {
  await service.control.reset(FIXTURE);
  useWorkspaceLayoutStore.setState(initialLayout, true);
  detachHost = attachDialogHost({ addToast: () => {}, showConfirm: (pending) => pending.resolve(false), showPrompt: (pending) => pending.resolve(null) });
  vi.mocked(openUrl).mockClear();
});

afterEach(() => {
  cleanup();
  detachHost();
  setNavigator(null);
});

const show = () => render(<SelectionCenterPanel isActive onClose={() => {}} />);
const group = (name: string) => screen.findByRole("region", { name });
const rowTitles = (region: HTMLElement) => within(region).getAllByRole("listitem").map((item) => item.querySelector("button")?.getAttribute("aria-label"));
const toastTexts = () => [...document.querySelectorAll('[role="status"][data-type]')].map((toast) => toast.textContent);
const requests = (method: string, path: string) => service.control.requests({ method, path });
const chip = (name: string) => screen.getByRole("button", { name, pressed: false });

describe("the list", () => {
  it("groups the topics, counts their origins and shows their badges and figures", async () => {
    show();
    const waiting = await group("待启动");
    expect(rowTitles(waiting)).toEqual(["早八穿搭公式", "平价替代"]);
    expect(rowTitles(await group("进行中"))).toEqual(["一衣多穿"]);
    expect(rowTitles(await group("已忽略"))).toEqual(["<img src=x onerror=alert(1)>"]);
    expect(screen.queryByText("旧选题")).toBeNull();
    expect(document.querySelector('[data-slot="summary"]')?.textContent).toBe("共 4 个选题 · 来自 2 个关键词分析 + 1 份赛道报告");
    expect(screen.getAllByRole("group", { name: "方向" })[0]!.textContent).toBe("全部通勤穿搭未归类");

    const row = (title: string) => within(waiting).getByRole("button", { name: title });
    const texts = (title: string, slot: string) => [...row(title).querySelectorAll(`[data-slot="${slot}"]`)].map((node) => node.textContent);
    expect(texts("早八穿搭公式", "source-badge")).toEqual(["📝 标题选题"]);
    expect(texts("早八穿搭公式", "origin")).toEqual(["通勤穿搭"]);
    await waitFor(() => expect(texts("早八穿搭公式", "figure")).toEqual(["5维 38/50", "人群 42%", "真博主 2", "爆款 2"]));
    expect(texts("平价替代", "origin")).toEqual(["赛道报告"]);
    const combined = within(await group("进行中")).getByRole("button", { name: "一衣多穿" });
    expect(combined.querySelector('[data-slot="origin"]')?.textContent).toBe("组合分析");
    // Platform text stays text.
    expect(document.querySelector("img")).toBeNull();
  });

  it("asks one row of exact hot notes without images for at most 30 single keywords", async () => {
    const many = Array.from({ length: 35 }, (_, i) => ({ id: 100 + i, title: `选题 ${i}`, what: { keywords: [`词${i}`, "组合+词"] } }));
    await service.control.reset({ selection_topics: many });
    show();
    await group("待启动");
    await waitFor(async () => expect(await requests("GET", "/v1/cached/trending")).toHaveLength(30));
    const asked = (await requests("GET", "/v1/cached/trending")).map((request) => request.query);
    // The first 30 in the order listed, newest topic first.
    const listed = Array.from({ length: 30 }, (_, i) => `词${34 - i}`);
    expect(asked.map((query) => query.keyword).sort()).toEqual(listed.sort());
    expect(new Set(asked.map(({ keyword: _keyword, ...rest }) => JSON.stringify(rest)))).toEqual(
      new Set([JSON.stringify({ page: "1", page_size: "1", exact: "true", include_images: "false" })]),
    );
  });

  it("filters by a direction and by no direction", async () => {
    show();
    await group("待启动");
    fireEvent.click(chip("通勤穿搭"));
    await waitFor(() => expect(screen.queryByText("平价替代")).toBeNull());
    expect(screen.getByRole("button", { name: "早八穿搭公式" })).toBeTruthy();
    fireEvent.click(chip("未归类"));
    await waitFor(() => expect(screen.queryByRole("button", { name: "早八穿搭公式" })).toBeNull());
    const queries = (await requests("GET", "/v1/selection-topics")).map((request) => request.query);
    expect(queries).toEqual([{}, { direction_id: "1" }, { direction_id: "null" }]);
  });

  it("shows only the newest load's answer when an older one arrives later", async () => {
    service.control.addFault({ route: "GET /v1/selection-topics", headerDelayMs: 400, times: 1 });
    show();
    fireEvent.click(await screen.findByRole("button", { name: "通勤穿搭", pressed: false }));
    await screen.findByRole("button", { name: "早八穿搭公式" });
    await act(() => new Promise((resolve) => setTimeout(resolve, 600)));
    expect(screen.queryByRole("button", { name: "平价替代" })).toBeNull();
    expect(document.querySelector('[data-slot="summary"]')?.textContent).toBe("共 1 个选题 · 来自 1 个关键词分析");
  });

  it("fills late hot-note counts into the list shown now, by keyword", async () => {
    service.control.addFault({ route: "GET /v1/cached/trending", headerDelayMs: 400 });
    show();
    await group("待启动");
    fireEvent.click(chip("通勤穿搭"));
    await waitFor(() => expect(screen.queryByRole("button", { name: "平价替代" })).toBeNull());
    const row = screen.getByRole("button", { name: "早八穿搭公式" });
    await waitFor(() => expect(row.textContent).toContain("爆款 2"), { timeout: 20_000 });
    expect(screen.queryByRole("button", { name: "平价替代" })).toBeNull();
  });

  it("says when the topics cannot be loaded", async () => {
    service.control.addFault({ route: "GET /v1/selection-topics", envelope: { code: 1, message: "数据库忙" } });
    show();
    await waitFor(() => expect(toastTexts()).toEqual(["加载选题失败"]));
  });

  it("without topics offers the import and the research pages through the page's navigator", async () => {
    await service.control.reset({});
    const visited: string[] = [];
    setNavigator((path) => visited.push(path));
    show();
    await screen.findByText("还没有选题档案");
    expect(screen.getByText("扫描已有关键词分析 + 赛道报告，批量沉淀")).toBeTruthy();
    for (const name of ["关键词分析", "博主分析", "赛道报告"]) fireEvent.click(screen.getByRole("button", { name }));
    expect(visited).toEqual(["/research/keywords", "/dashboard/bloggers", "/research/report"]);
  });

  it("imports from history, tells how many, and lists them", async () => {
    await service.control.reset({ keyword_analyses: [{ id: 1, parent_keyword: "露营", analysis: { titleIdeas: [{ title: "第一次露营清单" }] } }] });
    show();
    const [button] = await screen.findAllByRole("button", { name: "从历史导入" });
    fireEvent.click(button!);
    expect(screen.getAllByRole("button", { name: "正在导入..." }).length).toBeGreaterThan(0);
    await waitFor(() => expect(toastTexts()).toEqual(["导入完成 · 沉淀 1 条选题"]));
    expect(rowTitles(await group("待启动"))).toEqual(["第一次露营清单"]);
  });
});

describe("the detail", () => {
  const open = async (title: string) => {
    show();
    fireEvent.click(await screen.findByRole("button", { name: title }));
    return screen.findByRole("tablist", { name: "选题详情" });
  };
  const tabNames = (tabs: HTMLElement) => within(tabs).getAllByRole("tab").map((tab) => tab.textContent);

  it("shows the brief, the benchmark notes of the first keyword and opens one through the shell", async () => {
    memory().seed({ bloggers: [{ userId: "u1", nickname: "榜样" }] });
    const tabs = await open("早八穿搭公式");
    expect(tabNames(tabs)).toEqual(["详情", "AI 历史 1", "草稿 0"]);
    expect(document.querySelector('[data-slot="figures"]')?.textContent).toContain("人群 42%");
    expect(screen.getByText("「通勤穿搭」赛道下，对标博主的高赞笔记")).toBeTruthy();
    const notes = await screen.findByRole("list", { name: "灵感参考" });
    expect(within(notes).getAllByRole("button").map((card) => card.textContent)).toEqual([expect.stringContaining("通勤一周穿搭")]);
    fireEvent.click(within(notes).getByRole("button"));
    expect(openUrl).toHaveBeenCalledWith("https://www.xiaohongshu.com/explore/n1?xsec_token=tok");
  });

  it("shows the track report a stored topic names as its full reasoning, as text", async () => {
    await open("平价替代");
    await screen.findByText("AI 完整推演");
    expect(screen.getByText("主赛道")).toBeTruthy();
    expect(screen.getByText("<b>从清单切入</b>")).toBeTruthy();
    expect(screen.getByText("中")).toBeTruthy();
    expect(document.querySelector("b")).toBeNull();
  });

  it("lists the AI history and says when there is none", async () => {
    const tabs = await open("早八穿搭公式");
    fireEvent.click(within(tabs).getByRole("tab", { name: "AI 历史 1" }));
    const history = screen.getByRole("list", { name: "AI 历史" });
    expect(history.textContent).toBe("调整方向用户3/2 08:05改成早八场景");
    fireEvent.click(screen.getByRole("button", { name: "返回" }));
    const next = await open("平价替代");
    expect(within(next).getByRole("tab", { name: "详情" }).getAttribute("aria-selected")).toBe("true");
    fireEvent.click(within(next).getByRole("tab", { name: "AI 历史 0" }));
    expect(screen.getByText("还没有 AI 协作历史")).toBeTruthy();
    expect(screen.getByText("让 AI 深化此选题、调整方向、补充参考爆款时，操作会写入这里。")).toBeTruthy();
  });

  it("lists the drafts and published notes and syncs a note's figures", async () => {
    await service.control.reset({
      ...FIXTURE,
      drafts: [{ id: 9, title: "", content: "三套搭配", status: "draft" }],
      selection_topics: [{ ...FIXTURE.selection_topics[0], draft_ids: [9] }],
      published_notes: [{ id: 1, note_id: "p1", draft_id: 9, title: "已发的笔记", like_count: 100, collect_count: 10 }],
    });
    const tabs = await open("早八穿搭公式");
    fireEvent.click(await within(tabs).findByRole("tab", { name: "草稿 1" }));
    const [draft] = within(screen.getByRole("list", { name: "挂载的草稿" })).getAllByRole("listitem");
    expect([...draft!.querySelectorAll("span")].slice(1, 4).map((part) => part.textContent)).toEqual(["（无标题草稿）", "草稿", "三套搭配"]);
    const published = screen.getByRole("list", { name: "已发布笔记" });
    expect(published.textContent).toContain("已发的笔记100100");
    fireEvent.click(within(published).getByRole("button", { name: "同步数据" }));
    await within(published).findByText("✓ 已同步");
    expect(published.textContent).toContain("已发的笔记102111");
    await waitFor(() => expect(within(published).queryByText("✓ 已同步")).toBeNull(), { timeout: 20_000 });

    service.control.addFault({ route: "POST /v1/published-notes/p1/refresh", envelope: { success: false }, times: 1 });
    fireEvent.click(within(published).getByRole("button", { name: "同步数据" }));
    await within(published).findByText("✗ 同步失败");
    service.control.addFault({ route: "POST /v1/published-notes/p1/refresh", cutSocket: true });
    fireEvent.click(within(published).getByRole("button", { name: "同步数据" }));
    await within(published).findByText("✗ 网络错误", undefined, { timeout: 20_000 });
  });

  it("says when no draft is bound", async () => {
    const tabs = await open("平价替代");
    fireEvent.click(within(tabs).getByRole("tab", { name: "草稿 0" }));
    expect(screen.getByText("还没有挂载草稿")).toBeTruthy();
    expect(screen.getByText('点上方"开草稿"按钮，新草稿会自动挂在这个选题下。')).toBeTruthy();
  });

  it("opens a draft only after the confirmation, and a no leaves the detail open", async () => {
    await open("早八穿搭公式");
    fireEvent.click(screen.getByRole("button", { name: "开草稿" }));
    const dialog = await screen.findByRole("dialog", { name: "运营库提交确认" });
    expect(dialog.querySelector("pre")?.textContent).toBe("标题: 早八穿搭公式\n附带选题来源 · 关键词 1 · 无策略 · AI 4 维上下文");
    // Nothing is being created while the question is open.
    expect(screen.getByRole("button", { name: "开草稿", hidden: true })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "创建中…", hidden: true })).toBeNull();
    fireEvent.click(within(dialog).getByRole("button", { name: "取消" }));
    await screen.findByRole("button", { name: "开草稿" });
    expect(await requests("POST", "/v1/drafts")).toEqual([]);
    expect(screen.getByRole("tablist", { name: "选题详情" })).toBeTruthy();

    await service.control.addFault({ route: "POST /v1/drafts", headerDelayMs: 300, times: 1 });
    fireEvent.click(screen.getByRole("button", { name: "开草稿" }));
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "应用" }));
    expect((await screen.findByRole("button", { name: "创建中…" })).hasAttribute("disabled")).toBe(true);
    await waitFor(() => expect(useWorkspaceLayoutStore.getState().activeTabId).toBe("xhs-drafts"));
    expect(useWorkspaceLayoutStore.getState().pendingDraftId).toBe("1");
    await screen.findByRole("region", { name: "待启动" });
  });
});
