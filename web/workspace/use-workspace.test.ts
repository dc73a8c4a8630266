import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { invoke, isDesktopShell } from "../lib/shell";
import { useWorkspace } from "./use-workspace";
import { useWorkspaceStore, WORKSPACE_STORAGE_KEY } from "./workspace-store";
import type { DirEntry, WorkspaceFolder } from "./workspace-types";

vi.mock("../lib/shell", () => ({ invoke: vi.fn(), isDesktopShell: vi.fn(() => true) }));

const invokeMock = vi.mocked(invoke);
const folder = (id: string, path: string): WorkspaceFolder => ({ id, path, name: path.split("/").pop() ?? "", added_at: "2026-01-02T03:04:05+08:00" });
const entry = (path: string, isDir = false): DirEntry => ({ name: path.split("/").pop() ?? "", path, is_dir: isDir, size: 0, modified: null });
const WS = folder("f1", "/a/ws");
const WS2 = folder("f2", "/a/ws2");

let errors: unknown[][];

function answering(answers: Record<string, (args: Record<string, unknown>) => unknown>) {
  invokeMock.mockImplementation(async (cmd: string, args: Record<string, unknown> = {}) => {
    const answer = answers[cmd];
    if (!answer) throw `Command ${cmd} not found`;
    return answer(args) as never;
  });
}
const callsOf = (cmd: string) => invokeMock.mock.calls.filter(([name]) => name === cmd).map(([, args]) => args);

beforeEach(() => {
  vi.mocked(isDesktopShell).mockReturnValue(true);
  invokeMock.mockReset();
  localStorage.clear();
  useWorkspaceStore.setState({ folders: [], expandedPaths: {}, selectedPath: null, isLoading: false });
  errors = [];
  // Only the hook's own lines; React's warnings about the test set-up are not its business.
  vi.spyOn(console, "error").mockImplementation((...line) => void (line[0] === "[useWorkspace]" && errors.push(line)));
});
afterEach(() => vi.restoreAllMocks());

describe("commands and their arguments", () => {
  test("each operation calls its command with the native side's argument keys", async () => {
    answering({
      get_workspace_folders: () => [WS],
      pick_folder: () => "/Users/me/Notes/",
      add_workspace_folder: (args) => ({ ...folder("f3", String(args.path)), name: args.name }),
      list_directory: () => [entry("/a/ws/a.md")],
      read_workspace_file: () => "text",
      read_workspace_file_base64: () => "aGk=",
      write_workspace_file: () => null,
      create_workspace_directory: () => null,
      delete_workspace_item: () => null,
      remove_workspace_folder: () => null,
    });
    const { result } = renderHook(() => useWorkspace());
    await act(() => result.current.loadFolders());
    const added = await act(() => result.current.pickAndAddFolder());
    expect(added).toMatchObject({ path: "/Users/me/Notes/", name: "Notes" });
    expect(await act(() => result.current.listDir("/a/ws"))).toEqual([entry("/a/ws/a.md")]);
    expect(await result.current.readFile("/a/ws/a.md")).toBe("text");
    expect(await result.current.readFileBase64("/a/ws/a.png")).toBe("aGk=");
    await result.current.writeFile("/a/ws/b.md", "");
    await result.current.createDirectory("/a/ws/sub");
    await act(() => result.current.deleteItem("/a/ws/a.md"));
    await act(() => result.current.removeFolder("f1"));

    expect(invokeMock.mock.calls).toEqual([
      ["get_workspace_folders"],
      ["pick_folder"],
      ["add_workspace_folder", { path: "/Users/me/Notes/", name: "Notes" }],
      ["list_directory", { dirPath: "/a/ws" }],
      ["read_workspace_file", { filePath: "/a/ws/a.md" }],
      ["read_workspace_file_base64", { filePath: "/a/ws/a.png" }],
      ["write_workspace_file", { filePath: "/a/ws/b.md", content: "" }],
      ["create_workspace_directory", { dirPath: "/a/ws/sub" }],
      ["delete_workspace_item", { itemPath: "/a/ws/a.md" }],
      ["remove_workspace_folder", { id: "f1" }],
    ]);
    expect(useWorkspaceStore.getState().folders.map((kept) => kept.id)).toEqual(["f3"]);
  });

  test("outside the shell nothing is called and each operation answers its empty value", async () => {
    vi.mocked(isDesktopShell).mockReturnValue(false);
    const { result } = renderHook(() => useWorkspace());
    const w = result.current;
    expect(await w.loadFolders()).toBeUndefined();
    expect(await w.pickAndAddFolder()).toBeNull();
    expect(await w.removeFolder("f1")).toBeUndefined();
    expect(await w.listDir("/a/ws")).toEqual([]);
    expect(await w.readFile("/a/ws/a.md")).toBe("");
    expect(await w.readFileBase64("/a/ws/a.png")).toBe("");
    expect(await w.writeFile("/a/ws/a.md", "x")).toBeUndefined();
    expect(await w.createDirectory("/a/ws/sub")).toBeUndefined();
    expect(await w.deleteItem("/a/ws/a.md")).toBeUndefined();
    expect(await w.restoreExpandedDirs()).toBeUndefined();
    expect(invokeMock).not.toHaveBeenCalled();
    expect(result.current.dirCache).toEqual({});
  });

  test("a cancelled chooser adds nothing", async () => {
    answering({ pick_folder: () => null });
    const { result } = renderHook(() => useWorkspace());
    expect(await result.current.pickAndAddFolder()).toBeNull();
    expect(callsOf("add_workspace_folder")).toEqual([]);
  });
});

