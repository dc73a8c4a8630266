import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { AgentPickerDialog } from "./agent-picker-dialog";
import { testAgentRole } from "./test-support/agent-role";

const role = (id: string | number, name: string, isCustom = false) => testAgentRole(id, name, isCustom ? { isCustom: true } : {});

afterEach(cleanup);

describe("the agent picker", () => {
  it("without agents says so, and still counts them", () => {
    render(<AgentPickerDialog isOpen agents={[]} onClose={() => {}} onSelect={() => {}} />);
    const dialog = screen.getByRole("dialog", { name: "选择智能体" });
    expect(within(dialog).getByText("暂无可用的智能体")).toBeTruthy();
    expect(within(dialog).getByText("请在后台添加智能体角色")).toBeTruthy();
    expect(within(dialog).getByText("0 个智能体就绪")).toBeTruthy();
  });

  it("offers no way to manage roles unless asked for", () => {
    render(<AgentPickerDialog isOpen agents={[role(1, "官方"), role("c", "我的", true)]} onClose={() => {}} onSelect={() => {}} />);
    expect(screen.queryByRole("button", { name: "管理" })).toBeNull();
    expect(screen.queryByRole("button", { name: "管理角色" })).toBeNull();
  });

  it.each(["管理", "管理角色"])("%s asks for role management, then closes", (label) => {
    const calls: string[] = [];
    render(
      <AgentPickerDialog
        isOpen
        agents={[role("c", "我的", true)]}
        onClose={() => calls.push("close")}
        onSelect={() => calls.push("select")}
        onManageRoles={() => calls.push("manage")}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(calls).toEqual(["manage", "close"]);
  });

  it("a card hands its id over, then closes; a closed picker draws nothing", () => {
    const onSelect = vi.fn();
    const onClose = vi.fn();
    const { rerender } = render(<AgentPickerDialog isOpen agents={[role(42, "官方")]} onClose={onClose} onSelect={onSelect} />);
    fireEvent.click(screen.getByRole("button", { name: /官方/ }));
    expect(onSelect).toHaveBeenCalledWith(42);
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender(<AgentPickerDialog isOpen={false} agents={[role(42, "官方")]} onClose={onClose} onSelect={onSelect} />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
