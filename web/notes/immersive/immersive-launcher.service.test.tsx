// The immersive launcher against the data service stand-in: the topic ranking and its pager, the
// deletes, the drafts and their cards, and a draft made from a topic.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachAnsweringDialogs, type AnsweringDialogs } from "../../lib/testing/answering-dialogs";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import type { EditorDraft } from "../editor-draft";
import { topicFromSelectionRecord } from "../topics/stored-topics";
import type { TopicItem } from "../topics/topic-item";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { ImmersiveLauncher, type ImmersiveLauncherProps } from "./immersive-launcher";
import { createDraftFromTopic } from "./launcher-draft";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

const topic = (id: number, priority: string | null, day: number, extra: object = {}) => ({
  id,
  title: `选题 ${id}`,
  status: "draft",
  created_at: `2026-03-${String(day).padStart(2, "0")}T00:00:00Z`,
  ...(priority && { know: { priority } }),
  ...extra,
});

// Ranked: S (newer first) 3, 1; A 2; B 4; the rest newer first 11, 10, ..., 5.
const TOPICS = [
  topic(1, "S", 1, { subtitle: "通勤白领", what: { keywords: ["通勤", "早八", "平价", "显瘦", "小个子", "梨形"] }, draft_ids: [1, 2] }),
  topic(2, "A", 9),
  topic(3, "S", 5),
  topic(4, "B", 20),
  ...Array.from({ length: 7 }, (_, i) => topic(5 + i, null, 10 + i)),
];

let dialogs: AnsweringDialogs;
const initialLayout = useWorkspaceLayoutStore.getState();

beforeEach(async () => {
  await service.control.reset({
    selection_topics: TOPICS,
    drafts: [
      { id: 1, title: "a", updated_at: new Date(Date.now() - 2 * 3_600_000).toISOString() },
      { id: 2, title: "b", updated_at: new Date(Date.now() - 5 * 3_600_000).toISOString() },
    ],
    published_notes: [{ id: 1, topic_id: 1, note_id: "n1", title: "已发" }],
  });
  useWorkspaceLayoutStore.setState(initialLayout, true);
  dialogs = attachAnsweringDialogs();
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  dialogs.detach();
  vi.restoreAllMocks();
});

const NOW = Date.now();
const draft = (id: number, fields: Partial<EditorDraft> = {}): EditorDraft => ({
  id: String(id),
  title: `草稿 ${id}`,
  content: "",
  images: [],
  tags: [],
  status: "draft",
  metadata: {},
  createdAt: NOW - id * 3_600_000 * 30,
  updatedAt: NOW - id * 3_600_000 * 30,
  ...fields,
});

function show(props: Partial<ImmersiveLauncherProps> = {}) {
  const handlers = { onSelectDraft: vi.fn(), onCreateDraftFromTopic: vi.fn(async () => {}), onStartBlank: vi.fn(), onDeleteDraft: vi.fn(async () => {}) };
  render(<ImmersiveLauncher drafts={[]} {...handlers} {...props} />);
  return handlers;
}

const ranking = () => screen.getByRole("region", { name: "选题排行榜" });
const shownTopics = () => [...ranking().querySelectorAll("[data-topic]")].map((row) => row.getAttribute("data-topic"));
const pageText = () => ranking().querySelector('[data-slot="page"]')?.textContent;