describe("failures", () => {
  test.each([
    ["pickAndAddFolder", "add_workspace_folder", "Failed to add folder:", (w: ReturnType<typeof useWorkspace>) => w.pickAndAddFolder()],
    ["removeFolder", "remove_workspace_folder", "Failed to remove folder:", (w: ReturnType<typeof useWorkspace>) => w.removeFolder("f1")],
    ["listDir", "list_directory", "Failed to list directory:", (w: ReturnType<typeof useWorkspace>) => w.listDir("/a/ws")],
    ["readFile", "read_workspace_file", "Failed to read file:", (w: ReturnType<typeof useWorkspace>) => w.readFile("/a/ws/a.md")],
    ["readFileBase64", "read_workspace_file_base64", "Failed to read file as base64:", (w: ReturnType<typeof useWorkspace>) => w.readFileBase64("/a/ws/a.png")],
    ["writeFile", "write_workspace_file", "Failed to write file:", (w: ReturnType<typeof useWorkspace>) => w.writeFile("/a/ws/a.md", "")],
    ["createDirectory", "create_workspace_directory", "Failed to create directory:", (w: ReturnType<typeof useWorkspace>) => w.createDirectory("/a/ws/s")],
    ["deleteItem", "delete_workspace_item", "Failed to delete item:", (w: ReturnType<typeof useWorkspace>) => w.deleteItem("/a/ws/a.md")],
  ])("%s logs and throws the native text on", async (_, cmd, line, run) => {
    answering({ pick_folder: () => "/a/ws", [cmd]: () => Promise.reject("该路径不在任何工作区内") });
    const { result } = renderHook(() => useWorkspace());
    await expect(act(async () => void (await run(result.current)))).rejects.toBe("该路径不在任何工作区内");
    expect(errors).toEqual([["[useWorkspace]", line, "该路径不在任何工作区内"]]);
  });

  test("a failed folder load is logged, not thrown, and the loading flag comes back down", async () => {
    answering({ get_workspace_folders: () => Promise.reject("boom") });
    const { result } = renderHook(() => useWorkspace());
    await act(() => result.current.loadFolders());
    expect(errors).toEqual([["[useWorkspace]", "Failed to load folders:", "boom"]]);
    expect(result.current.isLoading).toBe(false);
  });
});

