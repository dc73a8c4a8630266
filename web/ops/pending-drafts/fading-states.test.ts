import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useFadingStates } from "./fading-states";
import { SYNC_HOLD_MS, type SyncState } from "./use-pending-drafts";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const phaseOf = (states: ReadonlyMap<string, SyncState>, key: string) => states.get(key)?.phase ?? "idle";

describe("sync states", () => {
  it("holds a result for 4 s, then is idle again", () => {
    const { result } = renderHook(() => useFadingStates<SyncState>());
    act(() => result.current.set("1", { phase: "syncing" }));
    act(() => vi.advanceTimersByTime(60_000));
    expect(phaseOf(result.current.states, "1")).toBe("syncing");

    act(() => result.current.set("1", { phase: "synced" }, SYNC_HOLD_MS));
    act(() => vi.advanceTimersByTime(SYNC_HOLD_MS - 1));
    expect(phaseOf(result.current.states, "1")).toBe("synced");
    act(() => vi.advanceTimersByTime(1));
    expect(phaseOf(result.current.states, "1")).toBe("idle");
  });

  it("gives each draft its own clock, and a new state restarts it", () => {
    const { result } = renderHook(() => useFadingStates<SyncState>());
    act(() => result.current.set("1", { phase: "failed", message: "同步失败" }, SYNC_HOLD_MS));
    act(() => vi.advanceTimersByTime(3000));
    act(() => result.current.set("2", { phase: "synced" }, SYNC_HOLD_MS));
    act(() => result.current.set("1", { phase: "synced" }, SYNC_HOLD_MS));
    act(() => vi.advanceTimersByTime(3999));
    expect([phaseOf(result.current.states, "1"), phaseOf(result.current.states, "2")]).toEqual(["synced", "synced"]);
    act(() => vi.advanceTimersByTime(1));
    expect([phaseOf(result.current.states, "1"), phaseOf(result.current.states, "2")]).toEqual(["idle", "idle"]);
  });

  it("leaves no timer behind when the page goes, and ignores answers that arrive after it", () => {
    const { result, unmount } = renderHook(() => useFadingStates<SyncState>());
    act(() => result.current.set("1", { phase: "synced" }, SYNC_HOLD_MS));
    act(() => result.current.set("2", { phase: "failed", message: "x" }, SYNC_HOLD_MS));
    expect(vi.getTimerCount()).toBe(2);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
    result.current.set("3", { phase: "synced" }, SYNC_HOLD_MS);
    expect(vi.getTimerCount()).toBe(0);
  });
});