describe("the topic ranking", () => {
  it("ranks by priority, then newer, five to a page", async () => {
    show();
    await waitFor(() => expect(shownTopics()).toEqual(["st-3", "st-1", "st-2", "st-4", "st-11"]));
    expect(pageText()).toBe("1 / 3");
    const first = within(ranking()).getByText("选题 1").closest("li")!;
    expect(first.textContent).toContain("通勤白领");
    expect(first.textContent).toContain("#通勤#早八#平价#显瘦+2");
    expect(first.textContent).toContain("草稿 2 · 已发 1 · 2 小时前");
    fireEvent.click(screen.getByRole("button", { name: "下一页" }));
    expect(shownTopics()).toEqual(["st-10", "st-9", "st-8", "st-7", "st-6"]);
    expect(ranking().querySelector("[data-topic] span")?.textContent).toBe("6");
  });

  it("deleting the last topic of the last page falls back to the page before: 2 / 2", async () => {
    show();
    await waitFor(() => expect(pageText()).toBe("1 / 3"));
    fireEvent.click(screen.getByRole("button", { name: "下一页" }));
    fireEvent.click(screen.getByRole("button", { name: "下一页" }));
    expect(shownTopics()).toEqual(["st-5"]);
    fireEvent.click(screen.getByRole("button", { name: "删除选题选题 5" }));
    await waitFor(() => expect(pageText()).toBe("2 / 2"));
    expect(shownTopics()).toEqual(["st-10", "st-9", "st-8", "st-7", "st-6"]);
    expect(dialogs.questions[0]).toMatchObject({
      message: "删除选题「选题 5」? 挂在它上的草稿会自动解绑 (草稿本身不删).",
      title: "删除选题?",
      confirmText: "删除",
      variant: "danger",
    });
    expect(await service.control.requests({ method: "DELETE", path: "/v1/selection-topics/5" })).toHaveLength(1);
  });

  it("a refused delete keeps the topic and alerts the service's message", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    service.control.addFault({ route: "DELETE /v1/selection-topics/3", status: 200, envelope: { success: false, message: "选题被锁定" } });
    show();
    await waitFor(() => expect(shownTopics()[0]).toBe("st-3"));
    fireEvent.click(screen.getByRole("button", { name: "删除选题选题 3" }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("选题被锁定"));
    expect(shownTopics()[0]).toBe("st-3");
  });

  it("picks one topic at a time and reloads on the notebook signal", async () => {
    let finish = () => {};
    const onCreateDraftFromTopic = vi.fn((_topic: TopicItem) => new Promise<void>((resolve) => (finish = resolve)));
    show({ onCreateDraftFromTopic });
    await waitFor(() => expect(shownTopics()[0]).toBe("st-3"));
    fireEvent.click(within(ranking()).getByText("选题 3"));
    fireEvent.click(within(ranking()).getByText("选题 1"));
    expect(onCreateDraftFromTopic).toHaveBeenCalledTimes(1);
    expect(onCreateDraftFromTopic.mock.calls[0]![0]).toMatchObject({ id: "st-3", persistId: 3 });
    await act(async () => finish());

    await service.control.reset({ selection_topics: [topic(99, "S", 1)] });
    act(() => useWorkspaceLayoutStore.getState().bumpNotebookReload());
    await waitFor(() => expect(shownTopics()).toEqual(["st-99"]));
    expect(pageText()).toBeUndefined();
  });

  it("says where topics come from when there are none", async () => {
    await service.control.reset({ selection_topics: [] });
    show();
    expect(await screen.findByText(/还没有沉淀的选题. 退出沉浸式 → 选题中心 → 从历史导入 \/ 新建,/)).toBeTruthy();
  });
});

