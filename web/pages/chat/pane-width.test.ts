import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { clampPaneWidth, PANE_WIDTH_KEY, readPaneWidth, usePaneWidth } from "./pane-width";

beforeEach(() => {
  localStorage.clear();
  document.body.style.cursor = "";
  document.body.style.userSelect = "";
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the stored width", () => {
  it.each<[string, string | null, number]>([
    ["nothing stored", null, 320],
    ["a width inside the range", "400", 400],
    ["too wide", "900", 520],
    ["too narrow", "100", 260],
    ["not a number", "abc", 320],
    ["blank", "", 320],
    ["infinite", "Infinity", 320],
  ])("%s", (_case, stored, width) => {
    if (stored !== null) localStorage.setItem(PANE_WIDTH_KEY, stored);
    expect(readPaneWidth()).toBe(width);
  });

  it("is the default when storage refuses", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementationOnce(() => {
      throw new Error("denied");
    });
    expect(readPaneWidth()).toBe(320);
  });

  it.each([[Number.NaN, 320], [259, 260], [521, 520], [300, 300]])("clamps %s to %s", (width, clamped) => {
    expect(clampPaneWidth(width)).toBe(clamped);
  });
});

const mouse = (type: string, clientX = 0) => act(() => void document.dispatchEvent(new MouseEvent(type, { clientX })));

function startDrag() {
  const rendered = renderHook(() => usePaneWidth());
  act(() => rendered.result.current.onSplitterMouseDown({ clientX: 100, preventDefault: () => {} }));
  return rendered;
}

describe("usePaneWidth", () => {
  it("follows the mouse within the range and stores every step", () => {
    const { result } = startDrag();
    expect(result.current.dragging).toBe(true);
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");

    mouse("mousemove", 150);
    expect(result.current.width).toBe(370);
    expect(localStorage.getItem(PANE_WIDTH_KEY)).toBe("370");
    mouse("mousemove", 1000);
    expect(result.current.width).toBe(520);
    mouse("mousemove", -500);
    expect(result.current.width).toBe(260);
    expect(localStorage.getItem(PANE_WIDTH_KEY)).toBe("260");
  });

  it.each<[string, (rendered: ReturnType<typeof startDrag>) => void]>([
    ["mouse up", () => mouse("mouseup")],
    ["the mouse leaving the page", () => mouse("mouseleave")],
    ["the window losing focus", () => act(() => void window.dispatchEvent(new Event("blur")))],
    ["the page going away", (rendered) => rendered.unmount()],
  ])("ends on %s and gives the page back", (_case, end) => {
    const rendered = startDrag();
    end(rendered);
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");
    mouse("mousemove", 200);
    expect(localStorage.getItem(PANE_WIDTH_KEY)).toBeNull();
  });

  it("starts the next drag from the width the last one left", () => {
    const { result } = startDrag();
    mouse("mousemove", 140);
    mouse("mouseup");
    expect(result.current.dragging).toBe(false);
    act(() => result.current.onSplitterMouseDown({ clientX: 0, preventDefault: () => {} }));
    mouse("mousemove", 20);
    expect(result.current.width).toBe(380);
  });
});
