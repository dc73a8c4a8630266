import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { createVeyra } from "../../lib/agent-client";
import type { RemoteClient, VeyraConfig } from "../../lib/agent-client/types";
import { useVeyra, type VeyraOptions } from "./use-veyra";

vi.mock("../../lib/agent-client", () => ({ createVeyra: vi.fn() }));

const create = vi.mocked(createVeyra);

interface FakeClient extends RemoteClient {
  giveUp(): void;
  givenUp: boolean;
}

function fakeClient(name: string): FakeClient {
  let onGiveUp: (() => void) | null = null;
  const client = {
    name,
    givenUp: false,
    dispose: vi.fn(),
    isGivenUp: () => client.givenUp,
    onGiveUp: vi.fn((handler: () => void) => {
      onGiveUp = handler;
      return () => (onGiveUp = null);
    }),
    giveUp() {
      client.givenUp = true;
      onGiveUp?.();
    },
  };
  return client as unknown as FakeClient;
}

// The times (ms since the test began) at which createVeyra was called.
let callTimes: number[] = [];
let started = 0;

function failAlways() {
  create.mockImplementation(async () => {
    callTimes.push(Date.now() - started);
    throw new Error("WebSocket connection failed");
  });
}

const gaps = () => callTimes.slice(1).map((time, i) => time - (callTimes[i] ?? 0));