describe("my drafts", () => {
  const cardOf = (id: string) => document.querySelector(`[data-draft-card="${id}"]`)!;

  it("shows the newest five, five more at a time, and a blank start", async () => {
    const drafts = Array.from({ length: 7 }, (_, i) => draft(i + 1));
    const handlers = show({ drafts: [...drafts].reverse() });
    const shown = () => [...document.querySelectorAll("[data-draft-card]")].map((card) => card.getAttribute("data-draft-card"));
    expect(shown()).toEqual(["1", "2", "3", "4", "5"]);
    fireEvent.click(screen.getByRole("button", { name: "加载更多 (5 / 7)" }));
    expect(shown()).toEqual(["1", "2", "3", "4", "5", "6", "7"]);
    expect(screen.queryByText(/加载更多/)).toBeNull();
    fireEvent.click(within(cardOf("2") as HTMLElement).getByText("草稿 2"));
    expect(handlers.onSelectDraft).toHaveBeenCalledWith(drafts[1]);
    fireEvent.click(screen.getByText("直接打开空白笔记"));
    expect(handlers.onStartBlank).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Partial<EditorDraft>, string[], string[]]>([
    [
      "a fresh draft from a stored topic",
      {
        title: "",
        content: "# 开头\n\n\n![封面](a.png)正文第一段\n\n\n\n## 小结\n收尾",
        tags: ["通勤", "穿搭", "平价", "显瘦"],
        metadata: { topic: { source: "selection-topic:3", reason: "早八穿搭公式 — 通勤白领" } },
        updatedAt: NOW - 5 * 60_000,
      },
      ["最近", "未命名笔记", "开头\n正文第一段\n小结\n收尾", "#通勤#穿搭#平价+1", "选题 · 早八穿搭公式 — 通勤白领", "5 分钟前 · 36 字"],
      [],
    ],
    [
      "an old draft from a keyword analysis",
      { content: "正文", metadata: { topic: { source: "keyword-analysis:7:titleIdeas:0", reason: "不显示" } }, updatedAt: NOW - 3 * 86_400_000 },
      ["草稿 1", "3 天前 · 2 字"],
      ["最近", "不显示"],
    ],
  ])("%s", (_case, fields, shown, hidden) => {
    show({ drafts: [draft(1, fields)] });
    const card = cardOf("1") as HTMLElement;
    const texts = [...card.querySelectorAll("span")].map((span) => span.textContent);
    for (const text of shown) expect(texts.some((shownText) => shownText === text) || card.textContent!.includes(text)).toBe(true);
    for (const text of hidden) expect(card.textContent).not.toContain(text);
  });

  it("asks before deleting a draft", async () => {
    const handlers = show({ drafts: [draft(1, { title: "" })] });
    dialogs.answer = false;
    fireEvent.click(screen.getByRole("button", { name: "删除未命名笔记" }));
    await act(async () => {});
    expect(handlers.onDeleteDraft).not.toHaveBeenCalled();
    dialogs.answer = true;
    fireEvent.click(screen.getByRole("button", { name: "删除未命名笔记" }));
    await waitFor(() => expect(handlers.onDeleteDraft).toHaveBeenCalledWith("1"));
    expect(dialogs.questions[1]).toMatchObject({ message: "「未命名笔记」会被删除. 这个动作不可恢复.", title: "删除草稿?", variant: "danger" });
  });
});

describe("a draft made from a topic", () => {
  const stored = () => topicFromSelectionRecord({ ...topic(3, "S", 5), what: { titleSuggestion: "早八穿搭公式", keywords: ["通勤"] } } as never);

  it("is created without the source summary, bound to its topic and announced", async () => {
    const notify = vi.fn();
    const made = await createDraftFromTopic(stored(), notify);
    expect(made).toMatchObject({ title: "早八穿搭公式", metadata: { topic: { source: "selection-topic:3" }, keywords: ["通勤"] } });
    const [created] = await service.control.requests({ method: "POST", path: "/v1/drafts" });
    const notes = JSON.parse((created!.body as { metadata: { ai_notes: string } }).metadata.ai_notes);
    expect(notes).not.toHaveProperty("source_summary");
    expect(notes.evidence).toMatchObject({ priority: "S" });
    await waitFor(async () => expect(await service.control.requests({ method: "POST", path: "/v1/selection-topics/3/bind-draft" })).toHaveLength(1));
    expect(notify).toHaveBeenCalledWith("已开为草稿 · 选题 / 关键词 / 策略 已同步", "info");
  });

  it.each<[string, Record<string, unknown>, string]>([
    ["a refusal", { status: 200, envelope: { success: false, message: "标题太长" } }, "标题太长"],
    ["a failed request", { status: 500 }, "创建草稿失败：模拟故障 HTTP 500"],
  ])("%s is told", async (_case, fault, message) => {
    service.control.addFault({ route: "POST /v1/drafts", ...fault });
    const notify = vi.fn();
    expect(await createDraftFromTopic(stored(), notify)).toBeNull();
    expect(notify).toHaveBeenCalledWith(message, "error");
  });
});
