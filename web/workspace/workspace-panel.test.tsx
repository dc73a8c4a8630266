import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { confirmDialog } from "../lib/dialogs";
import { invoke } from "../lib/shell";
import { FakePreviewWorker } from "./fake-preview-worker";
import { WS_FILE_DRAG_DROP, WS_FILE_DRAG_MOVE, WS_FILE_DRAG_START, type FileDragDetail } from "./file-drag";
import { PREVIEW_TIMEOUT_MS, timeoutReason } from "./preview-client";
import { WorkspacePanel } from "./workspace-panel";
import { useWorkspaceStore } from "./workspace-store";
import type { DirEntry, WorkspaceFolder } from "./workspace-types";

vi.mock("../lib/shell", () => ({ invoke: vi.fn(), isDesktopShell: () => true, openUrl: vi.fn(async () => {}) }));
vi.mock("../lib/dialogs", () => ({ confirmDialog: vi.fn() }));
vi.mock("./spawn-preview-worker", async () => ({ spawnPreviewWorker: (await import("./fake-preview-worker")).FakePreviewWorker.spawn }));

const FOLDER: WorkspaceFolder = { id: "f1", path: "/a/ws", name: "ws", added_at: "2026-01-02T03:04:05+08:00" };
const entry = (path: string, isDir = false, size = 0): DirEntry => ({ name: path.split("/").pop() ?? "", path, is_dir: isDir, size, modified: null });

// The native side, by command: listings by path, files by path (a string is the content, an
// object with `fail` the error text).
let listings: Record<string, DirEntry[]>;
let files: Record<string, string | { fail: string }>;
const invokeMock = vi.mocked(invoke);
const callsOf = (cmd: string) => invokeMock.mock.calls.filter(([name]) => name === cmd).map(([, args]) => args);

function read(path: unknown) {
  const file = files[String(path)];
  if (file === undefined) throw `文件不存在: ${String(path)}`;
  if (typeof file !== "string") throw file.fail;
  return file;
}

