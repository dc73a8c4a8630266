import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { toast } from "../../lib/dialogs";
import { createScriptedClient, type ScriptedClient } from "../../domain/agent/conversation/testing/scripted-client";
import type { MessageContent } from "../../lib/agent-client/types";
import type { InputPaneProps } from "../input-pane/types";
import { buildImageMessage } from "../../domain/message-markers";
import { Chat } from "./chat";
import type { ChatProps } from "./types";

const pane = vi.hoisted(() => ({ props: null as InputPaneProps | null }));
const shell = vi.hoisted(() => ({ invoke: vi.fn() }));
const voice = vi.hoisted(() => ({ isModelInstalled: true, isRecording: false, isProcessing: false, startRecording: vi.fn(), stopRecording: vi.fn() }));

// The composer, picker, pipeline and voice have their own tests; here they are stand-ins.
vi.mock("../input-pane/input-pane", () => ({
  InputPane: (props: InputPaneProps) => {
    pane.props = props;
    return <textarea aria-label="消息" />;
  },
}));
vi.mock("../media-picker/media-picker", () => ({ MediaPicker: () => null }));
vi.mock("../use-image-handler", () => ({ useImageHandler: () => ({ handleImages: vi.fn(), isProcessing: false, progress: null }) }));
vi.mock("../../voice/use-voice-input", () => ({ useVoiceInput: () => voice }));
vi.mock("../../lib/shell", async (original) => ({ ...(await original<typeof import("../../lib/shell")>()), invoke: shell.invoke }));

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "debug").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  shell.invoke.mockReset();
});

// Conversations are cached across views by id: every case talks in a conversation of its own.
let IMAGE_ID = "";
let conversationCount = 0;

function show(props: Partial<ChatProps> = {}) {
  IMAGE_ID = `img-${++conversationCount}`;
  const scripted = createScriptedClient({ image_messages_request: () => ({ messages: [] }) });
  const view = render(<Chat client={scripted.client} imageId={IMAGE_ID} agentName="运营助手" {...props} />);
  const root = view.container.querySelector<HTMLElement>("[data-chat-view]")!;
  // jsdom lays nothing out: the view stands at 300..1000 × 0..800.
  root.getBoundingClientRect = () => ({ left: 300, right: 1000, top: 0, bottom: 800, x: 300, y: 0, width: 700, height: 800, toJSON: () => ({}) });
  return { scripted, root };
}

const emit = (scripted: ScriptedClient, type: string) => act(() => scripted.emit(type, IMAGE_ID));

describe("Escape", () => {
  it.each<[string, string[], "page" | "composer", boolean]>([
    ["interrupts while responding", ["conversation_start", "conversation_responding"], "page", true],
    ["interrupts while thinking", ["conversation_start"], "page", true],
    ["leaves a tool being planned alone", ["conversation_start", "tool_executing"], "page", false],
    ["does nothing when idle", [], "page", false],
    ["belongs to the composer while typing", ["conversation_responding"], "composer", false],
  ])("%s", async (_name, events, target, interrupts) => {
    const { scripted } = show();
    for (const type of events) emit(scripted, type);
    fireEvent.keyDown(target === "page" ? document.body : screen.getByLabelText("消息"), { key: "Escape" });
    await waitFor(() => expect(scripted.requestsOf("agent_interrupt_request")).toHaveLength(interrupts ? 1 : 0));
    expect(pane.props?.isLoading).toBe(events.at(-1) !== "tool_executing" && events.length > 0);
  });
});

