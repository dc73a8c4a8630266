// The library's logging: which levels print, the line format, colours, and what a reset does to
// the loggers that modules keep.
import { afterEach, describe, expect, it, vi } from "vitest";

import { configureLogging, getLogger, lazyLogger, resetLogging, type LogLevel } from "./logger";

const LINE = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (DEBUG|INFO |WARN |ERROR) \[net\/Socket\] hello$/;

function consoles() {
  return {
    debug: vi.spyOn(console, "debug").mockImplementation(() => {}),
    info: vi.spyOn(console, "info").mockImplementation(() => {}),
    warn: vi.spyOn(console, "warn").mockImplementation(() => {}),
    error: vi.spyOn(console, "error").mockImplementation(() => {}),
  };
}

afterEach(() => {
  resetLogging();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("levels", () => {
  it.each<[LogLevel | "default", string[]]>([
    ["default", ["info", "warn", "error"]],
    ["debug", ["debug", "info", "warn", "error"]],
    ["warn", ["warn", "error"]],
    ["error", ["error"]],
    ["silent", []],
  ])("at %s, the messages printed are %j, each through its own console method", (level, printed) => {
    if (level !== "default") configureLogging({ level });
    const spies = consoles();
    const log = getLogger("net/Socket");
    log.debug("hello");
    log.info("hello");
    log.warn("hello");
    log.error("hello");
    for (const [method, spy] of Object.entries(spies)) {
      expect(spy.mock.calls.length, method).toBe(printed.includes(method) ? 1 : 0);
      if (printed.includes(method)) expect(spy.mock.calls[0]).toEqual([expect.stringMatching(LINE)]);
    }
  });
});

describe("lines", () => {
  it.each([
    ["data with keys", { attempt: 2 }, [{ attempt: 2 }]],
    ["empty data", {}, []],
    ["no data", undefined, []],
  ])("pass %s as a second argument only when it has keys", (_, data, rest) => {
    const { warn } = consoles();
    getLogger("net/Socket").warn("hello", data);
    expect(warn.mock.calls[0]!.slice(1)).toEqual(rest);
  });

  it("show an error's message and carry its stack in the data", () => {
    const { error } = consoles();
    const failure = new Error("hello");
    getLogger("net/Socket").error(failure, { attempt: 1 });
    expect(error).toHaveBeenCalledWith(expect.stringMatching(LINE), { attempt: 1, stack: failure.stack });
  });

  it("colour the level name only outside a browser", () => {
    const { info } = consoles();
    getLogger("net/Socket").info("hello");
    vi.stubGlobal("window", undefined);
    resetLogging();
    getLogger("net/Socket").info("hello");
    const [inPage, outside] = info.mock.calls.map(([line]) => String(line));
    expect(inPage).not.toContain("\u001b[");
    expect(outside).toMatch(/ \u001b\[36mINFO \u001b\[0m \[net\/Socket\] hello$/);
  });
});

describe("the logger cache", () => {
  it("hands out one logger per category until a reset", () => {
    const first = getLogger("a");
    expect(getLogger("a")).toBe(first);
    expect(getLogger("b")).not.toBe(first);
    resetLogging();
    expect(getLogger("a")).not.toBe(first);
  });

  it("a reset restores the default level, and lazy handles follow it", () => {
    const { debug, info } = consoles();
    const lazy = lazyLogger("net/Socket");
    configureLogging({ level: "debug" });
    lazy.debug("hello");
    resetLogging();
    lazy.debug("hello");
    lazy.info("hello");
    expect(debug).toHaveBeenCalledTimes(1);
    expect(info).toHaveBeenCalledTimes(1);
  });
});
