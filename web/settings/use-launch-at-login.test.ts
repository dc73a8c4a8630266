import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { autostart, isDesktopShell } from "../lib/shell";
import { useLaunchAtLogin } from "./use-launch-at-login";

vi.mock("../lib/shell", () => ({
  isDesktopShell: vi.fn(() => true),
  autostart: { isEnabled: vi.fn(), enable: vi.fn(), disable: vi.fn() },
}));

const shell = vi.mocked(autostart);

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("launch at login", () => {
  it.each([
    ["an enable that works", false, () => shell.enable.mockResolvedValue(), [false, true], true],
    ["an enable that fails", false, () => shell.enable.mockRejectedValue("write failed"), [false, false], false],
    ["an enable the shell says it did but did not", false, () => shell.enable.mockResolvedValue(), [false, false], false],
    ["a disable that works", true, () => shell.disable.mockResolvedValue(), [true, false], false],
    ["a disable that fails", true, () => shell.disable.mockRejectedValue("remove failed"), [true, true], true],
  ])("%s shows what the shell answers afterwards", async (_case, initially, arrange, answers, shown) => {
    arrange();
    for (const answer of answers) shell.isEnabled.mockResolvedValueOnce(answer);
    const { result } = renderHook(() => useLaunchAtLogin());
    await waitFor(() => expect(shell.isEnabled).toHaveBeenCalledOnce());
    await waitFor(() => expect(result.current.enabled).toBe(initially));

    await act(() => result.current.toggle());
    expect(result.current.enabled).toBe(shown);
    expect(result.current.switching).toBe(false);
    expect(shell.isEnabled).toHaveBeenCalledTimes(2);
  });

  it("is unavailable outside the desktop shell and asks nothing", async () => {
    vi.mocked(isDesktopShell).mockReturnValue(false);
    const { result } = renderHook(() => useLaunchAtLogin());
    await act(() => result.current.toggle());
    expect(result.current.available).toBe(false);
    expect(shell.isEnabled).not.toHaveBeenCalled();
    expect(shell.enable).not.toHaveBeenCalled();
  });
});