describe("a file dragged in from the workspace panel", () => {
  const drag = (type: string, detail?: object) => act(() => void document.dispatchEvent(new CustomEvent(type, { detail })));

  it.each<[string, object, string | null]>([
    ["a file released over the view is attached", { path: "/ws/x.pdf", name: "x.pdf", isImage: false, x: 500, y: 400 }, "工作区文件"],
    ["a picture released over the view is read and attached", { path: "/ws/a.webp", name: "a.webp", isImage: true, x: 999, y: 1 }, "工作区图片"],
    ["a file released over the workspace panel is not", { path: "/ws/x.pdf", name: "x.pdf", isImage: false, x: 120, y: 400 }, null],
    ["a release without a point is not", { path: "/ws/x.pdf", name: "x.pdf", isImage: false }, null],
  ])("%s", async (_name, detail, chip) => {
    shell.invoke.mockResolvedValue("UklG");
    show();
    drag("ws-file-drag-start", { path: "/ws/x", name: "x", isImage: false });
    expect(screen.getByText("拖拽文件至此发送")).toBeTruthy();
    drag("ws-file-drag-drop", detail);
    expect(screen.queryByText("拖拽文件至此发送")).toBeNull();
    if (chip) {
      expect(await screen.findByText(chip)).toBeTruthy();
    } else {
      await act(async () => {});
      expect(screen.queryByText("工作区文件")).toBeNull();
    }
    if (chip === "工作区图片") {
      expect(shell.invoke).toHaveBeenCalledWith("read_workspace_file_base64", { filePath: "/ws/a.webp" });
      expect(screen.getByAltText<HTMLImageElement>("a.webp").src).toBe("data:image/webp;base64,UklG");
    }
  });

  it("the same file twice is attached once, and sent with the listing", async () => {
    const onFirstMessage = vi.fn();
    const { scripted } = show({ onFirstMessage });
    const detail = { path: "/path/x.pdf", name: "x.pdf", isImage: false, x: 500, y: 400 };
    drag("ws-file-drag-drop", detail);
    drag("ws-file-drag-drop", detail);
    await screen.findByText("x.pdf");
    expect(screen.getAllByText("工作区文件")).toHaveLength(1);
    await act(() => pane.props!.onSend("总结一下"));
    expect(scripted.requestsOf("message_send_request")).toEqual([
      {
        imageId: IMAGE_ID,
        content: [{ type: "text", text: "总结一下\n\n以下是用户附加的工作区文件，请使用工具读取：\n- x.pdf (/path/x.pdf)\n<!--FILES:/path/x.pdf-->" }],
      },
    ]);
    expect(onFirstMessage).toHaveBeenCalledWith("总结一下");
    expect(screen.queryByText("工作区文件")).toBeNull();
  });
});

describe("the greeting", () => {
  it("a suggested prompt is sent as it is and names the conversation", async () => {
    const onFirstMessage = vi.fn();
    const { scripted } = show({ greeting: "你好\n- 选题：找方向", suggestedPrompts: ["帮我找三个选题"], onFirstMessage });
    expect(screen.getByText("选题")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "帮我找三个选题" }));
    await waitFor(() => expect(scripted.requestsOf("message_send_request")).toEqual([{ imageId: IMAGE_ID, content: "帮我找三个选题" }]));
    expect(onFirstMessage).toHaveBeenCalledWith("帮我找三个选题");
    expect(screen.queryByText("选题")).toBeNull();
  });
});

describe("an image uploaded in the composer without words", () => {
  it("shows in the user entry and reaches the agent as its image list with 请查看图片", async () => {
    const { scripted } = show();
    const picture = { url: "https://cloud/a.png", filename: "a.png", path: "/w/.images/uploaded/a.png" };
    act(() => pane.props!.onImageAttachments!([picture]));
    await act(() => pane.props!.onSend(""));
    const listed = buildImageMessage([{ index: 1, url: picture.url, path: picture.path, source: "upload" }], "请查看图片")[0] ?? "";
    expect(scripted.requestsOf("message_send_request")).toEqual([{ imageId: IMAGE_ID, content: [{ type: "text", text: listed }] }]);
    expect(document.querySelector('[data-entry] img[src="https://cloud/a.png"]')).not.toBeNull();
  });
});

