import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams } from "../studio/image-options";
import { ImageChatSessionView, type ImageChatSessionViewProps } from "./image-chat-session-view";
import type { ImageChatMessage, ImageChatSession } from "./use-image-chat-session";

afterEach(cleanup);

const PICTURE = "https://cdn.example.com/out.png";

const turns: ImageChatMessage[] = [
  { role: "user", content: "一只橘猫", timestamp: 1 },
  { role: "assistant", content: "好的 **已生成**", images: [PICTURE], timestamp: 2 },
  { role: "assistant", content: '<img src="x" onerror="alert(1)">', timestamp: 3 },
];

function renderView(session: Partial<ImageChatSession> = {}, props: Partial<ImageChatSessionViewProps> = {}, params: Partial<ImageGenerationParams> = {}) {
  const full: ImageChatSession = {
    sessionId: "s1",
    messages: turns,
    isLoading: false,
    error: null,
    generatedCount: 1,
    startSession: vi.fn(async () => "s1"),
    sendMessage: vi.fn(async () => true),
    switchModel: vi.fn(async () => {}),
    endSession: vi.fn(),
    ...session,
  };
  const handlers = {
    onUpdateParams: vi.fn(),
    onDownload: vi.fn(),
    onSaveToGallery: vi.fn(async () => {}),
    onEnd: vi.fn(),
  };
  const view = render(
    <ImageChatSessionView session={full} editedParams={{ ...DEFAULT_IMAGE_PARAMS, ...params }} service="gemini" {...handlers} {...props} />,
  );
  return { view, session: full, ...handlers };
}

const input = () => screen.getByRole("textbox") as HTMLTextAreaElement;

describe("before the session exists", () => {
  it("shows the opening while it loads", () => {
    renderView({ sessionId: null, messages: [], isLoading: true });
    expect(screen.getByText("正在创建对话会话…")).toBeTruthy();
  });

  it("shows why it failed and goes back to the list", () => {
    const { session, onEnd } = renderView({ sessionId: null, messages: [], error: "创建会话失败" });
    expect(screen.getByText("创建会话失败")).toBeTruthy();
    fireEvent.click(screen.getByText("返回列表"));
    expect(session.endSession).toHaveBeenCalled();
    expect(onEnd).toHaveBeenCalled();
  });
});

describe("a session", () => {
  it("has a header per service and ends on 结束会话", () => {
    const { session, onEnd, view } = renderView({ generatedCount: 2 });
    expect(screen.getByText("Gemini 对话会话")).toBeTruthy();
    expect(screen.getByText("· 已生成 2 张")).toBeTruthy();
    fireEvent.click(screen.getByText("结束会话"));
    expect(session.endSession).toHaveBeenCalled();
    expect(onEnd).toHaveBeenCalled();

    view.unmount();
    renderView({}, { service: "gpt-image" });
    expect(screen.getByText("GPT-Image 对话会话")).toBeTruthy();
    expect(screen.queryByText(/默认通用 · /)).toBeNull();
  });

  it("offers each picture for download, the task list and the agent", async () => {
    const onSendToAI = vi.fn();
    const { onDownload, onSaveToGallery } = renderView({}, { onSendToAI });
    fireEvent.click(screen.getByText("下载"));
    expect(onDownload).toHaveBeenCalledWith(PICTURE);
    fireEvent.click(screen.getByText("发送给 AI"));
    expect(onSendToAI).toHaveBeenCalledWith(PICTURE, "好的 **已生成**");
    const save = screen.getByTitle("保存到任务列表");
    fireEvent.click(save);
    expect(onSaveToGallery).toHaveBeenCalledWith(PICTURE, "一只橘猫");
    await waitFor(() => expect(screen.getByText("已存入")).toBeTruthy());
  });

  it("leaves a picture unsaved when saving fails", async () => {
    const onSaveToGallery = vi.fn(async () => Promise.reject(new Error("no")));
    renderView({}, { onSaveToGallery });
    await act(async () => fireEvent.click(screen.getByTitle("保存到任务列表")));
    expect(screen.getByText("存入图库")).toBeTruthy();
    expect(screen.queryByText("发送给 AI")).toBeNull();
  });

  it("shows the proxy's text as Markdown and never as HTML", () => {
    const { view } = renderView();
    expect(view.container.querySelector("strong")?.textContent).toBe("已生成");
    expect(view.container.querySelector('img[src="x"]')).toBeNull();
  });

  it("shows the running turn and the error", () => {
    renderView({ isLoading: true, error: "发送消息失败" });
    expect(screen.getByText("正在生成中…")).toBeTruthy();
    expect(screen.getByText("发送消息失败")).toBeTruthy();
    expect(input().disabled).toBe(true);
  });
});