beforeEach(() => {
  localStorage.clear();
  FakePreviewWorker.spawned = [];
  useWorkspaceStore.setState({ folders: [], expandedPaths: { "/a/ws": true }, selectedPath: null, isLoading: false });
  listings = {
    "/a/ws": [entry("/a/ws/docs", true), entry("/a/ws/empty", true), entry("/a/ws/notes.md", false, 1536), entry("/a/ws/photo.png", false, 10)],
    "/a/ws/docs": [entry("/a/ws/docs/report.docx", false, 2048)],
    "/a/ws/empty": [],
  };
  files = { "/a/ws/notes.md": "# 笔记", "/a/ws/docs/report.docx": "UEsDBA==" };
  invokeMock.mockReset();
  invokeMock.mockImplementation(async (cmd: string, args: Record<string, unknown> = {}) => {
    switch (cmd) {
      case "get_workspace_folders":
        return [FOLDER] as never;
      case "list_directory": {
        const listing = listings[String(args.dirPath)];
        if (!listing) throw `路径不存在或不是目录: ${String(args.dirPath)}`;
        return listing as never;
      }
      case "read_workspace_file":
      case "read_workspace_file_base64":
        return read(args.filePath) as never;
      case "write_workspace_file":
      case "delete_workspace_item":
        return null as never;
      default:
        throw `Command ${cmd} not found`;
    }
  });
  vi.mocked(confirmDialog).mockReset();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function openPanel() {
  const view = render(<WorkspacePanel isActive onClose={() => {}} />);
  await screen.findByText("notes.md");
  return view;
}
const row = (name: string) => {
  const found = screen.getAllByRole("treeitem").find((item) => item.dataset.path?.split("/").pop() === name);
  if (!found) throw new Error(`no row ${name}`);
  return found;
};
const click = (element: Element) => act(async () => void fireEvent.click(element));

describe("the tree", () => {
  test("shows the folder restored open, sizes, an empty directory, and loads a closed one on its first click only", async () => {
    await openPanel();
    expect(screen.getByText("工作区 (1)")).toBeTruthy();
    expect(within(row("notes.md")).getByText("1.5 KB")).toBeTruthy();
    expect(within(row("docs")).queryByText(/B$/)).toBeNull();
    await click(row("empty"));
    expect(await screen.findByText("空目录")).toBeTruthy();
    await click(row("docs"));
    expect(await screen.findByText("report.docx")).toBeTruthy();
    await click(row("docs"));
    await click(row("docs"));
    expect(callsOf("list_directory").filter((args) => args?.dirPath === "/a/ws/docs")).toHaveLength(1);
  });

  test("a failed text read shows a toast and the no-content note, never an empty file, and is read again next time", async () => {
    files["/a/ws/notes.md"] = { fail: "Failed to read file: Permission denied" };
    await openPanel();
    await click(row("notes.md"));
    expect(await screen.findByText("读取文件失败: Failed to read file: Permission denied")).toBeTruthy();
    expect(screen.getByText("无法读取文件内容")).toBeTruthy();
    expect(screen.queryByText("（空文件）")).toBeNull();
    files["/a/ws/notes.md"] = "";
    await click(row("photo.png"));
    await click(row("notes.md"));
    expect(await screen.findByText("（空文件）")).toBeTruthy();
  });

  test("a hung document preview ends in 无法预览 with the reason", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    await openPanel();
    await click(row("docs"));
    await click(await screen.findByText("report.docx"));
    await act(() => vi.advanceTimersByTimeAsync(PREVIEW_TIMEOUT_MS));
    expect(screen.getByText("无法预览")).toBeTruthy();
    expect(screen.getByText(timeoutReason(PREVIEW_TIMEOUT_MS))).toBeTruthy();
    expect(FakePreviewWorker.latest.terminated).toBe(true);
  });
});

describe("deleting", () => {
  test.each([
    ["a file", "notes.md", "/a/ws/notes.md", { title: "删除文件", message: "确定要删除“notes.md”吗？此操作无法撤销。" }],
    ["a folder", "docs", "/a/ws/docs", { title: "删除文件夹", message: "确定要删除文件夹“docs”及其中的全部内容吗？此操作无法撤销。" }],
  ])("%s is deleted only after the question", async (_, name, path, question) => {
    await openPanel();
    vi.mocked(confirmDialog).mockResolvedValueOnce(false);
    await click(within(row(name)).getByTitle("删除"));
    expect(confirmDialog).toHaveBeenCalledWith(question.message, { title: question.title, confirmText: "删除", variant: "danger" });
    expect(callsOf("delete_workspace_item")).toEqual([]);

    vi.mocked(confirmDialog).mockResolvedValueOnce(true);
    listings["/a/ws"] = (listings["/a/ws"] ?? []).filter((kept) => kept.path !== path);
    await click(within(row(name)).getByTitle("删除"));
    expect(callsOf("delete_workspace_item")).toEqual([{ itemPath: path }]);
    expect(await screen.findByText("已删除")).toBeTruthy();
    expect(screen.queryByText(name)).toBeNull();
    expect(screen.getByText("photo.png")).toBeTruthy();
    expect(callsOf("list_directory").at(-1)).toEqual({ dirPath: "/a/ws" });
  });

  test("deleting the previewed file closes its preview", async () => {
    await openPanel();
    await click(row("notes.md"));
    expect(await screen.findByText("# 笔记")).toBeTruthy();
    vi.mocked(confirmDialog).mockResolvedValueOnce(true);
    await click(within(row("notes.md")).getByTitle("删除"));
    expect(screen.queryByLabelText("文件预览")).toBeNull();
  });
});

describe("creating a file", () => {
  async function create(name: string) {
    fireEvent.click(screen.getByTitle("新建文件"));
    const input = screen.getByPlaceholderText("文件名...");
    fireEvent.change(input, { target: { value: name } });
    await act(async () => void fireEvent.keyDown(input, { key: "Enter" }));
  }

  test("a new name makes an empty file and reloads the folder", async () => {
    await openPanel();
    await create("  todo.md ");
    expect(callsOf("write_workspace_file")).toEqual([{ filePath: "/a/ws/todo.md", content: "" }]);
    expect(await screen.findByText("已创建: todo.md")).toBeTruthy();
    expect(screen.queryByPlaceholderText("文件名...")).toBeNull();
  });

  test.each(["notes.md", "docs"])("the existing name %s is refused, the file left alone", async (name) => {
    await openPanel();
    await create(name);
    expect(callsOf("write_workspace_file")).toEqual([]);
    expect(await screen.findByText(`创建文件失败: 已存在同名文件或文件夹“${name}”`)).toBeTruthy();
    expect(screen.getByPlaceholderText("文件名...")).toBeTruthy();
  });

  test("a name of spaces does nothing", async () => {
    await openPanel();
    await create("   ");
    expect(callsOf("write_workspace_file")).toEqual([]);
  });
});

describe("dragging a file out", () => {
  let seen: { type: string; detail: FileDragDetail }[];
  const record = (event: Event) => seen.push({ type: event.type, detail: (event as CustomEvent<FileDragDetail>).detail });
  beforeEach(() => {
    seen = [];
    for (const type of [WS_FILE_DRAG_START, WS_FILE_DRAG_MOVE, WS_FILE_DRAG_DROP]) document.addEventListener(type, record);
  });
  afterEach(() => {
    for (const type of [WS_FILE_DRAG_START, WS_FILE_DRAG_MOVE, WS_FILE_DRAG_DROP]) document.removeEventListener(type, record);
  });

  const press = (element: Element, button = 0) => fireEvent.mouseDown(element, { button, clientX: 100, clientY: 100 });
  const moveTo = (x: number, y: number) => fireEvent.mouseMove(document, { clientX: x, clientY: y });
  const release = (x: number, y: number) => fireEvent.mouseUp(document, { clientX: x, clientY: y });

  test("4 px is a click, 5 px starts a drag that ends with the release position", async () => {
    await openPanel();
    press(row("photo.png"));
    moveTo(104, 100);
    expect(seen).toEqual([]);
    moveTo(103, 104);
    moveTo(400, 300);
    release(420, 310);
    const file = { path: "/a/ws/photo.png", name: "photo.png", isImage: true };
    expect(seen).toEqual([
      { type: WS_FILE_DRAG_START, detail: { ...file, x: 103, y: 104 } },
      { type: WS_FILE_DRAG_MOVE, detail: { ...file, x: 103, y: 104 } },
      { type: WS_FILE_DRAG_MOVE, detail: { ...file, x: 400, y: 300 } },
      { type: WS_FILE_DRAG_DROP, detail: { ...file, x: 420, y: 310 } },
    ]);
    // The click after the drag selects nothing; the next plain click does.
    await click(row("photo.png"));
    expect(useWorkspaceStore.getState().selectedPath).toBeNull();
    moveTo(500, 500);
    expect(seen).toHaveLength(4);
  });

  test("a press that stays within 4 px and is released starts nothing", async () => {
    await openPanel();
    press(row("notes.md"));
    moveTo(102, 103);
    release(102, 103);
    moveTo(200, 200);
    expect(seen).toEqual([]);
  });

  test.each([
    ["a directory", "docs", 0],
    ["the right button", "notes.md", 2],
  ])("a press on %s never starts a drag", async (_, name, button) => {
    await openPanel();
    press(row(name), button);
    moveTo(200, 200);
    release(200, 200);
    expect(seen).toEqual([]);
  });

  test("the document listeners go with the panel", async () => {
    const view = await openPanel();
    press(row("notes.md"));
    view.unmount();
    moveTo(300, 300);
    release(300, 300);
    expect(seen).toEqual([]);
  });
});
