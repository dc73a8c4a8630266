import imageCompression from "browser-image-compression";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachDialogHost, type Toast } from "../../lib/dialogs";
import type { ImageHandlerResult } from "../use-image-handler";
import { InputPane } from "./input-pane";
import type { InputPaneProps, MentionAgent } from "./types";

const handleImages = vi.hoisted(() => vi.fn<(files: readonly File[], source: string) => Promise<ImageHandlerResult>>());
vi.mock("../use-image-handler", () => ({ useImageHandler: () => ({ handleImages, isProcessing: false, progress: null }) }));
vi.mock("browser-image-compression", () => ({ default: vi.fn() }));
vi.mock("./emoji-picker-panel", () => ({
  default: ({ onPick }: { onPick: (emoji: string) => void }) => (
    <button type="button" onClick={() => onPick("😀")}>
      😀
    </button>
  ),
}));

const ABBY: MentionAgent = { id: "a", name: "Abby", icon: "🤖", description: "配图" };
const CAB: MentionAgent = { id: "c", name: "Cab", icon: "🚕" };
const WRITER: MentionAgent = { id: "w", name: "文案助手", icon: "✍️", description: "写文案" };

function show(overrides: Partial<InputPaneProps> = {}) {
  const props: InputPaneProps = { onSend: vi.fn(), ...overrides };
  const view = render(<InputPane {...props} />);
  return { props, rerender: (next: Partial<InputPaneProps>) => view.rerender(<InputPane {...props} {...next} />) };
}

const box = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "消息" });
const type = (value: string) => fireEvent.change(box(), { target: { value } });
const enter = (init: Partial<KeyboardEventInit> = {}) => fireEvent.keyDown(box(), { key: "Enter", ...init });
const popup = () => screen.queryByRole("listbox", { name: "选择智能体" });
const options = () => screen.getAllByRole("option").map((option) => [option.textContent, option.getAttribute("aria-selected")]);
const pane = () => box().parentElement!;

const pdf = (name: string, size = 8) => new File([new Uint8Array(size)], name, { type: "application/pdf" });
const png = (name: string) => new File([new Uint8Array([137, 80, 78, 71])], name, { type: "image/png" });
const choose = (...files: File[]) => fireEvent.change(screen.getByTestId("attachment-chooser"), { target: { files } });
const dropOnPane = (files: File[]) => {
  const dataTransfer = { types: ["Files"], files, dropEffect: "none" };
  fireEvent.dragEnter(pane(), { dataTransfer });
  fireEvent.drop(pane(), { dataTransfer });
};
const removeButtons = () => screen.queryAllByRole("button", { name: /^移除 / }).map((button) => button.getAttribute("aria-label"));

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  handleImages.mockReset();
});

describe("typing and sending text", () => {
  it("Enter sends the trimmed text and clears it; Shift+Enter and a repeating Enter do not send", () => {
    const { props } = show();
    type("  你好 \n");
    enter({ shiftKey: true });
    enter({ repeat: true });
    expect(props.onSend).not.toHaveBeenCalled();
    enter();
    expect(props.onSend).toHaveBeenCalledWith("你好");
    expect(box().value).toBe("");
    enter();
    expect(props.onSend).toHaveBeenCalledTimes(1);
  });

  it("an Enter within 80 ms of the end of a composition only confirms the input method's text", () => {
    vi.useFakeTimers();
    const { props } = show();
    fireEvent.compositionStart(box());
    type("你好");
    enter();
    fireEvent.compositionEnd(box());
    vi.advanceTimersByTime(79);
    enter();
    expect(props.onSend).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    enter();
    expect(props.onSend).toHaveBeenCalledWith("你好");
  });

  it("starts from a note token as the reference chip and sends it before the text", () => {
    const { props } = show({ initialValue: "!note:n1:夏日穿搭! 更口语一点" });
    expect(box().value).toBe("更口语一点");
    expect(screen.getByText("夏日穿搭")).toBeTruthy();
    enter();
    expect(props.onSend).toHaveBeenCalledWith("!note:n1:夏日穿搭! 更口语一点");
    expect(screen.queryByText("夏日穿搭")).toBeNull();
  });

  it("drops the reference when its chip is removed", () => {
    const { props } = show({ initialValue: "!note:n1:夏日穿搭!" });
    fireEvent.click(screen.getByRole("button", { name: "移除参考笔记" }));
    enter();
    expect(props.onSend).not.toHaveBeenCalled();
  });

  it("appends handed-in text once after one blank and reports it consumed", () => {
    const onAppendTextConsumed = vi.fn();
    const { rerender } = show({ onAppendTextConsumed });
    type("第一句");
    rerender({ appendText: "第二句" });
    expect(box().value).toBe("第一句 第二句");
    rerender({ appendText: "第二句" });
    expect(box().value).toBe("第一句 第二句");
    expect(onAppendTextConsumed).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(box());
  });

  it("gives the button for the moment: stop, a busy spinner, or send when there is something to send", () => {
    const onStop = vi.fn();
    const { rerender } = show({ isLoading: true, onStop });
    fireEvent.click(screen.getByRole("button", { name: "停止" }));
    expect(onStop).toHaveBeenCalledTimes(1);
    rerender({ isLoading: false, isPreparing: true });
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "处理中" }).disabled).toBe(true);
    rerender({ isLoading: false, isPreparing: false });
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "发送" }).disabled).toBe(true);
    type(" x ");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "发送" }).disabled).toBe(false);
    rerender({ isLoading: false, disabled: true });
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "发送" }).disabled).toBe(true);
  });
});

