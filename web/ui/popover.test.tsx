import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState, type ReactElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { Button } from "./button";
import { Popover, PopoverContent, PopoverTrigger } from "./popover";

afterEach(cleanup);

function Menu({ onChildClick }: { onChildClick?: () => void }) {
  return (
    <>
      <p>别处</p>
      <Popover>
        <PopoverTrigger asChild>
          <Button variant="outline" onClick={onChildClick}>
            更多
          </Button>
        </PopoverTrigger>
        <PopoverContent align="end" side="top">
          <button type="button">重命名</button>
        </PopoverContent>
      </Popover>
    </>
  );
}

const trigger = () => screen.getByRole("button", { name: "更多" });
const panel = () => screen.queryByRole("dialog");

describe("Popover", () => {
  it("renders the panel only while open; the trigger toggles it", () => {
    render(<Menu />);
    expect(panel()).toBeNull();
    expect(trigger().getAttribute("aria-expanded")).toBe("false");
    fireEvent.click(trigger());
    expect(panel()?.textContent).toBe("重命名");
    expect(trigger().getAttribute("aria-expanded")).toBe("true");
    fireEvent.click(trigger());
    expect(panel()).toBeNull();
  });

  it.each([
    ["a press elsewhere on the page", () => fireEvent.mouseDown(screen.getByText("别处")), false],
    ["Escape", () => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" }), false],
    ["a press inside the panel", () => fireEvent.mouseDown(screen.getByText("重命名")), true],
    ["another key", () => fireEvent.keyDown(document.body, { key: "Enter" }), true],
  ])("after %s it is open: %s", (_what, act, stillOpen) => {
    render(<Menu />);
    fireEvent.click(trigger());
    act();
    expect(panel() !== null).toBe(stillOpen);
  });

  it("opened and closed by the trigger's own press and click stays toggled, not reopened", () => {
    // A real click is a press then a click; the press must not count as outside.
    render(<Menu />);
    fireEvent.click(trigger());
    fireEvent.mouseDown(trigger());
    fireEvent.click(trigger());
    expect(panel()).toBeNull();
  });

  it("gives the focus back to the trigger on Escape", () => {
    render(<Menu />);
    fireEvent.click(trigger());
    screen.getByText("重命名").focus();
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(document.activeElement).toBe(trigger());
  });

  it("with asChild keeps the child's element and its own click handler", () => {
    const onChildClick = vi.fn();
    render(<Menu onChildClick={onChildClick} />);
    // One button, the child's: the trigger draws none of its own around it.
    expect(screen.getAllByRole("button")).toHaveLength(1);
    fireEvent.click(trigger());
    expect(onChildClick).toHaveBeenCalledTimes(1);
    expect(panel()).not.toBeNull();
  });

  it("places the panel by side and align", () => {
    render(<Menu />);
    fireEvent.click(trigger());
    expect(panel()?.className).toContain("bottom-full");
    expect(panel()?.className).toContain("right-0");
  });

  it("left to its owner, tells it of every change and follows its answer", () => {
    function Owned() {
      const [open, setOpen] = useState(true);
      return (
        <Popover open={open} onOpenChange={setOpen}>
          <PopoverTrigger>更多</PopoverTrigger>
          <PopoverContent>
            <button type="button" onClick={() => setOpen(false)}>
              重命名
            </button>
          </PopoverContent>
        </Popover>
      );
    }
    render(<Owned />);
    fireEvent.click(screen.getByText("重命名"));
    expect(panel()).toBeNull();
    fireEvent.click(trigger());
    expect(panel()).not.toBeNull();
  });

  it.each<[string, ReactElement]>([
    ["PopoverTrigger", <PopoverTrigger>更多</PopoverTrigger>],
    ["PopoverContent", <PopoverContent>内容</PopoverContent>],
  ])("%s outside a Popover fails with a clear message", (_name, element) => {
    // React reports the throw to the window and the console before rethrowing; keep the log clean.
    const swallow = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener("error", swallow);
    vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      expect(() => render(element)).toThrow("Popover components must be used within Popover");
    } finally {
      window.removeEventListener("error", swallow);
      vi.restoreAllMocks();
    }
  });
});
