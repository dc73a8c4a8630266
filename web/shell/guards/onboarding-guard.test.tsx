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
  it("waits on the loading box while the memory service is asked", async () => {
    getGlobalMemory.mockReturnValue(new Promise(() => {}));
    mountGuard();
    await advance(60_000);
    expect(screen.getByText("Loading profile …")).toBeTruthy();
    expect(getGlobalMemory).toHaveBeenCalledTimes(1);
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
