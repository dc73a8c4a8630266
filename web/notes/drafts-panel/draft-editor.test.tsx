import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { type AnsweringDialogs, attachAnsweringDialogs } from "../../lib/testing/answering-dialogs";
import { useTimeZone } from "../../lib/testing/time-zone";
import type { EditorDraft } from "../editor-draft";
import { DraftEditor, type DraftEditorProps } from "./draft-editor";
import { forgetAllForms } from "./form-memory";

useTimeZone("Asia/Shanghai");

const DRAFT: EditorDraft = {
  id: "4",
  title: "早八通勤穿搭",
  content: "三套不出错的搭配",
  images: [],
  tags: ["穿搭"],
  status: "draft",
  metadata: { topic: { reason: "通勤穿搭 — 早八", source: "selection-topic:3" }, rationale: "省时" },
  createdAt: 1,
  updatedAt: 1,
};

let dialogs: AnsweringDialogs;
beforeEach(() => {
  dialogs = attachAnsweringDialogs();
});
afterEach(() => {
  cleanup();
  dialogs.detach();
  forgetAllForms();
  vi.useRealTimers();
});

function show(draft: EditorDraft = DRAFT, overrides: Partial<DraftEditorProps> = {}) {
  const props: DraftEditorProps = {
    draft,
    onSave: vi.fn(async () => null),
    onPublish: vi.fn(async () => undefined),
    onDelete: vi.fn(async () => undefined),
    onUploadImage: vi.fn(async (file: File) => `/img/${file.name}`),
    onListRevisions: vi.fn(async () => []),
    onSaveRevision: vi.fn(async () => true),
    onRollbackRevision: vi.fn(async () => null),
    onBindPublishedNote: vi.fn(async () => ({ success: true })),
    ...overrides,
  };
  const view = render(<DraftEditor {...props} />);
  return { props, rerender: (next: EditorDraft) => view.rerender(<DraftEditor {...props} draft={next} />) };
}

const button = (name: string) => screen.getByRole("button", { name });
const box = (name: string) => screen.getByRole<HTMLInputElement>("textbox", { name });
const type = (name: string, value: string) => fireEvent.change(box(name), { target: { value } });

describe("the questions", () => {
  it.each([
    ["立即发布", { title: "确认发布", message: "确认把「早八通勤穿搭」发布到小红书？\n发布后立即出现在你的主页, 无法撤回.", confirmText: "立即发布", variant: "danger" }, "onPublish"],
    ["删除草稿", { title: "删除草稿", message: "确认删除「早八通勤穿搭」？\n关联的 AI 笔记备忘和参考会一并删除, 不可恢复.", confirmText: "删除", variant: "danger" }, "onDelete"],
  ] as const)("%s asks, and acts only when confirmed", async (name, question, callback) => {
    const { props } = show();
    dialogs.answer = false;
    fireEvent.click(button(name));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]).toMatchObject(question);
    expect(props[callback]).not.toHaveBeenCalled();
    dialogs.answer = true;
    fireEvent.click(button(name));
    await waitFor(() => expect(props[callback]).toHaveBeenCalledTimes(1));
  });

  it.each([
    ["the save answers the stored draft", true, ["onSave", "onPublish"]],
    ["the save fails", false, ["onSave"]],
  ])("立即发布 with unsaved edits saves them first; %s", async (_case, saves, calls) => {
    const order: string[] = [];
    show(DRAFT, {
      onSave: vi.fn(async (form) => (order.push("onSave"), saves ? { ...DRAFT, ...form } : null)),
      onPublish: vi.fn(async () => void order.push("onPublish")),
    });
    type("正文", "改过的正文");
    fireEvent.click(button("立即发布"));
    await waitFor(() => expect(order).toEqual(calls));
    await act(async () => {});
    expect(order).toEqual(calls);
  });

  it("an untitled draft is named 无标题 in the question", async () => {
    show({ ...DRAFT, title: "" });
    fireEvent.click(button("删除草稿"));
    await waitFor(() => expect(dialogs.questions[0]?.message).toBe("确认删除「无标题」？\n关联的 AI 笔记备忘和参考会一并删除, 不可恢复."));
  });

  it("saving an emptied draft asks first; declining saves nothing", async () => {
    const { props } = show({ ...DRAFT, metadata: {} });
    type("标题", "");
    type("正文", "  ");
    fireEvent.click(button("移除话题 穿搭"));
    dialogs.answer = false;
    fireEvent.click(button("保存草稿"));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]).toMatchObject({
      title: "确认清空草稿",
      message: "当前编辑器内容是空的, 但此前已有内容. 保存会清空草稿正文和标题, 是否继续? (历史版本里仍可回滚)",
      confirmText: "仍然保存",
      variant: "danger",
    });
    expect(props.onSave).not.toHaveBeenCalled();
    expect(box("标题").value).toBe("");
  });

  it("an unsaved draft offers 放弃草稿, which asks nothing, and no publishing", async () => {
    const { props } = show({ ...DRAFT, id: "new-5" });
    expect(screen.queryByRole("button", { name: "立即发布" })).toBeNull();
    expect(screen.queryByRole("button", { name: "定时发布" })).toBeNull();
    fireEvent.click(button("放弃草稿"));
    await waitFor(() => expect(props.onDelete).toHaveBeenCalled());
    expect(dialogs.questions).toEqual([]);
  });
});

