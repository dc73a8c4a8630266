import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { memo, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { flattenChildren, PaneRuns } from "./pane-runs";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("flattenChildren", () => {
  it.each([
    ["nothing", undefined, 0],
    ["an empty list", [], 0],
    ["holes of a condition", [null, false, undefined, ""], 0],
    ["nested lists", [<p key="1" />, [<p key="2" />, [<p key="3" />]], null], 3],
    ["one element", <p />, 1],
  ])("%s gives %d", (_, children, expected) => {
    expect(flattenChildren(children).length).toBe(expected);
  });
});

describe("PaneRuns", () => {
  const renders: string[] = [];
  const Entry = memo(function Entry({ id, text }: { id: string; text: string }) {
    renders.push(id);
    const [open, setOpen] = useState(false);
    return (
      <button type="button" onClick={() => setOpen(true)}>
        {`${text}${open ? " (open)" : ""}`}
      </button>
    );
  });
  function Plain({ id }: { id: string }) {
    renders.push(id);
    return <p>{id}</p>;
  }

  const entries = (count: number, changed: Record<number, string> = {}) =>
    Array.from({ length: count }, (_, index) => <Entry key={index} id={`e${index}`} text={changed[index] ?? `entry ${index}`} />);

  it("renders again only the entries whose props changed", () => {
    const view = render(<PaneRuns items={flattenChildren(entries(120))} />);
    renders.length = 0;
    view.rerender(<PaneRuns items={flattenChildren(entries(120, { 119: "streamed" }))} />);
    expect(renders).toEqual(["e119"]);
    expect(screen.getByText("streamed")).toBeTruthy();
  });

  it("leaves plain components to render as they always would", () => {
    const list = (text: string) => flattenChildren([<Plain key="p" id="plain" />, ...entries(3, { 2: text })]);
    const view = render(<PaneRuns items={list("a")} />);
    renders.length = 0;
    view.rerender(<PaneRuns items={list("b")} />);
    expect(renders.sort()).toEqual(["e2", "plain"]);
  });

  it("keeps the entries' own state when more arrive past the end of a run", () => {
    const view = render(<PaneRuns items={flattenChildren(entries(50))} />);
    fireEvent.click(screen.getByText("entry 49"));
    view.rerender(<PaneRuns items={flattenChildren(entries(51))} />);
    expect(screen.getByText("entry 49 (open)")).toBeTruthy();
    expect(screen.getAllByRole("button").length).toBe(51);
  });

  it("takes children without keys without a warning", () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    render(<PaneRuns items={flattenChildren([<p>a</p>, <p>b</p>])} />);
    expect(errors).not.toHaveBeenCalled();
    expect(screen.getByText("b")).toBeTruthy();
  });
});
