import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { installScriptedBridge, type ScriptedBridge } from "./testing/scripted-bridge";
import { hashToken, startTokenSync, stopTokenSync } from "./token-sync";

let bridge: ScriptedBridge | null = null;
let failWrites = false;

const shellBridge = () =>
  installScriptedBridge({
    commands: {
      write_token_file: () => {
        if (failWrites) throw "写入 token 文件失败: Permission denied";
        return null;
      },
      clear_token_file: () => null,
    },
  });

const written = () => bridge?.callsOf("write_token_file").map((call) => call.args.token) ?? [];
const setToken = (token: string) => localStorage.setItem("Admin-Token", token);

// The shell's call interface is loaded on first use; loaded here, under real time, it is at hand
// before the clock is faked.
beforeAll(async () => {
  await import("./shell-ipc/core");
});

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  failWrites = false;
  vi.spyOn(console, "info").mockImplementation(() => {});
});

afterEach(() => {
  stopTokenSync();
  bridge?.uninstall();
  bridge = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("hashToken", () => {
  it.each([
    ["", "0"],
    ["a", "2p"],
    ["ab", (97 * 31 + 98).toString(36)],
    // Its 31-multiplier hash is exactly the lowest signed 32-bit integer.
    ["polygenelubricants", (-2147483648).toString(36)],
  ])("%j hashes to %s", (token, hash) => {
    expect(hashToken(token)).toBe(hash);
  });
});

describe("TokenSync inside the shell", () => {
  beforeEach(() => {
    bridge = shellBridge();
  });

  it("writes the token at once, and then only when it has changed", async () => {
    setToken("tok-1");
    startTokenSync();
    await vi.advanceTimersByTimeAsync(0);
    expect(written()).toEqual(["tok-1"]);

    await vi.advanceTimersByTimeAsync(3000);
    expect(written()).toEqual(["tok-1"]);

    setToken("tok-2");
    await vi.advanceTimersByTimeAsync(2999);
    expect(written()).toEqual(["tok-1"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(written()).toEqual(["tok-1", "tok-2"]);
    expect(console.info).toHaveBeenCalledWith("[TokenSync] token updated");
  });

  it("keeps one interval when started twice", async () => {
    setToken("tok-1");
    startTokenSync();
    startTokenSync();
    setToken("tok-2");
    await vi.advanceTimersByTimeAsync(3000);
    expect(written()).toEqual(["tok-1", "tok-2"]);

    // Nothing is left running after the one stop.
    stopTokenSync();
    setToken("tok-3");
    await vi.advanceTimersByTimeAsync(6000);
    expect(written()).toEqual(["tok-1", "tok-2"]);
  });

  it("does not rewrite a token that changed and changed back within one tick", async () => {
    setToken("tok-1");
    startTokenSync();
    await vi.advanceTimersByTimeAsync(1000);
    setToken("tok-other");
    await vi.advanceTimersByTimeAsync(1000);
    setToken("tok-1");
    await vi.advanceTimersByTimeAsync(1000);
    expect(written()).toEqual(["tok-1"]);
  });

  it("writes an empty token when there is none, and notices a sign-in", async () => {
    startTokenSync();
    setToken("tok-new");
    await vi.advanceTimersByTimeAsync(3000);
    expect(written()).toEqual(["", "tok-new"]);
  });

  it("stops, clears the file, and starts afresh", async () => {
    setToken("tok-1");
    startTokenSync();
    stopTokenSync();
    await vi.advanceTimersByTimeAsync(0);
    expect(bridge?.callsOf("clear_token_file")).toHaveLength(1);

    setToken("tok-2");
    await vi.advanceTimersByTimeAsync(9000);
    expect(written()).toEqual(["tok-1"]);

    startTokenSync();
    await vi.advanceTimersByTimeAsync(0);
    expect(written()).toEqual(["tok-1", "tok-2"]);
  });

  it("logs a failed write and keeps going", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    failWrites = true;
    setToken("tok-1");
    startTokenSync();
    await vi.advanceTimersByTimeAsync(0);
    expect(error).toHaveBeenCalledWith("[TokenSync] write failed:", "写入 token 文件失败: Permission denied");

    failWrites = false;
    setToken("tok-2");
    await vi.advanceTimersByTimeAsync(3000);
    expect(written()).toEqual(["tok-1", "tok-2"]);
  });
});

describe("TokenSync outside the shell", () => {
  it("runs without touching any file", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    setToken("tok-1");
    startTokenSync();
    setToken("tok-2");
    await vi.advanceTimersByTimeAsync(3000);
    stopTokenSync();
    // A late bridge sees nothing of what happened before it.
    bridge = shellBridge();
    await vi.advanceTimersByTimeAsync(3000);
    expect(bridge.calls).toEqual([]);
    expect(error).not.toHaveBeenCalled();
  });
});
