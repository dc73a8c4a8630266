import { describe, expect, test } from "vitest";

import { DRAG_START_DISTANCE, startsDrag } from "./file-drag";
import { formatFileSize } from "./format-file-size";
import { afterFolderRemoved, afterItemDeleted, expandedAfterFolderRemoved } from "./listing-cache";
import { BINARY_PREVIEW_EXTENSIONS, IMAGE_PREVIEW_EXTENSIONS, imageMimeTypeOf, isImageName, previewTypeOf, type PreviewType } from "./preview-type";
import { folderNameOf } from "./use-workspace";
import { childPath, isWithin, lastComponent, parentPath } from "./workspace-paths";
import type { DirCache, DirEntry } from "./workspace-types";

describe("paths compare whole components", () => {
  test.each([
    ["/a/ws", "/a/ws", true],
    ["/a/ws/", "/a/ws", true],
    ["/a/ws/x.txt", "/a/ws", true],
    ["/a/ws/x.txt", "/a/ws/", true],
    ["/a/ws2", "/a/ws", false],
    ["/a/ws2/x.txt", "/a/ws", false],
    ["/a", "/a/ws", false],
    ["C:\\data\\ws\\x.txt", "C:\\data\\ws", true],
    ["C:\\data\\ws2", "C:\\data\\ws", false],
    ["/x", "/", true],
  ])("%s within %s: %s", (path, root, expected) => {
    expect(isWithin(path, root)).toBe(expected);
  });

  test.each([
    ["/a/ws/x.txt", "/a/ws"],
    ["/a/ws/sub/", "/a/ws"],
    ["C:\\ws\\a.md", "C:\\ws"],
    ["/x", "/"],
    ["x", ""],
  ])("parent of %s is %j", (path, parent) => {
    expect(parentPath(path)).toBe(parent);
  });

  test.each([
    ["/Users/me/Notes/", "Notes"],
    ["C:\\Users\\me\\资料", "资料"],
    ["/", "workspace"],
    ["", "workspace"],
  ])("a folder picked at %j is named %j", (path, name) => {
    expect(folderNameOf(path)).toBe(name);
  });

  test("a child path takes the directory's separator", () => {
    expect(childPath("/a/ws/", "notes.md")).toBe("/a/ws/notes.md");
    expect(childPath("C:\\ws\\", "notes.md")).toBe("C:\\ws\\notes.md");
    expect(lastComponent("C:\\ws/sub\\a.md")).toBe("a.md");
  });
});

test.each([
  [0, "0 B"],
  [1023, "1023 B"],
  [1024, "1.0 KB"],
  [1536, "1.5 KB"],
  [1048575, "1024.0 KB"],
  [1048576, "1.0 MB"],
  [5 * 1048576 + 524288, "5.5 MB"],
])("formatFileSize(%i) is %s", (bytes, text) => {
  expect(formatFileSize(bytes)).toBe(text);
});

