// Connecting the platform account (whose polling runs for minutes, so under fake timers), the
// defender command and the plain-browser fallbacks. The sidecar's start, stop, events and status
// polling are exercised in a real browser (tests/browser/xiaohongshu-mcp.test.mjs).
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// Loaded now, so that the hook's lazy loads need no real time under fake timers.
import "../lib/shell-ipc/core";
import "../lib/shell-ipc/event";
import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { checkLoginStatus, getDaemonStatus, getLoginStatus, openLoginWindow } from "../lib/xiaohongshu-api/account";
import { LOGIN_TIMEOUT_TEXT, useXiaohongshuMcp } from "./use-xiaohongshu-mcp";

vi.mock("../lib/xiaohongshu-api/account", () => ({
  checkLoginStatus: vi.fn(),
  getDaemonStatus: vi.fn(),
  getLoginStatus: vi.fn(),
  openLoginWindow: vi.fn(),
}));

const daemon = vi.mocked(getDaemonStatus);
const loginStatus = vi.mocked(getLoginStatus);
const openWindow = vi.mocked(openLoginWindow);
const devCheck = vi.mocked(checkLoginStatus);

const READY = { running: true, pluginConnected: true, ready: true, message: "就绪" };
const RUNNING = { running: true, port: 18060, url: "http://localhost:18060/mcp" };

let bridge: ScriptedBridge | null = null;

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function mountInShell() {
  bridge = installScriptedBridge({
    commands: {
      get_mcp_status: () => RUNNING,
      add_defender_exclusion: () => {
        throw "此功能仅在 Windows 系统上可用";
      },
    },
  });
  const hook = renderHook(() => useXiaohongshuMcp());
  await advance(0);
  return hook;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  daemon.mockReset().mockResolvedValue(READY);
  openWindow.mockReset().mockResolvedValue({ code: 0, message: "已在浏览器中打开登录页" });
  loginStatus.mockReset().mockResolvedValue({ isLoggedIn: false });
  devCheck.mockReset();
});

