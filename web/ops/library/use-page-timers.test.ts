import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { usePageTimers } from "./use-page-timers";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the page's timers", () => {
  it.each([
    ["run when due while the page is there", false, 1],
    ["are cleared when the page goes", true, 0],
  ])("%s", (_case, unmount, runs) => {
    const run = vi.fn();
    const { result, unmount: leave } = renderHook(() => usePageTimers());
    act(() => {
      result.current(1000, run);
      result.current(4000, run);
    });
    vi.advanceTimersByTime(999);
    expect(run).not.toHaveBeenCalled();
    if (unmount) leave();
    vi.advanceTimersByTime(5000);
    expect(run).toHaveBeenCalledTimes(runs * 2);
  });

  it("start nothing once the page is gone, as for a poll whose answer came late", () => {
    const run = vi.fn();
    const { result, unmount } = renderHook(() => usePageTimers());
    const later = result.current;
    unmount();
    later(3000, run);
    vi.advanceTimersByTime(10_000);
    expect(run).not.toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("cancel one timer alone", () => {
    const kept = vi.fn();
    const cancelled = vi.fn();
    const { result } = renderHook(() => usePageTimers());
    result.current(100, kept);
    const cancel = result.current(100, cancelled);
    cancel();
    vi.advanceTimersByTime(100);
    expect([kept.mock.calls.length, cancelled.mock.calls.length]).toEqual([1, 0]);
  });
});
