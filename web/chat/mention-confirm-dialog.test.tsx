import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { MentionConfirmDialog, type MentionConfirmDialogProps } from "./mention-confirm-dialog";

const WRITER = { id: "r1", name: "写手", icon: "📝" };
const ANALYST = { id: "r2", name: "分析师", icon: "📊" };

function show(overrides: Partial<MentionConfirmDialogProps> = {}) {
  const props: MentionConfirmDialogProps = {
    isOpen: true,
    agents: [WRITER, ANALYST],
    defaultMessage: "帮我看看这篇",
    onConfirm: vi.fn(),
    onCancel: vi.fn(),
    ...overrides,
  };
  const view = render(<MentionConfirmDialog {...props} />);
  return { props, rerender: (next: Partial<MentionConfirmDialogProps>) => view.rerender(<MentionConfirmDialog {...props} {...next} />) };
}

const chooseFormat = (label: string) => {
  fireEvent.click(screen.getByRole("button", { name: /摘要模式|结构化模式|原文模式|自定义模式/ }));
  fireEvent.click(screen.getByRole("option", { name: new RegExp(label) }));
};
const sent = (props: MentionConfirmDialogProps) => vi.mocked(props.onConfirm).mock.calls.at(-1)?.[0];

afterEach(cleanup);

describe("the mention dialog", () => {
  it("text typed under custom is not sent once another format is chosen", async () => {
    const { props } = show();
    expect(screen.getByText("将消息发送给 2 个智能体")).toBeTruthy();
    chooseFormat("自定义模式");
    fireEvent.change(screen.getByPlaceholderText("输入要传递给智能体的上下文信息..."), { target: { value: "早先定下的标题" } });
    chooseFormat("原文模式");
    expect(screen.queryByPlaceholderText("输入要传递给智能体的上下文信息...")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "发送" }));
    await waitFor(() => expect(props.onConfirm).toHaveBeenCalledTimes(1));
    expect(sent(props)).toEqual({
      contextFormat: "raw",
      agentConfigs: [
        { agent: WRITER, customMessage: "", useCustomMessage: false },
        { agent: ANALYST, customMessage: "", useCustomMessage: false },
      ],
      addToCurrentGroup: false,
    });
  });

  it("custom sends the text; per-agent instructions send what each agent was given", async () => {
    const { props } = show();
    chooseFormat("自定义模式");
    fireEvent.change(screen.getByPlaceholderText("输入要传递给智能体的上下文信息..."), { target: { value: "只谈价格" } });
    fireEvent.click(screen.getByLabelText("为每个智能体配置不同的附加指令"));
    fireEvent.change(screen.getByPlaceholderText("给 分析师 的附加指令（可选）..."), { target: { value: "列出数字" } });
    fireEvent.click(screen.getByRole("button", { name: "发送" }));
    await waitFor(() => expect(props.onConfirm).toHaveBeenCalledTimes(1));
    expect(sent(props)).toMatchObject({
      contextFormat: "custom",
      customContext: "只谈价格",
      agentConfigs: [
        { agent: WRITER, customMessage: "", useCustomMessage: false },
        { agent: ANALYST, customMessage: "列出数字", useCustomMessage: true },
      ],
    });
  });

  it("one agent: no per-agent option; an empty message says so", () => {
    show({ agents: [WRITER], defaultMessage: "" });
    expect(screen.queryByLabelText("为每个智能体配置不同的附加指令")).toBeNull();
    expect(screen.getByText("（无消息内容）")).toBeTruthy();
    expect(screen.queryByText(/将新会话添加到当前群组/)).toBeNull();
  });

  it("keeps typed instructions when handed the same agents anew, and clears them for other agents", () => {
    const { rerender } = show();
    fireEvent.click(screen.getByLabelText("为每个智能体配置不同的附加指令"));
    const field = () => screen.getByPlaceholderText("给 写手 的附加指令（可选）...") as HTMLTextAreaElement;
    fireEvent.change(field(), { target: { value: "短一点" } });
    rerender({ agents: [{ ...WRITER }, { ...ANALYST }] });
    expect(field().value).toBe("短一点");
    rerender({ agents: [WRITER, { id: "r3", name: "新人", icon: "🌟" }] });
    expect(field().value).toBe("");
  });

  it("while sending both buttons are disabled behind Loading...; a failed send makes them usable again", async () => {
    let fail: (error: Error) => void = () => {};
    const onConfirm = vi.fn(() => new Promise<void>((_resolve, reject) => (fail = reject)));
    vi.spyOn(console, "error").mockImplementation(() => {});
    show({ onConfirm });
    fireEvent.click(screen.getByRole("button", { name: "发送" }));
    await waitFor(() => expect(screen.getByText("Loading...")).toBeTruthy());
    expect((screen.getByRole("button", { name: "发送" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "取消" }) as HTMLButtonElement).disabled).toBe(true);
    fail(new Error("创建会话失败"));
    await waitFor(() => expect(screen.queryByText("Loading...")).toBeNull());
    expect((screen.getByRole("button", { name: "发送" }) as HTMLButtonElement).disabled).toBe(false);
    vi.restoreAllMocks();
  });

  it("offers the group choice only with a current group, on at first", async () => {
    const { props } = show({ currentGroupId: "g1", currentGroupName: "选题组" });
    const choice = screen.getByLabelText("将新会话添加到当前群组「选题组」") as HTMLInputElement;
    expect(choice.checked).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "发送" }));
    await waitFor(() => expect(props.onConfirm).toHaveBeenCalled());
    expect(sent(props)?.addToCurrentGroup).toBe(true);
  });

  it("draws nothing while closed", () => {
    show({ isOpen: false });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
