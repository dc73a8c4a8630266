import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ImageRecord } from "../../lib/agent-client/types";
import { archivedKey, currentAfterArchive, readArchived, useArchivedImages, writeArchived } from "./archived-images";

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the stored list", () => {
  it.each<[string, string | null, string[]]>([
    ["nothing stored", null, []],
    ["a list of ids", '["a","b"]', ["a", "b"]],
    ["text that is no JSON", "[a,", []],
    ["JSON that is no list", '{"a":1}', []],
    ["a list with other things in it", '["a",3,null]', ["a"]],
  ])("reads %s", (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem("archived_images_tester", stored);
    expect(readArchived("tester")).toEqual(expected);
  });

  it("is kept per account", () => {
    writeArchived("tester", ["a"]);
    expect(archivedKey("tester")).toBe("archived_images_tester");
    expect(localStorage.getItem("archived_images_tester")).toBe('["a"]');
    expect(readArchived("other")).toEqual([]);
  });

  it("counts storage that refuses as empty", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(readArchived("tester")).toEqual([]);
    expect(() => writeArchived("tester", ["a"])).not.toThrow();
  });
});

describe("currentAfterArchive", () => {
  const images = ["a", "b", "c"].map((imageId): ImageRecord => ({ imageId }));
  it.each<[string, string[], string | null, string, string | null]>([
    ["archiving the current one moves to the first other open one", ["b"], "a", "a", "c"],
    ["the first one when nothing else is archived", [], "b", "b", "a"],
    ["none when every other one is archived", ["b", "c"], "a", "a", null],
    ["another conversation stays current", [], "b", "a", "b"],
    ["no current conversation stays none", [], null, "a", null],
  ])("%s", (_case, archived, current, archivedId, expected) => {
    expect(currentAfterArchive(images, archived, current, archivedId)).toBe(expected);
  });
});

describe("useArchivedImages", () => {
  it("archives once, restores and stores every change", () => {
    const { result } = renderHook(() => useArchivedImages("tester"));
    act(() => result.current.archive("a"));
    act(() => result.current.archive("b"));
    act(() => result.current.archive("a"));
    expect(result.current.archived).toEqual(["a", "b"]);
    act(() => result.current.restore("a"));
    expect(result.current.archived).toEqual(["b"]);
    expect(readArchived("tester")).toEqual(["b"]);
  });

  it("reads the other account's list when the account changes", () => {
    writeArchived("tester", ["a"]);
    writeArchived("other", ["z"]);
    const { result, rerender } = renderHook(({ account }) => useArchivedImages(account), { initialProps: { account: "tester" } });
    expect(result.current.archived).toEqual(["a"]);
    rerender({ account: "other" });
    expect(result.current.archived).toEqual(["z"]);
    act(() => result.current.archive("y"));
    expect(readArchived("other")).toEqual(["z", "y"]);
    expect(readArchived("tester")).toEqual(["a"]);
  });
});
