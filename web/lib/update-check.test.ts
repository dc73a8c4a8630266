import { afterEach, beforeEach, describe, expect, it, type MockInstance, vi } from "vitest";

const shell = vi.hoisted(() => ({
  invoke: vi.fn<(cmd: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  isDesktopShell: vi.fn<() => boolean>(),
}));
vi.mock("./shell", () => shell);

// The module keeps its "checked" flag for the page's life, so each case loads a fresh copy.
async function freshModule() {
  vi.resetModules();
  return import("./update-check");
}

let log: MockInstance<typeof console.log>;
let warn: MockInstance<typeof console.warn>;

beforeEach(() => {
  vi.useFakeTimers();
  sessionStorage.clear();
  shell.invoke.mockReset().mockResolvedValue("当前已是最新版本 0.9.2");
  shell.isDesktopShell.mockReset().mockReturnValue(true);
  log = vi.spyOn(console, "log").mockImplementation(() => {});
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("scheduleSilentUpdateCheck", () => {
  it("asks the native side once, 5000 ms after it was scheduled, and marks the session", async () => {
    const { scheduleSilentUpdateCheck } = await freshModule();
    scheduleSilentUpdateCheck();
    expect(sessionStorage.getItem("update_checked")).toBe("true");
    expect(log).toHaveBeenCalledWith("[Updater] Setting up auto-check...");

    await vi.advanceTimersByTimeAsync(4999);
    expect(shell.invoke).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(shell.invoke).toHaveBeenCalledTimes(1);
    expect(shell.invoke).toHaveBeenCalledWith("check_for_updates_silent");
    expect(log).toHaveBeenCalledWith("[Updater] Auto-checking for updates...");
    expect(log).toHaveBeenCalledWith("[Updater] Auto-check result:", "当前已是最新版本 0.9.2");
  });

  it("does nothing more when called again in the same page", async () => {
    const { scheduleSilentUpdateCheck } = await freshModule();
    scheduleSilentUpdateCheck();
    scheduleSilentUpdateCheck();
    await vi.runAllTimersAsync();
    expect(shell.invoke).toHaveBeenCalledTimes(1);
    expect(log).toHaveBeenCalledWith("[Updater] Already checked, skipping...");
  });

  it.each([
    { stored: "true", checks: 0 },
    { stored: "1", checks: 1 },
    { stored: "TRUE", checks: 1 },
    { stored: "", checks: 1 },
  ])("with update_checked holding $stored, a reloaded page checks $checks time(s)", async ({ stored, checks }) => {
    sessionStorage.setItem("update_checked", stored);
    const { scheduleSilentUpdateCheck } = await freshModule();
    scheduleSilentUpdateCheck();
    scheduleSilentUpdateCheck();
    await vi.runAllTimersAsync();
    expect(shell.invoke).toHaveBeenCalledTimes(checks);
    const skippedForSession = log.mock.calls.some(
      ([line]) => line === "[Updater] Already checked in this session, skipping...",
    );
    expect(skippedForSession).toBe(checks === 0);
  });

  it("only logs a rejected check", async () => {
    shell.invoke.mockRejectedValue("网络请求失败: Couldn't connect to server");
    const { scheduleSilentUpdateCheck } = await freshModule();
    scheduleSilentUpdateCheck();
    await vi.runAllTimersAsync();
    expect(warn).toHaveBeenCalledWith(
      "[Updater] Auto-check failed (silent):",
      "网络请求失败: Couldn't connect to server",
    );
    expect(log).not.toHaveBeenCalledWith("[Updater] Auto-check result:", expect.anything());
  });

  it("outside the desktop shell makes no call and only logs the failure", async () => {
    shell.isDesktopShell.mockReturnValue(false);
    const { scheduleSilentUpdateCheck } = await freshModule();
    scheduleSilentUpdateCheck();
    await vi.runAllTimersAsync();
    expect(shell.invoke).not.toHaveBeenCalled();
    expect(warn).toHaveBeenCalledWith("[Updater] Auto-check failed (silent):", expect.any(Error));
  });
});
