import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { AssistantEntry as AssistantEntryRecord, AssistantEntryStatus, ContentBlock } from "../domain/agent/conversation/types";
import { RoleIcon } from "../roles/role-icon";
import { AssistantEntry, type AssistantEntryProps } from "./assistant-entry";

// The header's icon is drawn on every render of an entry, so its calls count the entry's renders.
vi.mock("../roles/role-icon", async (importOriginal) => {
  const real = await importOriginal<typeof import("../roles/role-icon")>();
  return { ...real, RoleIcon: vi.fn(real.RoleIcon) };
});

const text = (id: string, content: string, status: "streaming" | "completed" = "completed"): ContentBlock => ({
  type: "text",
  id,
  content,
  timestamp: 1,
  status,
});

const reply = (blocks: ContentBlock[], status: AssistantEntryStatus = "completed", id = "a1"): AssistantEntryRecord => ({
  type: "assistant",
  id,
  messageIds: [],
  timestamp: 1,
  status,
  blocks,
});

const hover = () => fireEvent.mouseEnter(document.querySelector("[data-entry]")!);
const footerLabels = () => screen.queryAllByRole("button").map((button) => button.textContent || button.getAttribute("aria-label"));

afterEach(cleanup);

describe("AssistantEntry header", () => {
  it.each<[AssistantEntryStatus, boolean]>([
    ["queued", true],
    ["processing", true],
    ["thinking", true],
    ["streaming", false],
    ["completed", false],
  ])("%s shows the waiting dots: %s", (status, dots) => {
    render(<AssistantEntry entry={reply([], status)} />);
    expect(screen.getByText("Agent")).toBeTruthy();
    expect(screen.queryByRole("status", { name: "等待回复" }) !== null).toBe(dots);
  });

  it("shows the agent's own name and icon", () => {
    render(<AssistantEntry entry={reply([])} agentName="写手" agentIcon="📝" />);
    expect(screen.getByRole("img", { name: "写手" }).textContent).toBe("📝");
  });
});

describe("AssistantEntry blocks", () => {
  it("shows the streamed text in the current block, with a cursor, and the others as stored", () => {
    const entry = reply([text("t1", "先看笔记"), text("t2", "", "streaming")], "streaming");
    const { container } = render(<AssistantEntry entry={entry} streamingText="再看数据" currentTextBlockId="t2" />);
    expect([...container.querySelectorAll("p")].map((p) => p.textContent)).toEqual(["先看笔记", "再看数据"]);
    expect(container.querySelectorAll(".animate-pulse").length).toBe(1);
  });

  it("a streaming block without text yet is only the cursor; a completed empty one is nothing", () => {
    const entry = reply([text("t1", ""), text("t2", "", "streaming")], "streaming");
    const { container } = render(<AssistantEntry entry={entry} streamingText="" currentTextBlockId="t2" />);
    expect([...container.querySelectorAll("p")].map((p) => p.textContent)).toEqual([""]);
    expect(container.querySelectorAll(".animate-pulse").length).toBe(1);
  });
});

describe("AssistantEntry footer", () => {
  const handlers = () => ({
    onStop: vi.fn(),
    onCopy: vi.fn(),
    onRegenerate: vi.fn(),
    onOpenAsDraft: vi.fn(),
    onLike: vi.fn(),
    onDislike: vi.fn(),
  });

  it.each<[AssistantEntryStatus, string[]]>([
    ["streaming", ["停止", "复制", "赞", "踩"]],
    ["queued", ["停止", "复制", "赞", "踩"]],
    ["completed", ["复制", "重新生成", "开为草稿", "赞", "踩"]],
  ])("while %s offers %j", (status, labels) => {
    render(<AssistantEntry entry={reply([text("t1", "好")], status)} {...handlers()} />);
    expect(footerLabels()).toEqual([]);
    hover();
    expect(footerLabels()).toEqual(labels);
    fireEvent.mouseLeave(document.querySelector("[data-entry]")!);
    expect(footerLabels()).toEqual([]);
  });

  it("offers only what it has handlers for, as the chat view gives them", () => {
    const { onStop, onOpenAsDraft } = handlers();
    const view = render(<AssistantEntry entry={reply([text("t1", "好")], "streaming")} onStop={onStop} onOpenAsDraft={onOpenAsDraft} />);
    hover();
    expect(footerLabels()).toEqual(["停止"]);
    view.rerender(<AssistantEntry entry={reply([text("t1", "好")])} onStop={onStop} onOpenAsDraft={onOpenAsDraft} />);
    expect(footerLabels()).toEqual(["开为草稿"]);
    expect(screen.getByRole("button", { name: "开为草稿" }).getAttribute("title")).toBe("基于本条回复开一份新草稿（选题理由自动预填）");
  });

  it("opens a draft from the text blocks, a blank line between them, trimmed", () => {
    const calls = handlers();
    const tool: ContentBlock = { type: "tool", id: "x", toolCallId: "c", name: "get_note", input: {}, timestamp: 1, status: "success" };
    render(<AssistantEntry entry={reply([text("t1", "  标题"), tool, text("t2", "正文\n"), text("t3", "")])} {...calls} />);
    hover();
    fireEvent.click(screen.getByRole("button", { name: "开为草稿" }));
    fireEvent.click(screen.getByRole("button", { name: "复制" }));
    expect(calls.onOpenAsDraft).toHaveBeenCalledWith("标题\n\n正文");
    expect(calls.onCopy.mock.calls[0]?.[0]).toBe("标题\n\n正文");
  });
});

describe("AssistantEntry while another entry streams", () => {
  function Conversation({ entries, streamingText, ...rest }: { entries: AssistantEntryRecord[]; streamingText: string } & Partial<AssistantEntryProps>) {
    return (
      <>
        {entries.map((entry) => (
          <AssistantEntry key={entry.id} entry={entry} streamingText={streamingText} currentTextBlockId="live" agentIcon="https://img.example/agent.png" agentName={entry.id} {...rest} />
        ))}
      </>
    );
  }

  it("only the entry with the current block renders again for each delta", () => {
    const onStop = () => {};
    const entries = [reply([text("old", "上一条")], "completed", "a0"), reply([text("live", "", "streaming")], "streaming", "a1")];
    const view = render(<Conversation entries={entries} streamingText="一" onStop={onStop} />);
    vi.mocked(RoleIcon).mockClear();
    for (const delta of ["一二", "一二三"]) view.rerender(<Conversation entries={entries} streamingText={delta} onStop={onStop} />);
    expect(vi.mocked(RoleIcon).mock.calls.map(([props]) => props.name)).toEqual(["a1", "a1"]);
    expect(screen.getByText("一二三")).toBeTruthy();
  });
});
