// The canvas editor with a fake save for its timing and a data service stand-in for what it
// writes beside the draft (image-task references).
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask } from "../../domain/images/image-tasks";
import { type AnsweringDialogs, attachAnsweringDialogs } from "../../lib/testing/answering-dialogs";
import { getDraftImageUrl, updateDraft } from "../../lib/xiaohongshu-api";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import type { DraftForm } from "../drafts-panel/draft-form";
import { type EditorDraft, toEditorDraft } from "../editor-draft";
import { useWorkspaceLayoutStore } from "../workspace-layout-store";
import { CanvasEditor, type CanvasEditorProps } from "./canvas-editor";
import { AUTO_SAVE_SKIPPED } from "./canvas-questions";
import { createImageReferenceQueue } from "./image-references";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-build-env"));
vi.mock("../../domain/images/image-tasks", async (original) => ({ ...(await original<object>()), bindImageTaskToDraft: vi.fn(async () => undefined) }));

// The shelf is another module's; here it only counts how often it is drawn.
const shelf = vi.hoisted(() => ({ renders: 0, last: null as null | Record<string, unknown> }));
vi.mock("./note-tools-panel", () => ({
  NoteToolsPanel: (props: Record<string, unknown>) => {
    shelf.renders++;
    shelf.last = props;
    return <aside>这篇笔记</aside>;
  },
}));

const service = useFakeService();

const DRAFT: EditorDraft = {
  id: "7",
  title: "早八通勤穿搭",
  content: "三套不出错的搭配",
  images: ["/img/a.png", "/img/b.png", "/img/c.png"],
  tags: ["穿搭"],
  status: "draft",
  metadata: { topic: { reason: "通勤穿搭", source: "selection-topic:3" } },
  createdAt: 1,
  updatedAt: 1,
};

type Save = (form: DraftForm) => Promise<EditorDraft | null>;
let pushDraft: (draft: EditorDraft) => void = () => {};

// Holds the draft the way the drafts plugin does: a save's answer becomes the draft.
function Harness({ initial, save, ...rest }: { initial: EditorDraft; save: Save } & Partial<CanvasEditorProps>) {
  const [draft, setDraft] = useState(initial);
  pushDraft = setDraft;
  return (
    <CanvasEditor
      draft={draft}
      onSave={async (form) => {
        const answer = await save(form);
        if (answer) setDraft(answer);
        return answer;
      }}
      onPublish={vi.fn(async () => undefined)}
      onDelete={vi.fn(async () => undefined)}
      onUploadImage={async (file) => `/img/${file.name}`}
      {...rest}
    />
  );
}

const answering = (): Save => vi.fn(async (form: DraftForm) => ({ ...DRAFT, ...form, updatedAt: Date.now() }));

function show(options: { draft?: EditorDraft; save?: Save } & Partial<CanvasEditorProps> = {}) {
  const { draft = DRAFT, save = answering(), ...rest } = options;
  const view = render(<Harness initial={draft} save={save} {...rest} />);
  return { save: save as ReturnType<typeof vi.fn>, ...view };
}

const body = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "正文" });
const title = () => screen.getByRole<HTMLInputElement>("textbox", { name: "标题" });
const typeBody = (value: string) => fireEvent.change(body(), { target: { value } });
const passes = (ms: number) => act(async () => void vi.advanceTimersByTime(ms));
const status = () => screen.getByTestId("canvas-status").textContent;

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

