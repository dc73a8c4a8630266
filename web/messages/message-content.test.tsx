import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { MessageContent, type RenderedPart } from "./message-content";

vi.mock("./mermaid-loader", () => ({ loadMermaid: vi.fn(() => new Promise(() => {})) }));
vi.mock("./open-image-gallery", () => ({ openImageGallery: vi.fn() }));

afterEach(cleanup);

const thinkingToggles = () => screen.queryAllByRole("button", { name: /思考过程/ });

describe("MessageContent", () => {
  it("a streaming answer shows its Markdown and an open-ended thinking block", () => {
    const { container } = render(<MessageContent content="**Answer** <thinking>plan" />);
    expect(screen.getByText("Answer").tagName).toBe("STRONG");
    const [toggle] = thinkingToggles();
    expect(toggle?.getAttribute("aria-expanded")).toBe("false");
    expect(screen.getByTestId("thinking-pulse")).toBeTruthy();
    expect(container.textContent).not.toContain("plan");
    fireEvent.click(toggle!);
    expect(screen.getByText("plan").tagName).toBe("PRE");
  });

  it("a finished section has no pulsing dot", () => {
    render(<MessageContent content="<think>plan</think>Done" />);
    expect(thinkingToggles()).toHaveLength(1);
    expect(screen.queryByTestId("thinking-pulse")).toBeNull();
    expect(screen.getByText("Done")).toBeTruthy();
  });

  it("text parts alone are joined by line breaks into one text", () => {
    const { container } = render(
      <MessageContent content={[{ type: "text", text: "```js\nconst a = 1;" }, { type: "text", text: "const b = 2;\n```" }]} />,
    );
    expect(container.querySelector("pre code")?.textContent).toBe("const a = 1;\nconst b = 2;");
  });

  it("a mixed list renders each part by its kind, and an unknown one as JSON", () => {
    const parts = [
      { type: "text", text: "Here:" },
      { type: "thinking", reasoning: "why" },
      { type: "image", data: "iVBOR", mediaType: "image/jpeg", name: "pic" },
      { type: "file", data: "uploads/a.pdf", mediaType: "application/pdf", filename: "a.pdf" },
      { type: "audio", data: "x" },
    ] as unknown as RenderedPart[];
    const { container } = render(<MessageContent content={parts} />);
    expect(screen.getByText("Here:")).toBeTruthy();
    expect(thinkingToggles()).toHaveLength(1);
    expect(screen.getByRole("img", { name: "pic" }).getAttribute("src")).toBe("data:image/jpeg;base64,iVBOR");
    expect(screen.getByText("a.pdf")).toBeTruthy();
    expect(container.querySelector("pre")?.textContent).toBe(JSON.stringify({ type: "audio", data: "x" }, null, 2));
  });
});