describe("saving", () => {
  it("sends the five fields, and 保存版本 saves before it checks in", async () => {
    const order: string[] = [];
    const { props } = show(DRAFT, {
      onSave: vi.fn(async () => (order.push("save"), DRAFT)),
      onSaveRevision: vi.fn(async () => (order.push("check-in"), true)),
    });
    type("标题", "新标题");
    fireEvent.click(button("保存版本"));
    await waitFor(() => expect(order).toEqual(["save", "check-in"]));
    expect(props.onSave).toHaveBeenCalledWith({ title: "新标题", content: DRAFT.content, tags: DRAFT.tags, images: [], metadata: DRAFT.metadata });
    expect(props.onSaveRevision).toHaveBeenCalledWith("4", "手动打卡");
  });

  it("a newer object keeps what the user typed and takes the new metadata", () => {
    const { rerender } = show();
    type("正文", "我改的正文");
    rerender({ ...DRAFT, title: "AI 改的标题", metadata: { ...DRAFT.metadata, currentAgentId: "writer" }, updatedAt: 2 });
    expect(box("正文").value).toBe("我改的正文");
    expect(box("标题").value).toBe("AI 改的标题");
    expect(screen.getByText("未保存")).toBeTruthy();
  });
});

describe("topics, topic info and images", () => {
  it.each([
    ["Enter adds it without its #", "#通勤", "enter", ["#穿搭", "#通勤"]],
    ["leaving the field adds it", " 早八 ", "blur", ["#穿搭", "#早八"]],
    ["a topic already there is not added twice", "穿搭", "enter", ["#穿搭"]],
    ["blanks add nothing", "   ", "enter", ["#穿搭"]],
  ])("%s", (_case, input, how, topics) => {
    show();
    type("添加话题", input);
    if (how === "enter") fireEvent.keyDown(box("添加话题"), { key: "Enter" });
    else fireEvent.blur(box("添加话题"));
    expect(screen.getAllByText(/^#/).map((chip) => chip.textContent)).toEqual(topics);
    expect(box("添加话题").value).toBe("");
    expect(screen.getByText(`${topics.length}/10 话题`)).toBeTruthy();
  });

  it("the topic input takes at most 20 characters", () => {
    show();
    expect(box("添加话题").maxLength).toBe(20);
    expect(box("标题").maxLength).toBe(20);
  });

  it("所属选题 shows the reason; removing it drops the topic from what is saved", async () => {
    const { props } = show();
    expect(screen.getByText("所属选题").parentElement?.textContent).toBe("所属选题通勤穿搭 — 早八");
    fireEvent.click(button("移除所属选题"));
    fireEvent.click(button("保存草稿"));
    await waitFor(() => expect(props.onSave).toHaveBeenCalledWith(expect.objectContaining({ metadata: { rationale: "省时" } })));
  });

  it("images upload one after another and are appended in order", async () => {
    const { props } = show();
    const files = ["a.png", "b.png"].map((name) => new File([new Uint8Array(4)], name, { type: "image/png" }));
    fireEvent.change(screen.getByTestId("draft-image-chooser"), { target: { files } });
    await waitFor(() => expect(screen.getByText("2/9 图")).toBeTruthy());
    expect(vi.mocked(props.onUploadImage).mock.calls.map(([file]) => file.name)).toEqual(["a.png", "b.png"]);
    expect([...document.querySelectorAll("img")].map((image) => image.getAttribute("src"))).toEqual(["/img/a.png", "/img/b.png"]);
  });
});

describe("scheduled publishing", () => {
  // 11:20:05 in Shanghai.
  const NOW = Date.parse("2026-03-10T03:20:05.000Z");

  it("offers nothing earlier than ten minutes from now and sends the chosen moment as ISO time", async () => {
    vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
    const { props } = show();
    fireEvent.click(button("定时发布"));
    const field = screen.getByLabelText<HTMLInputElement>("定时发布时间");
    expect([field.type, field.min]).toEqual(["datetime-local", "2026-03-10T11:31"]);

    fireEvent.change(field, { target: { value: "2026-03-10T11:29" } });
    expect(button("确定")).toHaveProperty("disabled", true);
    expect(screen.getByText("最早可选 10 分钟后")).toBeTruthy();

    fireEvent.change(field, { target: { value: "2026-03-10T11:31" } });
    fireEvent.click(button("确定"));
    await waitFor(() => expect(props.onPublish).toHaveBeenCalledWith("2026-03-10T03:31:00.000Z"));
    await waitFor(() => expect(screen.queryByLabelText("定时发布时间")).toBeNull());
  });
});

describe("binding a published note", () => {
  it.each([
    ["success", { success: true }, "✓ 已绑定 noteId · 65f0c0ffee12…"],
    ["failure with a message", { success: false, message: "笔记不存在" }, "✗ 笔记不存在"],
    ["failure without one", { success: false }, "✗ 绑定失败"],
  ])("%s", async (_case, result, text) => {
    const { props } = show(DRAFT, { onBindPublishedNote: vi.fn(async () => result) });
    fireEvent.click(button("绑定已发布笔记"));
    type("已发布笔记 ID", "  65f0c0ffee1234567  ");
    fireEvent.click(button("绑定"));
    expect(await screen.findByText(text)).toBeTruthy();
    expect(props.onBindPublishedNote).toHaveBeenCalledWith("4", "65f0c0ffee1234567");
  });

  it("closes the field 1200 ms after a success", async () => {
    vi.useFakeTimers();
    show();
    fireEvent.click(button("绑定已发布笔记"));
    type("已发布笔记 ID", "abc");
    await act(async () => fireEvent.click(button("绑定")));
    act(() => vi.advanceTimersByTime(1199));
    expect(screen.queryByLabelText("已发布笔记 ID")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByLabelText("已发布笔记 ID")).toBeNull();
  });
});