const initialLayout = useWorkspaceLayoutStore.getState();
let dialogs: AnsweringDialogs;
beforeEach(() => {
  dialogs = attachAnsweringDialogs();
  useWorkspaceLayoutStore.setState(initialLayout, true);
  useImageGenerationStore.setState({ tasks: new Map() });
  localStorage.clear();
  shelf.renders = 0;
});
afterEach(() => {
  cleanup();
  dialogs.detach();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("auto-save", () => {
  beforeEach(() => void vi.useFakeTimers());

  it("keys at 0, 1 and 2 s send one save at 3.2 s and tell the chat", async () => {
    const { save } = show();
    typeBody("一");
    await passes(1000);
    typeBody("一二");
    await passes(1000);
    typeBody("一二三");
    await passes(1199);
    expect(save).not.toHaveBeenCalled();
    await passes(1);
    expect(save).toHaveBeenCalledTimes(1);
    expect(save.mock.calls[0]![0]).toMatchObject({ content: "一二三", title: DRAFT.title, images: DRAFT.images });
    expect(useWorkspaceLayoutStore.getState().draftDirtyForAI).toBe(true);
    await passes(5000);
    expect(save).toHaveBeenCalledTimes(1);
    expect(status()).toBe("已保存");
  });

  it("clearing every field never saves and warns word for word", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { save } = show({ draft: { ...DRAFT, images: [] } });
    fireEvent.change(title(), { target: { value: "" } });
    typeBody("  ");
    fireEvent.click(screen.getByRole("button", { name: "移除话题 穿搭" }));
    await passes(5000);
    expect(save).not.toHaveBeenCalled();
    expect(warn).toHaveBeenCalledWith("[CanvasEditor] auto-save 跳过: form state drift 检测到全空覆盖 (draft 主表此前有内容)", {
      draftId: "7",
      titleLength: DRAFT.title.length,
      contentLength: DRAFT.content.length,
    });
  });

  it("removing the last picture of an otherwise emptied form is not saved either", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { save } = show({ draft: { ...DRAFT, images: ["/img/a.png"], tags: [] } });
    fireEvent.change(title(), { target: { value: "" } });
    typeBody("");
    fireEvent.click(screen.getByRole("button", { name: "移除" }));
    await passes(5000);
    expect(save).not.toHaveBeenCalled();
    // The removal's save and the text's auto-save, each refused once.
    expect(warn.mock.calls.map((call) => call[0])).toEqual([AUTO_SAVE_SKIPPED, AUTO_SAVE_SKIPPED]);
  });

  it("a failed auto-save waits for the next change instead of trying again", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const save = vi.fn(async () => null);
    show({ save });
    typeBody("甲");
    await passes(1200);
    await passes(10_000);
    expect(save).toHaveBeenCalledTimes(1);
    typeBody("甲乙");
    await passes(1200);
    expect(save).toHaveBeenCalledTimes(2);
  });

  it("an unsaved draft is never saved by itself", async () => {
    const { save } = show({ draft: { ...DRAFT, id: "new-1" } });
    typeBody("写了点");
    await passes(5000);
    expect(save).not.toHaveBeenCalled();
  });

  it("typing during a save is saved after it, with no further key", async () => {
    const first = deferred<EditorDraft | null>();
    const save = vi.fn().mockImplementationOnce(() => first.promise).mockImplementation(async (form: DraftForm) => ({ ...DRAFT, ...form, updatedAt: 3 }));
    show({ save });
    typeBody("甲");
    await passes(1200);
    expect(save).toHaveBeenCalledTimes(1);
    expect(status()).toBe("保存中");
    typeBody("甲乙");
    await passes(3000);
    expect(save).toHaveBeenCalledTimes(1);
    await act(async () => first.resolve({ ...DRAFT, content: "甲", updatedAt: 2 }));
    expect(body().value).toBe("甲乙");
    await passes(1200);
    expect(save).toHaveBeenCalledTimes(2);
    expect(save.mock.calls[1]![0].content).toBe("甲乙");
  });

  it("saves run one at a time; those asked meanwhile become one save with the form as it is then", async () => {
    const first = deferred<EditorDraft | null>();
    const save = vi.fn().mockImplementationOnce(() => first.promise).mockImplementation(async (form: DraftForm) => ({ ...DRAFT, ...form, updatedAt: 3 }));
    show({ save });
    typeBody("甲");
    await passes(1200);
    fireEvent.click(screen.getAllByRole("button", { name: "移除" })[2]!);
    fireEvent.click(screen.getAllByRole("button", { name: "移除" })[1]!);
    typeBody("甲乙");
    expect(save).toHaveBeenCalledTimes(1);
    await act(async () => first.resolve({ ...DRAFT, content: "甲", updatedAt: 2 }));
    expect(save).toHaveBeenCalledTimes(2);
    expect(save.mock.calls[1]![0]).toMatchObject({ content: "甲乙", images: ["/img/a.png"] });
  });

  it("a dirty form keeps the user's text and takes the newest draft's metadata", async () => {
    const { save } = show();
    typeBody("改过的正文");
    const newer = { ...DRAFT, updatedAt: 2, metadata: { ...DRAFT.metadata, agentThreads: { a1: { threads: ["s1"], activeThreadId: "s1" } } } };
    act(() => pushDraft(newer));
    expect(body().value).toBe("改过的正文");
    await passes(1200);
    expect(save.mock.calls[0]![0]).toMatchObject({ content: "改过的正文", metadata: newer.metadata });
  });

  it("a clean form follows a newer draft", () => {
    show();
    act(() => pushDraft({ ...DRAFT, content: "代理写的新正文", updatedAt: 2 }));
    expect(body().value).toBe("代理写的新正文");
  });

  it.each([
    ["typed text", () => typeBody("走之前打的字"), { content: "走之前打的字" }],
    ["an uploaded picture", () => fireEvent.change(screen.getByTestId("canvas-image-chooser"), { target: { files: [new File(["x"], "d.png")] } }), { images: [...DRAFT.images, "/img/d.png"] }],
  ])("leaving with %s saves it at once, and leaves no timer behind", async (_case, edit, expected) => {
    const { save, unmount } = show();
    await act(async () => edit());
    unmount();
    await act(async () => {});
    expect(save).toHaveBeenCalledTimes(1);
    expect(save.mock.calls[0]![0]).toMatchObject(expected);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("leaving with every field cleared saves nothing", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { save, unmount } = show({ draft: { ...DRAFT, images: [], tags: [] } });
    fireEvent.change(title(), { target: { value: "" } });
    typeBody("");
    unmount();
    await act(async () => {});
    expect(save).not.toHaveBeenCalled();
  });
});