beforeEach(() => {
  vi.useFakeTimers();
  started = Date.now();
  callTimes = [];
  create.mockReset();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("connecting", () => {
  it("does nothing without an address", async () => {
    const { result } = renderHook(() => useVeyra({ serverUrl: "" }));
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(create).not.toHaveBeenCalled();
    expect(result.current).toBeNull();
  });

  it("retries after 1000, 1500, 2250 ms and so on, never waiting more than 10 s, until a connect succeeds", async () => {
    failAlways();
    const { result } = renderHook(() => useVeyra("ws://127.0.0.1:7726"));
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    // Timers run in whole milliseconds.
    expect(gaps().slice(0, 9)).toEqual([1000, 1500, 2250, 3375, 5062.5, 7593.75, 10_000, 10_000, 10_000].map(Math.floor));
    expect(result.current).toBeNull();

    const client = fakeClient("up");
    create.mockResolvedValue(client);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(result.current).toBe(client);
    const calls = create.mock.calls.length;
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(create).toHaveBeenCalledTimes(calls);
  });

  it("hands the address, the headers and a context that reads the newest context function to the client", async () => {
    const client = fakeClient("one");
    create.mockResolvedValue(client);
    const headers = { Authorization: "Bearer x" };
    const { result, rerender } = renderHook((options: VeyraOptions) => useVeyra(options), {
      initialProps: { serverUrl: "ws://127.0.0.1:7726", headers, context: () => ({ userId: 1 }) },
    });
    await act(() => vi.advanceTimersByTimeAsync(0));
    rerender({ serverUrl: "ws://127.0.0.1:7726", headers, context: () => ({ userId: 2 }) });
    await act(() => vi.advanceTimersByTimeAsync(0));

    expect(create).toHaveBeenCalledTimes(1);
    expect(result.current).toBe(client);
    const config = create.mock.calls[0]?.[0] as VeyraConfig;
    expect(config).toMatchObject({ serverUrl: "ws://127.0.0.1:7726", headers });
    expect(await (config.context as () => Promise<unknown>)()).toEqual({ userId: 2 });
  });

  it.each([
    ["a new address", { serverUrl: "ws://127.0.0.1:7727" }, true],
    ["dropping the context", { serverUrl: "ws://127.0.0.1:7726", context: undefined }, true],
    ["adding headers", { serverUrl: "ws://127.0.0.1:7726", headers: {} }, true],
    ["an empty address", { serverUrl: "" }, true],
    ["only a new context function", { serverUrl: "ws://127.0.0.1:7726" }, false],
  ])("%s replaces the client: %s", async (_case, change, replaces) => {
    const first = fakeClient("first");
    const second = fakeClient("second");
    create.mockResolvedValueOnce(first).mockResolvedValueOnce(second);
    const initial: VeyraOptions = { serverUrl: "ws://127.0.0.1:7726", context: () => ({ userId: 1 }) };
    const { result, rerender } = renderHook((options: VeyraOptions) => useVeyra(options), { initialProps: initial });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(result.current).toBe(first);

    rerender({ context: () => ({ userId: 2 }), ...change });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(first.dispose).toHaveBeenCalledTimes(replaces ? 1 : 0);
    const connects = change.serverUrl === "" || !replaces ? 1 : 2;
    expect(create).toHaveBeenCalledTimes(connects);
    expect(result.current).toBe(!replaces ? first : connects === 2 ? second : null);
  });

  it("disposes a client that connects after its address was changed", async () => {
    const late = fakeClient("late");
    let connect: (client: RemoteClient) => void = () => {};
    create.mockImplementationOnce(() => new Promise((resolve) => (connect = resolve)));
    create.mockResolvedValueOnce(fakeClient("current"));
    const { result, rerender } = renderHook((url: string) => useVeyra(url), { initialProps: "ws://a" });
    rerender("ws://b");
    await act(async () => connect(late));
    expect(late.dispose).toHaveBeenCalledTimes(1);
    expect(result.current).not.toBe(late);
  });

  it("on unmount disposes the client, or cancels the pending retry", async () => {
    const client = fakeClient("kept");
    create.mockResolvedValue(client);
    const connected = renderHook(() => useVeyra("ws://127.0.0.1:7726"));
    await act(() => vi.advanceTimersByTimeAsync(0));
    connected.unmount();
    expect(client.dispose).toHaveBeenCalledTimes(1);

    create.mockReset();
    failAlways();
    const retrying = renderHook(() => useVeyra("ws://127.0.0.1:7726"));
    await act(() => vi.advanceTimersByTimeAsync(0));
    retrying.unmount();
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(create).toHaveBeenCalledTimes(1);
  });

  it("a client that fails to dispose is still let go", async () => {
    const client = fakeClient("stuck");
    vi.mocked(client.dispose).mockImplementation(() => {
      throw new Error("boom");
    });
    create.mockResolvedValue(client);
    const { unmount } = renderHook(() => useVeyra("ws://127.0.0.1:7726"));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(() => unmount()).not.toThrow();
    expect(console.error).toHaveBeenCalledWith("[ui/useVeyra]", "Failed to dispose Veyra", expect.any(Error));
  });
});

describe("a client whose reconnect attempts ran out", () => {
  it("is disposed, null is published and a new client is made, the pauses counted from the start again", async () => {
    // Three failures first, so that a counter that was not reset would wait 3375 ms next.
    failAlways();
    const { result } = renderHook(() => useVeyra("ws://127.0.0.1:7726"));
    await act(() => vi.advanceTimersByTimeAsync(1000 + 1500 + 100));
    const dead = fakeClient("dead");
    create.mockResolvedValueOnce(dead);
    await act(() => vi.advanceTimersByTimeAsync(2250));
    expect(result.current).toBe(dead);

    failAlways();
    callTimes = [];
    act(() => dead.giveUp());
    expect(dead.dispose).toHaveBeenCalledTimes(1);
    expect(result.current).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1000 + 1500 + 100));
    expect(gaps()).toEqual([1000, 1500]);

    const fresh = fakeClient("fresh");
    create.mockResolvedValueOnce(fresh);
    await act(() => vi.advanceTimersByTimeAsync(2250));
    expect(result.current).toBe(fresh);
  });

  it("is replaced at once when it had already given up as it connected", async () => {
    const dead = fakeClient("dead");
    dead.givenUp = true;
    const fresh = fakeClient("fresh");
    create.mockResolvedValueOnce(dead).mockResolvedValueOnce(fresh);
    const { result } = renderHook(() => useVeyra("ws://127.0.0.1:7726"));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(dead.dispose).toHaveBeenCalledTimes(1);
    expect(result.current).toBe(fresh);
  });

  it("a give-up heard after the address changed does nothing", async () => {
    const old = fakeClient("old");
    create.mockResolvedValueOnce(old).mockResolvedValueOnce(fakeClient("new"));
    const { rerender } = renderHook((url: string) => useVeyra(url), { initialProps: "ws://a" });
    await act(() => vi.advanceTimersByTimeAsync(0));
    rerender("ws://b");
    await act(() => vi.advanceTimersByTimeAsync(0));
    act(() => old.giveUp());
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(create).toHaveBeenCalledTimes(2);
    expect(old.dispose).toHaveBeenCalledTimes(1);
  });
});
