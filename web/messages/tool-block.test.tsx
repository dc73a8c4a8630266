import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ToolBlock, ToolBlockStatus } from "../domain/agent/conversation/types";
import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { ToolBlockView } from "./tool-block";

const block = (overrides: Partial<ToolBlock> = {}): ToolBlock => ({
  type: "tool",
  id: "tool-1",
  toolCallId: "call-1",
  name: "mcp__xiaohongshu-mcp__get_note",
  input: {},
  timestamp: 1,
  status: "success",
  ...overrides,
});

const open = () => fireEvent.click(screen.getByRole("button", { expanded: false }));
const preOf = (heading: string) => screen.getByText(heading).parentElement!.querySelector("pre")!.textContent;

afterEach(cleanup);

describe("ToolBlockView collapsed", () => {
  it.each<[ToolBlockStatus, string, string]>([
    ["planning", "看当前笔记", "Planning..."],
    ["executing", "正在 看当前笔记…", "Executing..."],
    ["success", "看当前笔记", "Completed"],
    ["error", "看当前笔记", "Error"],
  ])("%s reads %j with the badge %j", (status, text, badge) => {
    render(<ToolBlockView block={block({ status })} />);
    const row = screen.getByRole("button");
    expect(row.getAttribute("aria-expanded")).toBe("false");
    expect([...row.querySelectorAll("span")].map((span) => span.textContent)).toEqual([text, badge]);
  });
});

describe("ToolBlockView expanded", () => {
  it("shows the raw name, the duration, the call id, the input and a text output as it is", () => {
    render(<ToolBlockView block={block({ input: { note_id: "7" }, output: "标题：秋天", duration: 1.236 })} />);
    open();
    expect(screen.getByText("mcp__xiaohongshu-mcp__get_note")).toBeTruthy();
    expect(screen.getByText("• 1.24s").textContent).toBe(" • 1.24s");
    expect(screen.getByText("ID: call-1")).toBeTruthy();
    expect(preOf("Input")).toBe('{\n  "note_id": "7"\n}');
    expect(preOf("Output")).toBe("标题：秋天");
  });

  it("prints an object output as indented JSON and leaves out an empty input", () => {
    render(<ToolBlockView block={block({ output: { ok: true } })} defaultExpanded />);
    expect(preOf("Output")).toBe('{\n  "ok": true\n}');
    expect(screen.queryByText("Input")).toBeNull();
  });

  it("while planning says Generating input...", () => {
    render(<ToolBlockView block={block({ status: "planning" })} defaultExpanded />);
    expect(screen.getByText("Generating input...")).toBeTruthy();
    expect(screen.queryByText("Waiting for result...")).toBeNull();
  });

  it("while executing says Waiting for result... and shows neither a duration nor an output", () => {
    render(<ToolBlockView block={block({ status: "executing", duration: 2, output: "old" })} defaultExpanded />);
    expect(screen.getByText("Waiting for result...")).toBeTruthy();
    expect(screen.queryByText("• 2.00s")).toBeNull();
    expect(screen.queryByText("Output")).toBeNull();
    expect(screen.queryByText("AI 图像绘制中...")).toBeNull();
  });

  it.each([
    ["the service it names", { prompt: "一只猫", service: "qwen" }, "qwen"],
    ["gemini without one", { prompt: "一只猫" }, "gemini"],
  ])("an image task at work shows its progress with %s", (_, input, service) => {
    render(<ToolBlockView block={block({ name: "mcp__image-editor-mcp__create_image_task", status: "executing", input })} defaultExpanded />);
    expect(screen.getByText("AI 图像绘制中...")).toBeTruthy();
    expect(screen.getByText(service)).toBeTruthy();
    expect(screen.getByText("“一只猫”")).toBeTruthy();
  });

  it("hands a picture result to the result renderer, which sees it as the tool returned it", () => {
    const output = { type: "text", text: JSON.stringify([{ type: "text", text: JSON.stringify({ images: [{ url: "https://x/a.png" }] }) }]) };
    render(<ToolBlockView block={block({ name: "create_image_task", output })} defaultExpanded />);
    // The renderer draws no gallery for the wrapped text part: it prints the object itself.
    expect(preOf("Output")).toBe(JSON.stringify(output, null, 2));
    expect(screen.queryByRole("img")).toBeNull();
  });
});

describe("ToolBlockView and the image studio", () => {
  const requestOpenGallery = vi.fn();
  const loadFromBackend = vi.fn(async () => {});
  const original = useImageGenerationStore.getState();

  beforeEach(() => {
    requestOpenGallery.mockClear();
    loadFromBackend.mockClear();
    useImageGenerationStore.setState({ requestOpenGallery, loadFromBackend });
  });
  afterEach(() => useImageGenerationStore.setState(original, true));

  const imageBlock = (index: number, status: ToolBlockStatus) =>
    block({ id: `tool-${index}`, toolCallId: `call-${index}`, name: "mcp__image-editor-mcp__create_image_task", status });

  function Conversation({ statuses }: { statuses: ToolBlockStatus[] }) {
    return (
      <>
        {statuses.map((status, index) => (
          <ToolBlockView key={index} block={imageBlock(index, status)} />
        ))}
      </>
    );
  }

  it("opening an old conversation with ten image tool calls neither opens the gallery nor loads tasks", () => {
    const view = render(<Conversation statuses={Array<ToolBlockStatus>(10).fill("success")} />);
    view.rerender(<Conversation statuses={Array<ToolBlockStatus>(10).fill("success")} />);
    expect(requestOpenGallery).not.toHaveBeenCalled();
    expect(loadFromBackend).not.toHaveBeenCalled();
  });

  it("a call that finishes while shown opens the gallery and reloads the tasks once", () => {
    const view = render(<Conversation statuses={["success", "executing"]} />);
    view.rerender(<Conversation statuses={["success", "success"]} />);
    view.rerender(<Conversation statuses={["success", "success"]} />);
    expect(requestOpenGallery).toHaveBeenCalledTimes(1);
    expect(loadFromBackend).toHaveBeenCalledTimes(1);
  });

  it.each(["generate_image", "edit_image", "drevla_paint", "qwen_edit"])("%s counts as an image tool", (name) => {
    const view = render(<ToolBlockView block={block({ name, status: "executing" })} />);
    view.rerender(<ToolBlockView block={block({ name, status: "error" })} />);
    expect(requestOpenGallery).toHaveBeenCalledTimes(1);
  });

  it("other tools leave the studio alone", () => {
    const view = render(<ToolBlockView block={block({ status: "executing" })} />);
    view.rerender(<ToolBlockView block={block({ status: "success" })} />);
    expect(requestOpenGallery).not.toHaveBeenCalled();
    expect(loadFromBackend).not.toHaveBeenCalled();
  });
});