describe("manual save, publishing, status", () => {
  it.each([
    [false, 0],
    [true, 1],
  ])("保存 of a cleared draft asks the exact question; answered %s it saves %i times", async (answer, saves) => {
    dialogs.answer = answer;
    const { save } = show({ draft: { ...DRAFT, images: [], tags: [] } });
    fireEvent.change(title(), { target: { value: "" } });
    typeBody("");
    fireEvent.click(screen.getByRole("button", { name: "保存" }));
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]!.message).toBe("当前编辑器内容是空的, 但此前已有内容. 保存会清空草稿. 仍要继续吗? (历史版本里仍可回滚)");
    await act(async () => {});
    expect(save).toHaveBeenCalledTimes(saves);
  });

  it.each([
    [false, 0],
    [true, 1],
  ])("复制 → 小红书 asks the publish question first; answered %s it publishes %i times", async (answer, publishes) => {
    dialogs.answer = answer;
    const onPublish = vi.fn(async () => undefined);
    show({ onPublish });
    const button = screen.getByRole("button", { name: "复制 → 小红书" });
    expect(button.title).toBe("发布到小红书");
    fireEvent.click(button);
    await waitFor(() => expect(dialogs.questions).toHaveLength(1));
    expect(dialogs.questions[0]).toMatchObject({ title: "确认发布", message: "确认把「早八通勤穿搭」发布到小红书？\n发布后立即出现在你的主页, 无法撤回." });
    await act(async () => {});
    expect(onPublish).toHaveBeenCalledTimes(publishes);
    if (publishes) expect(onPublish).toHaveBeenCalledWith();
  });

  it("an unsaved draft cannot be published yet", () => {
    show({ draft: { ...DRAFT, id: "new-1" } });
    const button = screen.getByRole<HTMLButtonElement>("button", { name: "复制 → 小红书" });
    expect(button.disabled).toBe(true);
    expect(button.title).toBe("请先保存草稿");
  });

  it("shows the figures of the form", () => {
    show();
    expect(screen.getByText("6 字标题 · 8 字正文 · 1 话题")).toBeTruthy();
  });
});