describe("preview types", () => {
  // The native side's binary list, by group: every one of them is kept away from the text preview.
  const NATIVE_BINARY = {
    images: ["jpg", "jpeg", "png", "gif", "bmp", "webp", "ico", "svg"],
    media: ["mp4", "avi", "mov", "mkv", "wmv", "flv", "webm", "mp3", "wav", "flac", "aac", "ogg", "wma"],
    archives: ["zip", "rar", "7z", "tar", "gz", "bz2", "xz"],
    programs: ["exe", "dll", "so", "dylib", "bin"],
    documents: ["pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx"],
    fonts: ["woff", "woff2", "ttf", "otf", "eot"],
    databases: ["db", "sqlite", "sqlite3"],
    design: ["psd", "ai", "sketch", "fig"],
  };
  const EXPECTED: Record<string, PreviewType> = { docx: "docx", xlsx: "xlsx", xls: "xlsx", svg: "binary" };
  const all = Object.values(NATIVE_BINARY).flat();
  const cases = all.map((extension) => [extension, EXPECTED[extension] ?? (IMAGE_PREVIEW_EXTENSIONS.includes(extension as never) ? "image" : "binary")] as const);

  test("the list is the native side's 52", () => {
    expect(new Set(all).size).toBe(52);
    expect(new Set([...IMAGE_PREVIEW_EXTENSIONS, ...BINARY_PREVIEW_EXTENSIONS, "docx", "xlsx", "xls"])).toEqual(new Set(all));
  });

  test.each(cases)("report.%s previews as %s, in any case", (extension, type) => {
    expect(previewTypeOf(`/ws/report.${extension}`)).toBe(type);
    expect(previewTypeOf(`/ws/REPORT.${extension.toUpperCase()}`)).toBe(type);
  });

  test.each([
    ["/ws/notes.md", "text"],
    ["/ws/Makefile", "text"],
    ["/ws/.env", "text"],
    ["/ws/archive.tar.gz", "binary"],
    ["/ws/v1.2/readme", "text"],
  ])("%s previews as %s", (path, type) => {
    expect(previewTypeOf(path)).toBe(type);
  });

  test.each([
    ["a.PNG", true, "image/png"],
    ["a.jpeg", true, "image/jpeg"],
    ["a.ico", true, "image/x-icon"],
    ["a.svg", true, "image/png"],
    ["a.txt", false, "image/png"],
  ])("%s: dragged as an image %s, shown as %s", (name, image, mime) => {
    expect(isImageName(name)).toBe(image);
    expect(imageMimeTypeOf(name)).toBe(mime);
  });
});

test.each([
  [{ x: 4, y: 0 }, false],
  [{ x: 0, y: -4 }, false],
  [{ x: 3, y: 3 }, false],
  [{ x: 5, y: 0 }, true],
  [{ x: 3, y: 4 }, true],
  [{ x: -4, y: -4 }, true],
])("a move to %o starts a drag: %s", (to, expected) => {
  expect(DRAG_START_DISTANCE).toBe(5);
  expect(startsDrag({ x: 0, y: 0 }, to)).toBe(expected);
});

describe("the listing cache", () => {
  const entry = (path: string, isDir = false): DirEntry => ({ name: lastComponent(path), path, is_dir: isDir, size: 1, modified: null });
  const cache: DirCache = {
    "/a/ws": [entry("/a/ws/x", true), entry("/a/ws/top.md")],
    "/a/ws/x": [entry("/a/ws/x/y", true), entry("/a/ws/x/keep.md")],
    "/a/ws/x/y": [entry("/a/ws/x/y/z", true)],
    "/a/ws/x/y/z": [],
    "/a/ws/x/yy": [],
    "/a/ws2": [entry("/a/ws2/other.md")],
  };

  test("removing a folder forgets its listings only", () => {
    expect(Object.keys(afterFolderRemoved(cache, "/a/ws/"))).toEqual(["/a/ws2"]);
    expect(expandedAfterFolderRemoved({ "/a/ws": true, "/a/ws/x": true, "/a/ws2": true, "/a/ws2/b": false }, "/a/ws")).toEqual({
      "/a/ws2": true,
      "/a/ws2/b": false,
    });
  });

  test("a deep delete forgets the item's listings and only that entry of its parent", () => {
    const left = afterItemDeleted(cache, "/a/ws/x/y");
    expect(Object.keys(left)).toEqual(["/a/ws", "/a/ws/x", "/a/ws/x/yy", "/a/ws2"]);
    expect(left["/a/ws"]).toEqual(cache["/a/ws"]);
    expect(left["/a/ws/x"]).toEqual([entry("/a/ws/x/keep.md")]);
  });

  test("a file deleted from a folder whose path ends in a separator leaves its parent's listing", () => {
    const left = afterItemDeleted({ "/a/ws/": [entry("/a/ws/top.md"), entry("/a/ws/b.md")] }, "/a/ws/top.md");
    expect(left).toEqual({ "/a/ws/": [entry("/a/ws/b.md")] });
  });
});
