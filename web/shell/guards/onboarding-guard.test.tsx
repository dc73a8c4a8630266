import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes } from "react-router";

import { memoryApi } from "../../lib/memory-api";
import { OnboardingGuard } from "./onboarding-guard";

vi.mock("../../lib/memory-api", () => ({ memoryApi: { getGlobalMemory: vi.fn() } }));
const getGlobalMemory = vi.mocked(memoryApi.getGlobalMemory);

const down = () => Promise.reject(new TypeError("Failed to fetch"));
const withSubject = (subject: string) => Promise.resolve({ profile: { subject }, preferences: {} });

function mountGuard() {
  return render(
    <MemoryRouter initialEntries={["/"]}>
      <Routes>
        <Route
          path="/"
          element={
            <OnboardingGuard>
              <p>main layout</p>
            </OnboardingGuard>
          }
        />
        <Route path="/onboarding/profile" element={<p>onboarding</p>} />
      </Routes>
    </MemoryRouter>,
  );
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const shown = () => document.body.textContent;

let warnings: unknown[][];

beforeEach(() => {
  vi.useFakeTimers();
  warnings = [];
  vi.spyOn(console, "warn").mockImplementation((...args) => void warnings.push(args));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  getGlobalMemory.mockReset();
});

describe("OnboardingGuard", () => {
  it("waits on the loading box while the memory service is asked, within the try's 2 s", async () => {
    getGlobalMemory.mockReturnValue(new Promise(() => {}));
    mountGuard();
    await advance(1999);
    expect(screen.getByText("Loading profile …")).toBeTruthy();
    expect(getGlobalMemory).toHaveBeenCalledTimes(1);
  });

  // A port that takes the connection and never answers: the web view would wait for minutes.
  it("aborts a request that hangs when its 2 s are up, and lets the user in after five such tries", async () => {
    const signals: (AbortSignal | undefined)[] = [];
    getGlobalMemory.mockImplementation((options) => {
      signals.push(options?.signal);
      return new Promise(() => {});
    });
    mountGuard();
    await advance(0);
    const seen: [number, boolean[]][] = [];
    for (let at = 1; at <= 5; at++) {
      await advance(1999);
      seen.push([getGlobalMemory.mock.calls.length, signals.map((signal) => signal?.aborted ?? false)]);
      await advance(1);
    }
    expect(seen).toEqual([
      [1, [false]],
      [2, [true, false]],
      [3, [true, true, false]],
      [4, [true, true, true, false]],
      [5, [true, true, true, true, false]],
    ]);
    expect(shown()).toBe("main layout");
    expect(signals.every((signal) => signal?.aborted)).toBe(true);
    expect(warnings.map((args) => args.join(" "))).toEqual([
      ...[1, 2, 3, 4, 5].map((attempt) => `[OnboardingGuard] attempt ${attempt}/5 failed: no answer within 2000 ms`),
      "[OnboardingGuard] memory-mcp unreachable after 5 attempts, skipping guard",
    ]);
    await advance(30_000);
    expect(getGlobalMemory).toHaveBeenCalledTimes(5);
  });

  it("takes an answer that comes late in the try", async () => {
    getGlobalMemory.mockReturnValue(new Promise((resolve) => setTimeout(() => resolve({ profile: { subject: "女装" }, preferences: {} }), 1900)));
    mountGuard();
    await advance(1900);
    expect(shown()).toBe("main layout");
    await advance(30_000);
    expect(getGlobalMemory).toHaveBeenCalledTimes(1);
    expect(warnings).toEqual([]);
  });

  it("tries five times 2 s apart while the service is down, then lets the user in", async () => {
    getGlobalMemory.mockImplementation(down);
    mountGuard();
    await advance(0);
    const callsAt = [getGlobalMemory.mock.calls.length];
    for (let attempt = 2; attempt <= 5; attempt++) {
      await advance(1999);
      callsAt.push(getGlobalMemory.mock.calls.length);
      await advance(1);
      callsAt.push(getGlobalMemory.mock.calls.length);
    }
    expect(callsAt).toEqual([1, 1, 2, 2, 3, 3, 4, 4, 5]);
    expect(shown()).toBe("main layout");
    await advance(30_000);
    expect(getGlobalMemory).toHaveBeenCalledTimes(5);
    expect(warnings.map((args) => args.join(" "))).toEqual([
      "[OnboardingGuard] attempt 1/5 failed: Failed to fetch",
      "[OnboardingGuard] attempt 2/5 failed: Failed to fetch",
      "[OnboardingGuard] attempt 3/5 failed: Failed to fetch",
      "[OnboardingGuard] attempt 4/5 failed: Failed to fetch",
      "[OnboardingGuard] attempt 5/5 failed: Failed to fetch",
      "[OnboardingGuard] memory-mcp unreachable after 5 attempts, skipping guard",
    ]);
  });

  it.each([
    ["a subject", withSubject("护肤品"), "main layout"],
    ["a blank subject", withSubject(" \n "), "onboarding"],
  ])("decides at the first answer: %s shows %s", async (_case, answer, page) => {
    getGlobalMemory.mockImplementationOnce(down).mockReturnValueOnce(answer as never);
    mountGuard();
    await advance(2000);
    expect(shown()).toBe(page);
    await advance(10_000);
    expect(getGlobalMemory).toHaveBeenCalledTimes(2);
  });

  it("aborts the request in flight when it is gone", async () => {
    let signal: AbortSignal | undefined;
    getGlobalMemory.mockImplementation((options) => {
      signal = options?.signal;
      return new Promise(() => {});
    });
    const { unmount } = mountGuard();
    await advance(500);
    unmount();
    expect(signal?.aborted).toBe(true);
    await advance(30_000);
    expect(getGlobalMemory).toHaveBeenCalledTimes(1);
    expect(warnings).toEqual([]);
  });

  it("stops trying once it is gone", async () => {
    getGlobalMemory.mockImplementation(down);
    const { unmount } = mountGuard();
    await advance(2000);
    unmount();
    await advance(30_000);
    expect(getGlobalMemory).toHaveBeenCalledTimes(2);
    expect(warnings.some((args) => String(args[0]).includes("skipping guard"))).toBe(false);
  });
});
