import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ToastPosition } from "./toast-list";
import { ToastContainer } from "./toast-container";
import { useToast } from "./use-toast";

type Toaster = ReturnType<typeof useToast>;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// A panel with its own toasts; the test drives the hook through what it hands back.
function mountToaster(position?: ToastPosition) {
  let toaster!: Toaster;
  function Panel() {
    toaster = useToast();
    return <ToastContainer toasts={toaster.toasts} onDismiss={toaster.dismissToast} position={position} />;
  }
  const view = render(<Panel />);
  return { toaster: () => toaster, ...view };
}

const shown = () => screen.queryAllByRole("status").map((item) => item.textContent);

describe("useToast with ToastContainer", () => {
  it.each([
    ["the default duration", undefined, 5000],
    ["a duration of its own", 1500, 1500],
  ])("a toast with %s leaves after it", (_what, duration, lifetime) => {
    const { toaster } = mountToaster();
    act(() => void toaster().showToast("已复制", "info", duration));
    act(() => vi.advanceTimersByTime(lifetime - 1));
    expect(shown()).toEqual(["已复制"]);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toEqual([]);
    expect(toaster().toasts).toEqual([]);
  });

  it("keeps a toast of duration 0 until it is closed, and sets no timer for it", () => {
    const { toaster } = mountToaster();
    act(() => void toaster().showToast("连接已断开", "fatal", 0));
    expect(vi.getTimerCount()).toBe(0);
    act(() => vi.advanceTimersByTime(60 * 60_000));
    expect(shown()).toEqual(["连接已断开"]);
    fireEvent.click(screen.getByRole("button", { name: "关闭" }));
    expect(shown()).toEqual([]);
  });

  it("keeps a toast whose duration is too long for a timer instead of dropping it at once", () => {
    const { toaster } = mountToaster();
    act(() => void toaster().showToast("一直显示", "info", 2 ** 40));
    act(() => vi.advanceTimersByTime(10));
    expect(shown()).toEqual(["一直显示"]);
  });

  it("shows only the newest three, in order; an older one returns when a newer one goes", () => {
    const { toaster } = mountToaster();
    act(() => {
      for (const message of ["一", "二", "三", "四"]) toaster().showToast(message, "info", 0);
    });
    expect(shown()).toEqual(["二", "三", "四"]);
    expect(toaster().toasts).toHaveLength(4);
    fireEvent.click(screen.getAllByRole("button", { name: "关闭" })[2]!);
    expect(shown()).toEqual(["一", "二", "三"]);
  });

  it("marks each toast with its severity", () => {
    const { toaster } = mountToaster();
    act(() => {
      toaster().showToast("提示");
      toaster().showToast("注意", "warn");
      toaster().showToast("失败", "error");
    });
    expect(screen.getAllByRole("status").map((item) => item.dataset.type)).toEqual(["info", "warn", "error"]);
  });

  it("closing a toast early clears its timer", () => {
    const { toaster } = mountToaster();
    let id = 0;
    act(() => {
      id = toaster().showToast("甲");
      toaster().showToast("乙");
    });
    expect(vi.getTimerCount()).toBe(2);
    act(() => toaster().dismissToast(id));
    expect(shown()).toEqual(["乙"]);
    expect(vi.getTimerCount()).toBe(1);
  });

  it("clearToasts removes every toast and every timer", () => {
    const { toaster } = mountToaster();
    act(() => {
      toaster().showToast("甲");
      toaster().showToast("乙", "warn", 0);
    });
    act(() => toaster().clearToasts());
    expect(shown()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("leaves no timer behind when the panel goes away", () => {
    const { toaster, unmount } = mountToaster();
    act(() => void toaster().showToast("甲"));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each<[ToastPosition | undefined, string]>([
    [undefined, "top-right"],
    ["bottom-left", "bottom-left"],
    ["top-center", "top-center"],
  ])("sits at %s", (position, expected) => {
    const { toaster, container } = mountToaster(position);
    act(() => void toaster().showToast("甲"));
    expect(container.querySelector("[data-position]")?.getAttribute("data-position")).toBe(expected);
  });
});
