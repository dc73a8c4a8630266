import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { AgentStatus } from "../domain/agent/conversation/types";
import { ChatHeader } from "./chat-header";

afterEach(cleanup);

describe("ChatHeader", () => {
  // "awaiting_tool_result" counts as busy elsewhere, but the header knows only the statuses that
  // events set; it reads "就绪" for it.
  it.each<[AgentStatus, string, string]>([
    ["idle", "就绪", "在线"],
    ["thinking", "思考中", "思考"],
    ["responding", "思考中", "思考"],
    ["planning_tool", "思考中", "思考"],
    ["awaiting_tool_result", "就绪", "在线"],
    ["error", "就绪", "在线"],
  ])("status %s shows %s (narrow %s)", (status, wide, narrow) => {
    render(<ChatHeader agentName="写手" status={status} />);
    const badge = screen.getByRole("status");
    expect(badge.getAttribute("aria-label")).toBe(wide);
    expect([...badge.querySelectorAll("span")].map((span) => span.textContent).filter(Boolean)).toEqual([wide, narrow]);
  });

  it("names a conversation without an agent name 新对话", () => {
    render(<ChatHeader status="idle" />);
    expect(screen.getByRole("heading").textContent).toBe("新对话");
  });

  it("offers the back button only with onBack", () => {
    const onBack = vi.fn();
    const view = render(<ChatHeader agentName="写手" status="idle" />);
    expect(screen.queryByRole("button", { name: "返回" })).toBeNull();
    view.rerender(<ChatHeader agentName="写手" status="idle" onBack={onBack} />);
    fireEvent.click(screen.getByRole("button", { name: "返回" }));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});