afterEach(() => {
  cleanup();
  bridge?.uninstall();
  bridge = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("connecting the account", () => {
  it.each([
    ["the extension is missing", "Chrome 插件未连接，请安装并启用 quorvel-browser 插件"],
    ["quorvel-browser is not running", "quorvel-browser 服务未运行，请先启动"],
    ["the service cannot be asked", "无法连接服务"],
  ])("stops with the daemon's message when %s", async (_case, message) => {
    daemon.mockResolvedValue({ running: false, pluginConnected: false, ready: false, message });
    const { result } = await mountInShell();
    await act(() => result.current.openLogin());
    expect(result.current).toMatchObject({ error: message, isLoggingIn: false, logs: [`[MCP] ${message}`] });
    expect(openWindow).not.toHaveBeenCalled();
  });

  it.each<[string, () => void, string]>([
    ["a refused login page", () => openWindow.mockResolvedValue({ code: 1, message: "浏览器未连接" }), "Error: 无法打开浏览器连接页"],
    ["an unreachable service", () => openWindow.mockRejectedValue(new Error("MCP 服务不可达: Failed to fetch")), "Error: MCP 服务不可达: Failed to fetch"],
  ])("shows %s as the error", async (_case, arrange, expected) => {
    arrange();
    const { result } = await mountInShell();
    await act(() => result.current.openLogin());
    expect(result.current).toMatchObject({ error: expected, isLoggingIn: false });
    await advance(10_000);
    expect(loginStatus).not.toHaveBeenCalled();
  });

  it("polls every 3 s until signed in, living through a failing poll", async () => {
    loginStatus
      .mockRejectedValueOnce(new Error("socket hang up"))
      .mockResolvedValueOnce({ isLoggedIn: false })
      .mockResolvedValueOnce({ isLoggedIn: true });
    const { result } = await mountInShell();
    await act(() => result.current.openLogin());
    expect(result.current.isLoggingIn).toBe(true);
    expect(result.current.logs).toEqual(["已在浏览器中打开登录页"]);

    await advance(2_999);
    expect(loginStatus).toHaveBeenCalledTimes(0);
    await advance(1);
    expect(loginStatus).toHaveBeenCalledTimes(1);
    await advance(6_000);
    expect(loginStatus).toHaveBeenCalledTimes(3);
    expect(result.current).toMatchObject({ isLoggingIn: false, error: null });
    expect(result.current.logs.at(-1)).toBe("[MCP] 账号连接成功！");
    await advance(30_000);
    expect(loginStatus).toHaveBeenCalledTimes(3);
  });

  it("gives up after 100 polls and says that connecting timed out", async () => {
    const { result } = await mountInShell();
    await act(() => result.current.openLogin());
    await advance(99 * 3_000);
    expect(result.current).toMatchObject({ isLoggingIn: true, error: null });
    await advance(3_000);
    expect(loginStatus).toHaveBeenCalledTimes(100);
    expect(result.current).toMatchObject({ isLoggingIn: false, error: LOGIN_TIMEOUT_TEXT });
    await advance(30_000);
    expect(loginStatus).toHaveBeenCalledTimes(100);
  });

  it("a second openLogin replaces the running polling instead of adding one", async () => {
    const { result } = await mountInShell();
    await act(() => result.current.openLogin());
    await advance(1_500);
    await act(() => result.current.openLogin());
    await advance(3_000);
    expect(loginStatus).toHaveBeenCalledTimes(1);
    await advance(3_000);
    expect(loginStatus).toHaveBeenCalledTimes(2);
  });

  it("stops polling when login-completed is heard", async () => {
    const { result } = await mountInShell();
    await act(() => result.current.openLogin());
    await advance(3_000);
    act(() => bridge!.emit("login-completed", null));
    expect(result.current.isLoggingIn).toBe(false);
    await advance(30_000);
    expect(loginStatus).toHaveBeenCalledTimes(1);
  });

  it("stops polling when the component unmounts", async () => {
    const { result, unmount } = await mountInShell();
    await act(() => result.current.openLogin());
    unmount();
    await advance(30_000);
    expect(loginStatus).not.toHaveBeenCalled();
  });
});

// The mount's status read can be answered after the service was started, stopped or reported
// ended; what it answers was true when it was sent, no longer when it arrives.
describe("a status read answered late", () => {
  const STOPPED = { ...RUNNING, running: false };
  type Hook = ReturnType<typeof useXiaohongshuMcp>;
  it.each<[string, typeof RUNNING, (hook: Hook) => unknown, boolean]>([
    ["after a start", STOPPED, (hook) => hook.startMcp(), true],
    ["after a stop", RUNNING, (hook) => hook.stopMcp(), false],
    ["after a termination", RUNNING, () => bridge!.emit("mcp-terminated", null), false],
  ])("does not undo what was heard %s", async (_case, answer, happen, running) => {
    let answerRead: (status: typeof RUNNING) => void = () => {};
    bridge = installScriptedBridge({
      commands: {
        get_mcp_status: () => new Promise((resolve) => (answerRead = resolve)),
        start_xiaohongshu_mcp: () => RUNNING,
        stop_xiaohongshu_mcp: () => null,
      },
    });
    const { result } = renderHook(() => useXiaohongshuMcp());
    await advance(0);
    expect(bridge.callsOf("get_mcp_status")).toHaveLength(1);
    act(() => void happen(result.current));
    await advance(0);
    expect(result.current.status.running).toBe(running);
    await act(async () => answerRead(answer));
    await advance(10_000);
    expect(result.current.status.running).toBe(running);
  });
});

it("addDefenderExclusion rejects with the platform's answer and shows it", async () => {
  const { result } = await mountInShell();
  let rejected: unknown;
  await act(() => result.current.addDefenderExclusion().catch((reason: unknown) => void (rejected = reason)));
  expect(rejected).toBe("此功能仅在 Windows 系统上可用");
  expect(result.current.error).toBe("此功能仅在 Windows 系统上可用");
});

describe("in a plain browser", () => {
  it("does nothing at mount", async () => {
    const { result } = renderHook(() => useXiaohongshuMcp());
    await advance(10_000);
    expect(result.current.status).toEqual({ running: false, port: 18060, url: "http://localhost:18060/mcp" });
    expect(result.current.logs).toEqual([]);
  });

  it.each([
    [true, { running: true, error: null, logs: ["[Dev] Connected to local MCP service"] }],
    [false, { running: false, logs: ["[Dev] MCP service not running, please start it manually"] }],
  ])("startMcp asks the development proxy (reachable: %s)", async (reachable, expected) => {
    devCheck.mockResolvedValue(reachable);
    const { result } = renderHook(() => useXiaohongshuMcp());
    let started: boolean | undefined;
    await act(async () => void (started = await result.current.startMcp()));
    expect(started).toBe(reachable);
    const { running, ...rest } = expected;
    expect(result.current.status.running).toBe(running);
    expect(result.current).toMatchObject(rest);
    if (!reachable) expect(result.current.error).toMatch(/18060/);
  });

  it("stop and connect are simulated", async () => {
    const { result } = renderHook(() => useXiaohongshuMcp());
    await act(() => result.current.stopMcp());
    await act(() => result.current.openLogin());
    expect(result.current.isLoggingIn).toBe(true);
    await advance(2_000);
    expect(result.current.isLoggingIn).toBe(false);
    expect(result.current.logs).toEqual([
      "[Debug] MCP service stopped (Simulation mode)",
      "[Debug] 模拟连接账号...",
      "[Debug] 账号连接成功 (Simulation)",
    ]);
    expect(daemon).not.toHaveBeenCalled();
    expect(await result.current.addDefenderExclusion()).toBeUndefined();
  });
});