describe("mentions", () => {
  it("opens the popup filtered by the text after \"@\", not for an \"@\" inside a word", () => {
    show({ mentionAgents: [ABBY, CAB, WRITER] });
    type("hello @ab");
    expect(popup()).toBeTruthy();
    expect(options()).toEqual([
      ["🤖Abby配图", "true"],
      ["🚕Cab", "false"],
    ]);
    // 8 px above the text area's top (at 0 in this window).
    expect(popup()!.style.bottom).toBe(`${window.innerHeight + 8}px`);
    type("x@ab");
    expect(popup()).toBeNull();
    type("@zz");
    expect(popup()).toBeNull();
  });

  it("moves the highlight cyclically, picks with Enter and names the agent in the placeholder", () => {
    const onMentionSend = vi.fn();
    const { props } = show({ mentionAgents: [ABBY, CAB, WRITER], onMentionSend });
    type("请 @");
    fireEvent.keyDown(box(), { key: "ArrowUp" });
    expect(options().map(([, selected]) => selected)).toEqual(["false", "false", "true"]);
    fireEvent.keyDown(box(), { key: "ArrowDown" });
    fireEvent.keyDown(box(), { key: "ArrowDown" });
    enter();
    expect(box().value).toBe("请 @Cab ");
    expect(popup()).toBeNull();
    expect(box().placeholder).toBe("向 Cab 发送消息...");
    type("请 @Cab 帮我写");
    enter();
    expect(onMentionSend).toHaveBeenCalledWith([CAB], "请 帮我写");
    expect(props.onSend).not.toHaveBeenCalled();
    expect(box().value).toBe("");
    expect(box().placeholder).toBe("输入消息...");
  });

  it("forgets an agent whose \"@name\" was deleted", () => {
    const { props } = show({ mentionAgents: [ABBY], onMentionSend: vi.fn() });
    type("@");
    fireEvent.click(screen.getByRole("option", { name: /Abby/ }));
    expect(box().placeholder).toBe("向 Abby 发送消息...");
    type("@Ab 画图");
    expect(box().placeholder).toBe("输入消息...");
    enter();
    expect(props.onSend).toHaveBeenCalledWith("@Ab 画图");
  });

  it("closes on Escape and on a press outside; the toolbar's mention item inserts \"@\" and opens it", () => {
    const onToolbarItemClick = vi.fn();
    show({ mentionAgents: [ABBY, CAB], onToolbarItemClick });
    type("@");
    fireEvent.keyDown(box(), { key: "Escape" });
    expect(popup()).toBeNull();
    type("hi");
    fireEvent.click(screen.getByRole("button", { name: "提及智能体" }));
    expect(onToolbarItemClick).toHaveBeenCalledWith("mention");
    expect(box().value).toBe("hi@");
    expect(options()).toHaveLength(2);
    fireEvent.mouseDown(document.body);
    expect(popup()).toBeNull();
  });
});