describe("the listing cache and the open state", () => {
  test("removing /a/ws keeps /a/ws2's listings and open paths", async () => {
    useWorkspaceStore.setState({ folders: [WS, WS2], expandedPaths: { "/a/ws": true, "/a/ws/sub": true, "/a/ws2": true } });
    answering({ list_directory: (args) => [entry(`${String(args.dirPath)}/f.md`)], remove_workspace_folder: () => null });
    const { result } = renderHook(() => useWorkspace());
    await act(() => result.current.restoreExpandedDirs());
    expect(Object.keys(result.current.dirCache).sort()).toEqual(["/a/ws", "/a/ws/sub", "/a/ws2"]);
    await act(() => result.current.removeFolder("f1"));
    expect(Object.keys(result.current.dirCache)).toEqual(["/a/ws2"]);
    expect(result.current.expandedPaths).toEqual({ "/a/ws2": true });
    expect(result.current.folders).toEqual([WS2]);
  });

  test("a deep delete keeps the folder's listing and drops the deleted entry from its parent", async () => {
    answering({
      list_directory: (args) => (args.dirPath === "/a/ws" ? [entry("/a/ws/x", true)] : args.dirPath === "/a/ws/x" ? [entry("/a/ws/x/y", true), entry("/a/ws/x/k.md")] : []),
      delete_workspace_item: () => null,
    });
    const { result } = renderHook(() => useWorkspace());
    for (const path of ["/a/ws", "/a/ws/x", "/a/ws/x/y"]) await act(() => result.current.listDir(path));
    await act(() => result.current.deleteItem("/a/ws/x/y"));
    expect(result.current.dirCache).toEqual({ "/a/ws": [entry("/a/ws/x", true)], "/a/ws/x": [entry("/a/ws/x/k.md")] });
  });

  test("a failed delete leaves the cache as it was", async () => {
    answering({ list_directory: () => [entry("/a/ws/a.md")], delete_workspace_item: () => Promise.reject("文件或目录不存在") });
    const { result } = renderHook(() => useWorkspace());
    await act(() => result.current.listDir("/a/ws"));
    await expect(act(() => result.current.deleteItem("/a/ws/a.md"))).rejects.toBe("文件或目录不存在");
    expect(result.current.dirCache).toEqual({ "/a/ws": [entry("/a/ws/a.md")] });
  });

  test("restoring runs once at a time, lists open paths only and ignores failures silently", async () => {
    useWorkspaceStore.setState({ expandedPaths: { "/a/ws": true, "/a/gone": true, "/a/ws/closed": false } });
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    answering({
      list_directory: async (args) => {
        await held;
        if (args.dirPath === "/a/gone") throw "路径不存在或不是目录: /a/gone";
        return [];
      },
    });
    const { result } = renderHook(() => useWorkspace());
    let first!: Promise<void>;
    act(() => void (first = result.current.restoreExpandedDirs()));
    await act(() => result.current.restoreExpandedDirs());
    release();
    await act(() => first);
    expect(callsOf("list_directory")).toEqual([{ dirPath: "/a/ws" }, { dirPath: "/a/gone" }]);
    expect(result.current.dirCache).toEqual({ "/a/ws": [] });
    expect(errors).toEqual([]);
  });
});

describe("the store", () => {
  test("keeps only the folders and the open paths, under workspace-storage", () => {
    useWorkspaceStore.getState().addFolder(WS);
    useWorkspaceStore.getState().toggleExpanded("/a/ws");
    useWorkspaceStore.getState().setSelectedPath("/a/ws/a.md");
    useWorkspaceStore.getState().setIsLoading(true);
    const stored = JSON.parse(localStorage.getItem(WORKSPACE_STORAGE_KEY) ?? "null");
    expect(stored.state).toEqual({ folders: [WS], expandedPaths: { "/a/ws": true } });
  });

  test("toggling flips a path, a missing one counting as closed", () => {
    const { toggleExpanded } = useWorkspaceStore.getState();
    toggleExpanded("/a/ws");
    toggleExpanded("/a/ws");
    toggleExpanded("/a/ws2");
    expect(useWorkspaceStore.getState().expandedPaths).toEqual({ "/a/ws": false, "/a/ws2": true });
  });
});