describe("the voice item", () => {
  it.each<[string, Partial<typeof voice>, string, "start" | "stop" | "toast" | "nothing"]>([
    ["starts when idle", {}, "语音输入 (长按空格)", "start"],
    ["stops while recording", { isRecording: true }, "松开结束", "stop"],
    ["waits while recognising", { isProcessing: true }, "识别中...", "nothing"],
    ["asks for the model when it is missing", { isModelInstalled: false }, "语音输入 (长按空格)", "toast"],
  ])("%s", (_name, state, label, outcome) => {
    Object.assign(voice, { isModelInstalled: true, isRecording: false, isProcessing: false, ...state });
    voice.startRecording.mockReset().mockResolvedValue(undefined);
    voice.stopRecording.mockReset().mockResolvedValue(undefined);
    const warnToast = vi.spyOn(toast, "warn").mockImplementation(() => {});
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    show();
    expect(pane.props!.toolbarItems!.find((item) => item.id === "voice")?.label).toBe(label);
    act(() => pane.props!.onToolbarItemClick!("voice"));
    expect([voice.startRecording.mock.calls.length, voice.stopRecording.mock.calls.length, warnToast.mock.calls.length]).toEqual([
      outcome === "start" ? 1 : 0,
      outcome === "stop" ? 1 : 0,
      outcome === "toast" ? 1 : 0,
    ]);
    if (outcome === "toast") {
      expect(warnToast).toHaveBeenCalledWith("语音模型未安装，请先下载 SenseVoice 模型");
      expect(warn).toHaveBeenCalledWith("[Voice]", "Model not installed", "");
    }
  });
});

describe("files dragged from the desktop", () => {
  it("show the overlay while over the view and go to the composer when dropped", () => {
    const { root } = show();
    const file = new File(["%PDF"], "a.pdf", { type: "application/pdf" });
    const dataTransfer = { types: ["Files"], files: [file] };
    fireEvent.dragEnter(root, { dataTransfer });
    fireEvent.dragEnter(screen.getByText("拖拽文件至此发送"), { dataTransfer });
    fireEvent.dragLeave(root, { dataTransfer });
    expect(screen.getByText("拖拽文件至此发送")).toBeTruthy();
    fireEvent.drop(screen.getByText("拖拽文件至此发送"), { dataTransfer });
    expect(screen.queryByText("拖拽文件至此发送")).toBeNull();
    expect(pane.props!.droppedFiles).toEqual([file]);
    act(() => pane.props!.onDroppedFilesProcessed!());
    expect(pane.props!.droppedFiles).toBeNull();
  });

  it("a drag that leaves hides the overlay", () => {
    const { root } = show();
    const dataTransfer = { types: ["Files"], files: [] };
    fireEvent.dragEnter(root, { dataTransfer });
    fireEvent.dragLeave(root, { dataTransfer });
    expect(screen.queryByText("拖拽文件至此发送")).toBeNull();
  });
});

describe("what goes with the next message", () => {
  const note = (id: string, tags: string[] = []) => ({ noteId: id, title: `笔记${id}`, tags, likes: 12_300 });

  it.each<[string, Partial<ChatProps>, string[]]>([
    ["one hot note", { noteReference: note("1", ["a", "b", "c", "d", "e", "f"]) }, ["拆解参考", "未知作者", "笔记1", "#d", "+2", "1.2w", "直接发送开始拆解，或输入补充要求"]],
    ["several hot notes", { noteReference: [note("1"), note("2")] }, ["共性分析 · 2 篇笔记", "笔记2", "直接发送开始分析，或输入补充要求"]],
    ["an AI picture with a long prompt", { pendingImage: { url: "https://ai/1.png", prompt: "一".repeat(30) } }, ["附件图片", `${"一".repeat(25)}...`]],
    ["an AI picture without a prompt", { pendingImage: { url: "https://ai/1.png" } }, ["附件图片", "点击发送与 AI 对话"]],
  ])("%s", (_name, props, texts) => {
    show(props);
    for (const text of texts) expect(screen.getByText(text)).toBeTruthy();
  });

  it("a pending reference keeps the initial message out of the composer; removing it tells the page", () => {
    const onNoteReferenceCleared = vi.fn();
    show({ initialMessage: "写一篇" });
    expect(pane.props!.initialValue).toBe("写一篇");
    cleanup();
    show({ noteReference: note("1"), onNoteReferenceCleared, initialMessage: "写一篇" });
    fireEvent.click(screen.getByRole("button", { name: "移除" }));
    expect(onNoteReferenceCleared).toHaveBeenCalledTimes(1);
    expect(pane.props!.initialValue).toBeUndefined();
  });
});