describe("pictures", () => {
  it("reordering image 0 to index 2 saves [b, c, a] at once and b becomes the cover", async () => {
    const { save } = show();
    document.elementFromPoint = () => document.querySelectorAll("[data-image-index]")[2] ?? null;
    fireEvent.pointerDown(document.querySelector("[data-image-index='0']")!, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: 40, clientY: 0 });
    fireEvent.pointerUp(window, { clientX: 40, clientY: 0 });
    await waitFor(() => expect(save).toHaveBeenCalledTimes(1));
    expect(save.mock.calls[0]![0].images).toEqual(["/img/b.png", "/img/c.png", "/img/a.png"]);
    expect(document.querySelector("[data-image-index='0'] img")?.getAttribute("src")).toBe("/img/b.png");
    expect(document.querySelector("[data-image-index='0']")?.textContent).toContain("封面");
  });

  it("an upload joins the pictures unsaved, without a save", async () => {
    const { save } = show();
    fireEvent.change(screen.getByTestId("canvas-image-chooser"), { target: { files: [new File(["x"], "d.png")] } });
    await waitFor(() => expect(status()).toBe("未保存"));
    expect(screen.getByText("配图组 · 4 张")).toBeTruthy();
    expect(save).not.toHaveBeenCalled();
  });
});

describe("the shelf", () => {
  it.each([
    ["900", "288px"],
    ["abc", "288px"],
    ["239", "288px"],
    ["640", "640px"],
    ["300", "300px"],
  ])("a stored width of %s gives a shelf of %s", (stored, width) => {
    localStorage.setItem("canvas-shelf-width-v1", stored);
    show();
    expect(screen.getByTestId("canvas-editor").style.gridTemplateColumns).toBe(`minmax(420px, 1fr) 6px ${width}`);
  });

  it("the separator drags within 240..640, stores each change and a double click resets", () => {
    show();
    const separator = screen.getByRole("separator");
    expect(separator.title).toBe("拖动调整宽度 / 双击恢复默认 288px");
    fireEvent.pointerDown(separator, { button: 0, clientX: 1000 });
    fireEvent.pointerMove(window, { clientX: 900 });
    expect(localStorage.getItem("canvas-shelf-width-v1")).toBe("388");
    fireEvent.pointerMove(window, { clientX: 0 });
    fireEvent.pointerUp(window, { clientX: 0 });
    expect(screen.getByTestId("canvas-editor").style.gridTemplateColumns).toBe("minmax(420px, 1fr) 6px 640px");
    fireEvent.doubleClick(separator);
    expect(localStorage.getItem("canvas-shelf-width-v1")).toBe("288");
  });

  it("is not drawn again on each key; its figures follow once typing pauses", async () => {
    vi.useFakeTimers();
    show();
    const before = shelf.renders;
    for (const text of ["一", "一二", "一二三", "一二三四"]) {
      typeBody(text);
      await passes(100);
    }
    expect(shelf.renders).toBe(before);
    await passes(400);
    expect(shelf.renders).toBe(before + 1);
    expect(shelf.last).toMatchObject({ charCount: 4, tagCount: 1, imageCount: 3, draftId: "7" });
  });
});