describe("emoji", () => {
  it("toggles the picker from the toolbar, appends the pick at the end and closes", async () => {
    const onToolbarItemClick = vi.fn();
    show({ onToolbarItemClick });
    type("好");
    fireEvent.click(screen.getByRole("button", { name: "表情" }));
    fireEvent.click(await screen.findByRole("button", { name: "😀" }));
    expect(box().value).toBe("好😀");
    expect(screen.queryByRole("dialog", { name: "选择表情" })).toBeNull();
    expect(document.activeElement).toBe(box());
    expect(onToolbarItemClick).toHaveBeenCalledWith("emoji");
  });

  it("closes on Escape and on a press outside, and the button closes it again", async () => {
    show();
    const emoji = screen.getByRole("button", { name: "表情" });
    fireEvent.click(emoji);
    await screen.findByRole("button", { name: "😀" });
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "选择表情" })).toBeNull();
    fireEvent.click(emoji);
    fireEvent.mouseDown(box());
    expect(screen.queryByRole("dialog", { name: "选择表情" })).toBeNull();
    fireEvent.click(emoji);
    fireEvent.mouseDown(emoji);
    fireEvent.click(emoji);
    expect(screen.queryByRole("dialog", { name: "选择表情" })).toBeNull();
  });
});

describe("attachments", () => {
  it("attaches the first 10 of 12 dropped files under the overlay, and none on a full pane", () => {
    show();
    const dataTransfer = { types: ["Files"], files: [] };
    fireEvent.dragEnter(pane(), { dataTransfer });
    expect(screen.getByText("松开鼠标添加文件")).toBeTruthy();
    const twelve = Array.from({ length: 12 }, (_, i) => pdf(`${i + 1}.pdf`));
    dropOnPane(twelve);
    expect(screen.queryByText("松开鼠标添加文件")).toBeNull();
    expect(removeButtons()).toEqual(twelve.slice(0, 10).map((file) => `移除 ${file.name}`));
    dropOnPane([pdf("more.pdf")]);
    expect(removeButtons()).toHaveLength(10);
  });

  it("skips files over 5 MiB silently and shows name and size of a file chip", () => {
    show();
    choose(pdf("big.pdf", 5 * 1024 * 1024 + 1), pdf("small.pdf", 1536));
    expect(removeButtons()).toEqual(["移除 small.pdf"]);
    expect(screen.getByText("1.5 KB")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "移除 small.pdf" }));
    expect(removeButtons()).toEqual([]);
  });

  it("takes the owner's dropped files once and acknowledges them", () => {
    const onDroppedFilesProcessed = vi.fn();
    const dropped = [pdf("a.pdf")];
    const { rerender } = show({ droppedFiles: dropped, onDroppedFilesProcessed });
    rerender({ droppedFiles: dropped, placeholder: "再渲染" });
    expect(removeButtons()).toEqual(["移除 a.pdf"]);
    expect(onDroppedFilesProcessed).toHaveBeenCalledTimes(1);
  });

  it("takes only image items from a paste, and then no text", async () => {
    show();
    const picture = png("clip.png");
    const items = [
      { kind: "string", type: "text/plain", getAsFile: () => null },
      { kind: "file", type: "image/png", getAsFile: () => picture },
    ];
    const pasted = fireEvent.paste(box(), { clipboardData: { items } });
    expect(pasted).toBe(false);
    expect(removeButtons()).toEqual(["移除 clip.png"]);
    await waitFor(() => expect(screen.getByRole<HTMLImageElement>("img", { name: "clip.png" }).src).toMatch(/^data:image\/png;base64,/));
    expect(fireEvent.paste(box(), { clipboardData: { items: items.slice(0, 1) } })).toBe(true);
  });

  it("adds nothing when attachments are disabled", () => {
    show({ enableAttachments: false, droppedFiles: [pdf("a.pdf")] });
    dropOnPane([pdf("b.pdf")]);
    expect(removeButtons()).toEqual([]);
  });
});