describe("the input", () => {
  it.each<[string, Partial<KeyboardEventInit> & { isComposing?: boolean }, boolean]>([
    ["Enter sends", {}, true],
    ["Shift+Enter is a new line", { shiftKey: true }, false],
    ["Enter that confirms a composition does not send", { isComposing: true }, false],
  ])("%s", (_, keys, sends) => {
    const { session } = renderView();
    fireEvent.change(input(), { target: { value: "  换成蓝色  " } });
    expect(screen.getByText("8/5000")).toBeTruthy();
    fireEvent.keyDown(input(), { key: "Enter", ...keys });
    if (sends) expect(session.sendMessage).toHaveBeenCalledWith("换成蓝色", []);
    else expect(session.sendMessage).not.toHaveBeenCalled();
  });

  it("sends attached pictures alone with the default prompt", async () => {
    const { session, view } = renderView();
    const picker = view.container.querySelector('input[type="file"]') as HTMLInputElement;
    const file = new File([new Uint8Array([1, 2, 3])], "a.png", { type: "image/png" });
    await act(async () => {
      fireEvent.change(picker, { target: { files: [file] } });
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(screen.getByAltText("附图 1")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("发送"));
    expect(session.sendMessage).toHaveBeenCalledWith("请根据这张图片进行编辑", ["data:image/png;base64,AQID"]);
  });

  it("a message refused or failed gives the text and the pictures back", async () => {
    let settle: (sent: boolean) => void = () => {};
    const { session, view } = renderView({ sendMessage: vi.fn(() => new Promise<boolean>((resolve) => (settle = resolve))) });
    const picker = view.container.querySelector('input[type="file"]') as HTMLInputElement;
    await act(async () => {
      fireEvent.change(picker, { target: { files: [new File([new Uint8Array([1, 2, 3])], "a.png", { type: "image/png" })] } });
    });
    await screen.findByAltText("附图 1");
    fireEvent.change(input(), { target: { value: "再亮一点 " } });
    fireEvent.keyDown(input(), { key: "Enter" });
    expect(session.sendMessage).toHaveBeenCalledWith("再亮一点", ["data:image/png;base64,AQID"]);
    expect(input().value).toBe("");
    await act(async () => settle(false));
    expect(input().value).toBe("再亮一点 ");
    expect(screen.getByAltText("附图 1")).toBeTruthy();
  });

  it("a message that went out leaves the composer empty", async () => {
    const { session } = renderView();
    fireEvent.change(input(), { target: { value: "再亮一点" } });
    fireEvent.keyDown(input(), { key: "Enter" });
    await act(async () => {});
    expect(session.sendMessage).toHaveBeenCalledWith("再亮一点", []);
    expect(input().value).toBe("");
  });

  it("sends nothing when empty and names the first message differently", () => {
    const { session, view } = renderView({ messages: [] });
    expect(input().placeholder).toBe("描述你想生成的图片…");
    fireEvent.keyDown(input(), { key: "Enter" });
    expect(session.sendMessage).not.toHaveBeenCalled();
    view.unmount();
    renderView();
    expect(input().placeholder).toBe("描述你想修改的内容…");
  });
});

describe("gemini settings", () => {
  it.each([
    [{}, "默认通用 · 1:1 · 2K"],
    [{ template: "fashion", aspectRatio: "9:16", resolution: "4K" }, "时尚产品 · 9:16 · 4K"],
    [{ template: "gone" }, "默认通用 · 1:1 · 2K"],
  ])("sums up %j", (params, summary) => {
    renderView({}, {}, params);
    expect(screen.getByText(summary)).toBeTruthy();
  });

  it("moves the session to another tier, only while idle", () => {
    const { session, onUpdateParams, view } = renderView();
    fireEvent.click(screen.getByText("默认通用 · 1:1 · 2K"));
    fireEvent.click(screen.getByText("顶级"));
    expect(onUpdateParams).toHaveBeenCalledWith({ chatModel: "gemini-3-pro-image-preview" });
    expect(session.switchModel).toHaveBeenCalledWith("gemini-3-pro-image-preview");
    fireEvent.click(screen.getByText("16:9"));
    expect(onUpdateParams).toHaveBeenLastCalledWith({ aspectRatio: "16:9" });
    expect(session.switchModel).toHaveBeenCalledTimes(1);
    view.unmount();

    const busy = renderView({ isLoading: true });
    fireEvent.click(screen.getByText("默认通用 · 1:1 · 2K"));
    fireEvent.click(screen.getByText("标准"));
    expect(busy.session.switchModel).not.toHaveBeenCalled();
  });
});
