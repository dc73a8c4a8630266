import { afterEach, describe, expect, it, vi } from "vitest";

import { dropIsInside, workspaceFileOf, workspaceImageType, type WorkspaceDragDetail } from "./workspace-drop";

afterEach(() => vi.restoreAllMocks());

describe("workspaceImageType", () => {
  it.each([
    ["a.jpg", "image/jpeg"],
    ["a.JPEG", "image/jpeg"],
    ["a.gif", "image/gif"],
    ["a.Webp", "image/webp"],
    ["a.png", "image/png"],
    ["a.bmp", "image/png"],
    ["noextension", "image/png"],
  ])("%s → %s", (name, type) => {
    expect(workspaceImageType(name)).toBe(type);
  });
});

describe("dropIsInside", () => {
  const box = { left: 100, top: 50, right: 600, bottom: 850 };
  it.each<[string, WorkspaceDragDetail, boolean]>([
    ["inside", { x: 300, y: 400 }, true],
    ["on the edge", { x: 100, y: 850 }, true],
    ["left of the view (over the workspace panel)", { x: 99, y: 400 }, false],
    ["below the view", { x: 300, y: 851 }, false],
    ["without a point", {}, false],
  ])("%s", (_name, detail, inside) => {
    expect(dropIsInside(box, detail)).toBe(inside);
  });
});

describe("workspaceFileOf", () => {
  it.each<[string, WorkspaceDragDetail, unknown]>([
    ["a file by path and name", { path: "/ws/a.pdf", name: "a.pdf", isImage: false }, { path: "/ws/a.pdf", name: "a.pdf" }],
    ["a picture with its data URL", { path: "/ws/a.gif", name: "a.gif", isImage: true }, { path: "/ws/a.gif", name: "a.gif", dataUrl: "data:image/gif;base64,R0lG" }],
    ["nothing without a path", { name: "a.pdf" }, null],
    ["nothing without a name", { path: "/ws/a.pdf" }, null],
  ])("%s", async (_name, detail, expected) => {
    const read = vi.fn(async () => "R0lG");
    expect(await workspaceFileOf(detail, read)).toEqual(expected);
  });

  it("a picture that cannot be read is not attached", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const file = await workspaceFileOf({ path: "/ws/a.png", name: "a.png", isImage: true }, () => Promise.reject(new Error("outside the workspace")));
    expect(file).toBeNull();
    expect(error).toHaveBeenCalledWith("[Chat]", "Failed to read workspace image:", expect.any(Error));
  });
});
