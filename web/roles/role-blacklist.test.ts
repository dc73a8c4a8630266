import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  addRoleToBlacklist,
  getRoleBlacklist,
  isRoleBlacklisted,
  removeRoleFromBlacklist,
  toggleRoleBlacklist,
} from "./role-blacklist";

const KEY = "tolvane_role_blacklist";
const stored = () => JSON.parse(localStorage.getItem(KEY) ?? "null");

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("reading the hide list", () => {
  it.each([
    ["a missing key", null, [], false],
    ["text that is not JSON", "{oops", [], true],
    ["JSON null", "null", [], false],
    ["a record without the list", '{"updatedAt":1}', [], false],
    ["a list that is no list", '{"blacklistedRoles":"42"}', [], false],
    ["numbers and texts", '{"blacklistedRoles":[42,"c-1"],"updatedAt":1}', ["42", "c-1"], false],
  ])("%s", (_label, raw, expected, logged) => {
    if (raw !== null) localStorage.setItem(KEY, raw);
    expect(getRoleBlacklist()).toEqual(expected);
    expect(console.error).toHaveBeenCalledTimes(logged ? 1 : 0);
  });

  it("counts unreadable storage as an empty list", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(getRoleBlacklist()).toEqual([]);
    expect(console.error).toHaveBeenCalledWith("Failed to load blacklist:", expect.any(DOMException));
  });
});

describe("changing the hide list", () => {
  it("treats the number 42 and the text 42 as one entry", () => {
    expect(toggleRoleBlacklist(42)).toBe(true);
    expect(isRoleBlacklisted("42")).toBe(true);
    addRoleToBlacklist("42");
    expect(getRoleBlacklist()).toEqual(["42"]);
    expect(toggleRoleBlacklist("42")).toBe(false);
    expect(isRoleBlacklisted(42)).toBe(false);
    expect(getRoleBlacklist()).toEqual([]);
  });

  it("stores the ids as texts with the time of the change", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_700_000_123_456);
    addRoleToBlacklist(7);
    addRoleToBlacklist("c-1");
    removeRoleFromBlacklist("absent");
    expect(stored()).toEqual({ blacklistedRoles: ["7", "c-1"], updatedAt: 1_700_000_123_456 });
  });

  it.each([
    ["adding", () => addRoleToBlacklist("x"), "Failed to add to blacklist:"],
    ["removing", () => removeRoleFromBlacklist("x"), "Failed to remove from blacklist:"],
  ])("%s logs and rethrows a storage failure", (_label, change, logLine) => {
    const full = new DOMException("full", "QuotaExceededError");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw full;
    });
    expect(change).toThrow(full);
    expect(console.error).toHaveBeenCalledWith(logLine, full);
  });
});