describe("image-task references, against the data service stand-in", () => {
  const REMOTE_1 = "https://cdn.example.com/t1.png";
  const REMOTE_2 = "https://cdn.example.com/t2.png";
  const task = (id: string, url: string, prompt: string): ImageTask => ({
    id,
    toolCallId: "",
    status: "completed",
    prompt,
    draftId: 7,
    params: {},
    images: [{ id: `${id}-0`, url, type: "image", selected: true }],
    createdAt: 1,
  });
  const PROMPT = "一张通勤穿搭的封面图，暖色调，人物站在地铁口，手里拿着咖啡，背景虚化";
  const storedSave: Save = async (form) => {
    const result = await updateDraft(7, form);
    return result.success ? toEditorDraft(result.data) : null;
  };
  const calls = async () => (await service.control.requests()).filter((entry) => entry.path.startsWith("/v1/drafts/7")).map((entry) => `${entry.method} ${entry.path}`);

  async function seed(images: string[], references: Record<string, unknown>[] = []) {
    await service.control.reset({ drafts: [{ id: 7, title: DRAFT.title, content: DRAFT.content, images, tags: DRAFT.tags, references }] });
    return { ...DRAFT, images: images.map(getDraftImageUrl) };
  }

  it("an append of a task's picture saves, then references the task with the exact body, once", async () => {
    const draft = await seed(["a.png"]);
    useImageGenerationStore.setState({ tasks: new Map([["t1", task("t1", REMOTE_1, PROMPT)]]) });
    show({ draft, save: storedSave });
    await waitFor(() => expect(shelf.last).not.toBeNull());
    await act(async () => {
      await (shelf.last!.onAppendDraftImage as (address: string) => Promise<void>)(getDraftImageUrl(REMOTE_1));
    });
    // The store changing meanwhile asks for a reconciliation too; it must not add a second one.
    act(() => useImageGenerationStore.setState({ tasks: new Map(useImageGenerationStore.getState().tasks) }));
    await waitFor(async () => expect((await calls()).filter((call) => call === "POST /v1/drafts/7/references")).toHaveLength(1));
    await new Promise((done) => setTimeout(done, 100));
    const log = await calls();
    expect(log.indexOf("PUT /v1/drafts/7")).toBeLessThan(log.indexOf("POST /v1/drafts/7/references"));
    expect(log.filter((call) => call === "POST /v1/drafts/7/references")).toHaveLength(1);
    const [post] = await service.control.requests({ method: "POST", path: "/v1/drafts/7/references" });
    expect(post!.body).toEqual({
      ref_kind: "image-task",
      ref_id: "t1",
      label: `AI 生图: ${[...PROMPT].slice(0, 30).join("")}…`,
      role: "cover",
      draft_image_index: 1,
      added_by: "frontend-auto",
    });
  });

  it("a reconciliation queued before an append leaves the appended picture to the append", async () => {
    await seed(["a.png"]);
    useImageGenerationStore.setState({ tasks: new Map([["t1", task("t1", REMOTE_1, "一")], ["t2", task("t2", REMOTE_2, "二")]]) });
    const queue = createImageReferenceQueue();
    const [first, second] = [deferred<void>(), deferred<void>()];
    let images = ["a.png"];
    void queue.afterAppend("7", REMOTE_1, 1, first.promise);
    void queue.reconcile(() => ({ draftId: "7", images }));
    const done = queue.afterAppend("7", REMOTE_2, 2, second.promise);
    images = ["a.png", REMOTE_1, REMOTE_2];
    second.resolve();
    first.resolve();
    await done;
    const posts = await service.control.requests({ method: "POST", path: "/v1/drafts/7/references" });
    expect(posts.map((entry) => entry.body)).toMatchObject([
      { ref_id: "t1", added_by: "frontend-auto" },
      { ref_id: "t2", added_by: "frontend-auto" },
    ]);
  });

  it.each([
    ["a task already referenced gets none", [{ ref_kind: "image-task", ref_id: "t1", role: "cover", draft_image_index: 1 }], []],
    ["an unreferenced task gets one", [], [{ ref_id: "t1", label: "任务 t1", draft_image_index: 1, added_by: "frontend-reconcile", role: "cover" }]],
  ])("reconciling: %s", async (_case, references, posted) => {
    const draft = await seed(["a.png", REMOTE_1], references);
    useImageGenerationStore.setState({ tasks: new Map([["t1", task("t1", REMOTE_1, "")], ["t2", task("t2", REMOTE_2, "别的")]]) });
    show({ draft, save: storedSave });
    await waitFor(async () => expect(await calls()).toContain("GET /v1/drafts/7/references"));
    await new Promise((done) => setTimeout(done, 100));
    const posts = await service.control.requests({ method: "POST", path: "/v1/drafts/7/references" });
    expect(posts.map((entry) => entry.body)).toEqual(posted.map((body) => ({ ref_kind: "image-task", ...body })));
  });
});
