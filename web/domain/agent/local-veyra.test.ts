import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { installScriptedBridge, type ScriptedBridge } from "../../lib/testing/scripted-bridge";
import { useLocalVeyra, type VeyraStatus } from "./local-veyra";

const RUNNING: VeyraStatus = { running: true, port: 7726, ws_url: "ws://127.0.0.1:7726" };
const STOPPED: VeyraStatus = { ...RUNNING, running: false };

// A WebSocket whose server answers (opens), refuses (errors) or never says anything.
class FakeSocket {
  static server: "up" | "down" | "silent" = "down";
  static opened: string[] = [];
  onopen: (() => void) | null = null;
  onerror: (() => void) | null = null;
  closed = false;

  constructor(readonly url: string) {
    FakeSocket.opened.push(url);
    const server = FakeSocket.server;
    setTimeout(() => {
      if (server === "up") this.onopen?.();
      if (server === "down") this.onerror?.();
    }, 10);
  }

  close() {
    this.closed = true;
  }
}

let bridge: ScriptedBridge | null = null;
let status: VeyraStatus = STOPPED;
let startAnswer: () => Promise<VeyraStatus> = async () => RUNNING;

function inShell() {
  bridge = installScriptedBridge({
    commands: {
      get_veyra_status: () => status,
      start_veyra_server: () => startAnswer(),
      stop_veyra_server: () => null,
    },
  });
  return bridge;
}

// Lets the bridge's answers and the sockets' 10 ms replies through.
const settle = (ms = 50) => act(() => vi.advanceTimersByTimeAsync(ms));

// The shell's interfaces are loaded on first use; loaded here, they arrive without real time passing.
beforeAll(async () => {
  await import("../../lib/shell-ipc/core");
  await import("../../lib/shell-ipc/event");
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal("WebSocket", FakeSocket);
  FakeSocket.server = "down";
  FakeSocket.opened = [];
  status = STOPPED;
  startAnswer = async () => RUNNING;
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  localStorage.clear();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("inside the desktop shell", () => {
  it("finds a server left running by an earlier page load without polling", async () => {
    inShell();
    status = RUNNING;
    FakeSocket.server = "up";
    const { result } = renderHook(() => useLocalVeyra());
    await settle();
    expect(result.current).toMatchObject({ isRunning: true, isLoading: false, wsUrl: "ws://127.0.0.1:7726" });
    await settle(10_000);
    expect(FakeSocket.opened).toEqual(["ws://127.0.0.1:7726"]);
  });

  it("polls every 2 s while the server is silent, and stops once it answers", async () => {
    inShell();
    status = RUNNING; // the native side says so, but the socket does not connect
    const { result } = renderHook(() => useLocalVeyra());
    await settle();
    expect(FakeSocket.opened).toHaveLength(2); // the mount check and the first poll
    await settle(4000);
    expect(FakeSocket.opened).toHaveLength(4);
    expect(result.current.isRunning).toBe(false);

    FakeSocket.server = "up";
    await settle(2000);
    expect(result.current).toMatchObject({ isRunning: true, isLoading: false });
    const probes = FakeSocket.opened.length;
    await settle(10_000);
    expect(FakeSocket.opened).toHaveLength(probes);
  });

  it("a probe that never answers counts as down after its time-out", async () => {
    inShell();
    status = RUNNING;
    FakeSocket.server = "silent";
    const { result } = renderHook(() => useLocalVeyra());
    await settle(2900);
    expect(FakeSocket.opened).toHaveLength(1);
    await settle(200); // the 3 s mount check is over; the first poll starts
    expect(FakeSocket.opened).toHaveLength(2);
    expect(result.current.isLoading).toBe(true);
  });

  it("takes the started event's status and stops polling", async () => {
    const shell = inShell();
    const { result } = renderHook(() => useLocalVeyra());
    await settle(2100);
    const probes = FakeSocket.opened.length;
    act(() => shell.emit("veyra-started", RUNNING));
    expect(result.current).toMatchObject({ isRunning: true, isLoading: false, error: null });
    await settle(10_000);
    expect(FakeSocket.opened).toHaveLength(probes);
  });

  it.each([
    ["a token", "jwt.token.here", { config: { auth_token: "jwt.token.here" } }],
    ["an empty token", "", { config: {} }],
    ["a blank token", "   ", { config: {} }],
  ])("starts the server with %s", async (_case, token, args) => {
    const shell = inShell();
    localStorage.setItem("Admin-Token", token);
    const { result } = renderHook(() => useLocalVeyra());
    await act(() => result.current.startService());
    expect(shell.callsOf("start_veyra_server").map((call) => call.args)).toEqual([args]);
    expect(result.current).toMatchObject({ isRunning: true, isLoading: false, error: null });
  });

  it("shows the native error text of a failed start and stops loading", async () => {
    inShell();
    startAnswer = async () => Promise.reject("Veyra server startup timeout (30s)");
    const { result } = renderHook(() => useLocalVeyra());
    await act(() => result.current.startService());
    expect(result.current).toMatchObject({ error: "Veyra server startup timeout (30s)", isLoading: false, isRunning: false });
  });

  it("is loading while the start waits for the server", async () => {
    inShell();
    let answer: (status: VeyraStatus) => void = () => {};
    startAnswer = () => new Promise((resolve) => (answer = resolve));
    const { result } = renderHook(() => useLocalVeyra());
    let started: Promise<void> = Promise.resolve();
    act(() => {
      started = result.current.startService();
    });
    await settle();
    expect(result.current.isLoading).toBe(true);
    await act(async () => {
      answer(RUNNING);
      await started;
    });
    expect(result.current.isLoading).toBe(false);
  });

  it("stops listening and polling when unmounted", async () => {
    const shell = inShell();
    const { result, unmount } = renderHook(() => useLocalVeyra());
    await settle(100);
    unmount();
    const probes = FakeSocket.opened.length;
    await settle(10_000);
    expect(FakeSocket.opened).toHaveLength(probes);
    act(() => shell.emit("veyra-started", RUNNING));
    expect(result.current.isRunning).toBe(false);
  });
});

describe("outside the desktop shell", () => {
  it.each([
    ["answers", "up", { isRunning: true, error: null }],
    [
      "is not running",
      "down",
      { isRunning: false, error: "Veyra 服务未运行。请在终端运行: cd services/veyra-server && node index.js" },
    ],
  ] as const)("on localhost (a development browser) checks whether the server %s", async (_case, server, expected) => {
    FakeSocket.server = server;
    const { result } = renderHook(() => useLocalVeyra());
    await settle();
    expect(FakeSocket.opened).toEqual(["ws://127.0.0.1:7726"]);
    expect(result.current).toMatchObject({ ...expected, isLoading: false });
  });

  it("on any other host does nothing and stops loading", async () => {
    vi.stubGlobal("location", { ...window.location, hostname: "example.com" });
    const { result } = renderHook(() => useLocalVeyra());
    await settle();
    await act(() => result.current.startService());
    expect(FakeSocket.opened).toEqual([]);
    expect(result.current).toMatchObject({ isLoading: false, isRunning: false, error: null });
  });
});