describe("what the owner adds to the sends", () => {
  it.each<[string, string[]]>([
    ["thinking", ["conversation_start"]],
    ["responding", ["conversation_start", "conversation_responding"]],
    ["planning a tool", ["conversation_start", "tool_executing"]],
  ])("a pending message waits while the agent is %s, then goes once", async (_name, events) => {
    const onPendingMessageSent = vi.fn();
    const scripted = createScriptedClient({ image_messages_request: () => ({ messages: [] }) });
    IMAGE_ID = `img-${++conversationCount}`;
    const view = (pendingMessage: ChatProps["pendingMessage"]) => (
      <Chat client={scripted.client} imageId={IMAGE_ID} agentName="运营助手" pendingMessage={pendingMessage} onPendingMessageSent={onPendingMessageSent} />
    );
    const { rerender } = render(view(null));
    for (const type of events) emit(scripted, type);
    const pending = [{ type: "text" as const, text: "看下这张图" }];
    rerender(view(pending));
    await act(async () => {});
    expect(scripted.requestsOf("message_send_request")).toHaveLength(0);
    emit(scripted, "conversation_end");
    await waitFor(() => expect(scripted.requestsOf("message_send_request")).toEqual([{ imageId: IMAGE_ID, content: pending }]));
    // The owner has not cleared it yet: renders and the next idle status do not send it again.
    rerender(view(pending));
    emit(scripted, "conversation_start");
    emit(scripted, "conversation_end");
    await act(async () => {});
    expect(scripted.requestsOf("message_send_request")).toHaveLength(1);
    expect(onPendingMessageSent).toHaveBeenCalledTimes(1);
  });

  it.each<[string, boolean]>([
    ["taken by the server", true],
    ["refused by the server", false],
  ])("a prepared message %s", async (_name, taken) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const onSent = vi.fn();
    const prepareMessage = vi.fn((content: MessageContent, empty: boolean) => ({ content: `${empty ? "[首轮]" : ""}${String(content)}`, onSent }));
    const { scripted } = show({ prepareMessage });
    if (!taken) scripted.answer("message_send_request", () => ({ error: "会话不存在" }));
    const answers: unknown[] = [];
    await act(async () => void answers.push(await pane.props!.onSend("第一句")));
    await act(async () => void answers.push(await pane.props!.onSend("第二句")));
    expect(scripted.requestsOf("message_send_request").map((request) => request.content)).toEqual([
      expect.stringMatching(/^\[首轮\]第一句/),
      expect.stringMatching(/^第二句/),
    ]);
    expect(onSent).toHaveBeenCalledTimes(taken ? 2 : 0);
    // The composer is told, so that it gives the text back when the message did not go out.
    expect(answers).toEqual([taken, taken]);
  });

  it.each<[string, boolean]>([
    ["taken by the server", true],
    ["refused by the server", false],
  ])("the composer learns whether a message was %s", async (_name, taken) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { scripted } = show();
    if (!taken) scripted.answer("message_send_request", () => ({ error: "会话不存在" }));
    let answer: unknown;
    await act(async () => {
      answer = await pane.props!.onSend("你好");
    });
    expect(scripted.requestsOf("message_send_request")).toHaveLength(1);
    expect(answer).toBe(taken);
  });
});