describe("sending attachments", () => {
  let toasts: Toast[];
  let detach: () => void;
  beforeEach(() => {
    toasts = [];
    detach = attachDialogHost({ addToast: (toast) => toasts.push(toast), showConfirm: () => {}, showPrompt: () => {} });
  });
  afterEach(() => detach());

  it("announces uploaded images to the owner, then sends the plain text", async () => {
    handleImages.mockResolvedValue({
      success: true,
      images: [{ index: 1, url: "https://cdn.example.com/a.png", path: "/w/.images/uploaded/a.png", source: "upload", metadata: { filename: "a.png" } }],
    });
    const onImageAttachments = vi.fn();
    const { props } = show({ onImageAttachments, imageId: "img-1" });
    choose(png("a.png"));
    type("看看 ");
    enter();
    await waitFor(() => expect(props.onSend).toHaveBeenCalledWith("看看"));
    expect(handleImages).toHaveBeenCalledWith([expect.objectContaining({ name: "a.png" })], "upload");
    expect(onImageAttachments).toHaveBeenCalledWith([{ url: "https://cdn.example.com/a.png", filename: "a.png", path: "/w/.images/uploaded/a.png" }]);
    expect(removeButtons()).toEqual([]);
    expect(box().value).toBe("");
  });

  it.each([
    { case: "with the pipeline's reason", error: "上传图片失败: a.png", toast: "图片处理失败: 上传图片失败: a.png" },
    { case: "without one", error: "", toast: "图片处理失败: 未知错误" },
  ])("keeps text and attachments when the image pipeline fails, $case", async ({ error, toast }) => {
    handleImages.mockResolvedValue({ success: false, error });
    const { props } = show({ imageId: "img-1" });
    choose(png("a.png"));
    type("hi");
    enter();
    await waitFor(() => expect(toasts).toEqual([expect.objectContaining({ type: "error", message: toast })]));
    expect(props.onSend).not.toHaveBeenCalled();
    expect(removeButtons()).toEqual(["移除 a.png"]);
    expect(box().value).toBe("hi");
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "发送" }).disabled).toBe(false);
  });

  it("a send the owner refuses or fails gives the text and the attachments back", async () => {
    handleImages.mockResolvedValue({
      success: true,
      images: [{ index: 1, url: "https://cdn.example.com/a.png", path: "/w/.images/uploaded/a.png", source: "upload", metadata: { filename: "a.png" } }],
    });
    let answer: (sent: boolean) => void = () => {};
    const onSend = vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve)));
    show({ onSend, imageId: "img-1" });
    choose(png("a.png"));
    type("再亮一点");
    enter();
    await waitFor(() => expect(onSend).toHaveBeenCalledWith("再亮一点"));
    expect([box().value, removeButtons()]).toEqual(["", []]);
    await act(async () => answer(false));
    expect([box().value, removeButtons()]).toEqual(["再亮一点", ["移除 a.png"]]);
  });

  it.each<[string, boolean | undefined]>([
    ["a send that went out", true],
    ["an owner that answers nothing", undefined],
  ])("%s leaves the pane empty", async (_case, sent) => {
    const { props } = show({ onSend: vi.fn(async () => sent), initialValue: "!note:n1:夏日穿搭! 更口语一点" });
    enter();
    await act(async () => {});
    expect(props.onSend).toHaveBeenCalledTimes(1);
    expect(box().value).toBe("");
    expect(screen.queryByText("夏日穿搭")).toBeNull();
  });

  it("a text send that did not go out comes back with its reference, unless something new was typed", async () => {
    const answers: ((sent: boolean) => void)[] = [];
    show({ onSend: vi.fn(() => new Promise<boolean>((resolve) => answers.push(resolve))), initialValue: "!note:n1:夏日穿搭! 更口语一点" });
    enter();
    await act(async () => answers[0]!(false));
    expect(box().value).toBe("更口语一点");
    expect(screen.getByText("夏日穿搭")).toBeTruthy();

    enter();
    type("新的一句");
    await act(async () => answers[1]!(false));
    expect(box().value).toBe("新的一句");
  });

  it("shows the spinner while a send is being worked out and takes no second send", async () => {
    let finish: (result: ImageHandlerResult) => void = () => {};
    handleImages.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const { props } = show();
    choose(png("a.png"));
    enter();
    expect(await screen.findByRole("button", { name: "处理中" })).toBeTruthy();
    enter();
    await act(async () => finish({ success: true, images: [] }));
    expect(props.onSend).toHaveBeenCalledTimes(1);
    expect(handleImages).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: "发送" })).toBeTruthy();
  });

  it("sends a pasted 3 MB picture in \"look\" as the text part and one recompressed image part", async () => {
    vi.mocked(imageCompression).mockResolvedValue(new File([new Uint8Array([1, 2, 3])], "pasted-image", { type: "image/jpeg" }));
    const { props } = show();
    type(`look\ndata:image/jpeg;base64,${"A".repeat(4 * 1024 * 1024)}`);
    enter();
    await waitFor(() =>
      expect(props.onSend).toHaveBeenCalledWith([
        { type: "text", text: "look" },
        { type: "image", data: "AQID", mediaType: "image/jpeg", name: "pasted-image" },
      ]),
    );
    expect(box().value).toBe("");
  });
});
