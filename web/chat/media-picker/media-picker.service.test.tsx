// The media picker against the cloud backend stand-in: its three tabs and their empty states,
// picking one or several pictures, the asset library and uploads with their fallback.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import type { ImageTask } from "../../domain/images/image-tasks";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { MediaPicker, type MediaPickerProps } from "./media-picker";

const NOW = 1_750_000_000_000;
const initialStore = useImageGenerationStore.getState();
const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState(initialStore, true) });

const storedUploads = () => cloud().state.uploads;
function seedAssets(entries: [date: string, key: string][]) {
  for (const [date, key] of entries) {
    storedUploads().push({ key, folder: "uploads", fileName: key, size: 1, url: `https://oss.example.com/${key}`, date });
  }
}

function seedTasks(tasks: Partial<ImageTask>[]) {
  const map = new Map<string, ImageTask>();
  tasks.forEach((changes, index) => {
    const id = `t${index}`;
    map.set(id, { id, toolCallId: "", status: "completed", prompt: "", draftId: null, params: {}, images: [], createdAt: 0, ...changes });
  });
  useImageGenerationStore.setState({ tasks: map });
}
const picture = (name: string) => ({ id: name, url: `https://cdn.example.com/${name}.png`, type: "image", selected: false });

let errorLog: MockInstance<typeof console.error>;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
  errorLog = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function show(overrides: Partial<MediaPickerProps> = {}) {
  const props: MediaPickerProps = { isOpen: true, onClose: vi.fn(), onSelect: vi.fn(), ...overrides };
  render(<MediaPicker {...props} />);
  return props;
}
const openTab = (name: RegExp) => fireEvent.click(screen.getByRole("tab", { name }));
const tileLabels = () => Array.from(document.querySelectorAll('[data-slot="image-tile"]'), (tile) => tile.getAttribute("aria-label"));
const pngFile = (name: string, text = "png bytes") => new File([text], name, { type: "image/png" });

describe("the frame", () => {
  it("shows the default title and its hint, and closes from the close button", () => {
    const props = show();
    expect(screen.getByRole("dialog", { name: "选择图片" })).toBeTruthy();
    expect(screen.getByText("选择或上传图片发送给 AI")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "关闭" }));
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("takes the caller's title", () => {
    show({ title: "选择封面" });
    expect(screen.getByRole("dialog", { name: "选择封面" })).toBeTruthy();
  });
});

describe("the recent tab", () => {
  beforeEach(() =>
    seedTasks([
      { prompt: "一只在雪地里奔跑的红色狐狸，电影感光影，超高清细节，广角镜头，清晨的薄雾与金色阳光", createdAt: NOW - 2 * 3_600_000, images: [picture("fox"), { ...picture("sketch"), type: "thought" }] },
      { prompt: "Blue Ocean", createdAt: NOW - 30_000, images: [picture("ocean")] },
      { prompt: "还在画", status: "generating", createdAt: NOW, images: [picture("busy")] },
    ]),
  );

  it("lists completed pictures newest first with their snippet and age, and searches by prompt", () => {
    show();
    expect(screen.getByRole("tab", { name: /最近生成/ }).textContent).toBe("最近生成2");
    expect(tileLabels()).toEqual(["Blue Ocean", "一只在雪地里奔跑的红色狐狸，电影感光影，超高清细节，广角镜头，清晨的薄雾与金色阳光".slice(0, 50)]);
    expect(screen.getByText("刚刚")).toBeTruthy();
    expect(screen.getByText("2 小时前")).toBeTruthy();

    fireEvent.change(screen.getByPlaceholderText("搜索生成提示词..."), { target: { value: "ocean" } });
    expect(tileLabels()).toEqual(["Blue Ocean"]);
    openTab(/本地文件/);
    expect(screen.queryByPlaceholderText("搜索生成提示词...")).toBeNull();
  });

  it("picks one picture with its prompt and closes", () => {
    const props = show();
    fireEvent.click(screen.getByRole("button", { name: "Blue Ocean" }));
    expect(props.onSelect).toHaveBeenCalledWith("https://cdn.example.com/ocean.png", { prompt: "Blue Ocean", source: "recent" });
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("shows a picture large until a press beside it", () => {
    show();
    fireEvent.click(screen.getAllByRole("button", { name: "预览" })[0]!);
    const large = screen.getByRole("img", { name: "图片预览" });
    expect(large.getAttribute("src")).toBe("https://cdn.example.com/ocean.png");
    fireEvent.click(large);
    expect(screen.getByRole("img", { name: "图片预览" })).toBeTruthy();
    fireEvent.click(screen.getByRole("dialog", { name: "图片预览" }));
    expect(screen.queryByRole("img", { name: "图片预览" })).toBeNull();
    expect(screen.getByRole("dialog", { name: "选择图片" })).toBeTruthy();
  });
});

describe("choosing several", () => {
  beforeEach(() => seedTasks(["a", "b", "c", "d", "e"].map((name, index) => ({ prompt: name, createdAt: NOW - index * 1000, images: [picture(name)] }))));

  it("toggles tiles, shows three thumbnails and the rest as a count, and confirms every one with its meta", () => {
    const props = show({ multiple: true });
    for (const name of ["a", "b", "c", "d", "e", "e"]) fireEvent.click(screen.getByRole("button", { name }));
    expect(screen.getByText("已选择 4 张图片")).toBeTruthy();
    expect(document.querySelectorAll('[data-slot="selected-thumbnail"]')).toHaveLength(3);
    expect(screen.getByText("+1")).toBeTruthy();
    expect(screen.getByRole("button", { name: "b" }).getAttribute("aria-pressed")).toBe("true");
    expect(props.onSelect).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "确认选择" }));
    expect(vi.mocked(props.onSelect).mock.calls).toEqual(["a", "b", "c", "d"].map((name) => [`https://cdn.example.com/${name}.png`, { prompt: name, source: "recent" }]));
    expect(props.onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/已选择/)).toBeNull();
  });

  it("empties the selection", () => {
    show({ multiple: true });
    fireEvent.click(screen.getByRole("button", { name: "a" }));
    fireEvent.click(screen.getByRole("button", { name: "清空" }));
    expect(screen.queryByText(/已选择/)).toBeNull();
  });
});

describe("empty tabs", () => {
  it("recent: says how pictures get here and goes back to the chat", () => {
    const props = show();
    expect(screen.getByText("还没有生成过图片")).toBeTruthy();
    expect(screen.getByText("在对话中让 AI 生成图片，生成的图片会自动保存在这里")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "去对话中生成" }));
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("assets: an empty library, and a library that failed to load", async () => {
    show();
    openTab(/云端资产/);
    expect(await screen.findByText("云端资产库为空")).toBeTruthy();
    expect(screen.getByText("上传的图片和 AI 生成的图片会自动同步到云端")).toBeTruthy();
    cleanup();

    cloud().script({ path: "/common/file/myFolders", code: 500, message: "服务繁忙" });
    show();
    openTab(/云端资产/);
    await waitFor(() => expect(errorLog).toHaveBeenCalledWith("加载资产库失败:", "服务繁忙"));
    expect(screen.getByText("云端资产库为空")).toBeTruthy();
  });

  it("upload: the drop zone and its hints", () => {
    show({ multiple: true });
    openTab(/本地文件/);
    for (const text of ["点击或拖拽上传图片", "支持 PNG、JPG、GIF、WebP 格式", "单张最大 10MB", "支持批量上传"]) expect(screen.getByText(text)).toBeTruthy();
  });
});

describe("the assets tab", () => {
  it("loads the folders once, opens the first date, keeps only pictures and switches dates", async () => {
    seedAssets([
      ["2025/06/02", "uploads/2025/06/02/cat.png"],
      ["2025/06/02", "uploads/2025/06/02/notes.pdf"],
      ["2025/06/02", "uploads/2025/06/02/dog.JPEG"],
      ["2025/06/01", "chat-images/old.webp"],
    ]);
    const props = show({ multiple: false });
    openTab(/云端资产/);
    await screen.findByRole("button", { name: "cat.png" });
    expect(tileLabels()).toEqual(["cat.png", "dog.JPEG"]);
    expect(screen.getByRole("tab", { name: /云端资产/ }).textContent).toBe("云端资产2");
    const chip = (text: string) => screen.getByRole("button", { name: text });
    expect(chip("2025-06-02 (3)").getAttribute("aria-pressed")).toBe("true");
    expect(cloud().requests.find((request) => request.path === "/common/file/folderFiles")?.query).toEqual({ date: "2025/06/02", maxKeys: "100" });

    fireEvent.click(chip("2025-06-01 (1)"));
    await screen.findByRole("button", { name: "old.webp" });
    openTab(/最近生成/);
    openTab(/云端资产/);
    await screen.findByRole("button", { name: "old.webp" });
    expect(cloud().requests.filter((request) => request.path === "/common/file/myFolders")).toHaveLength(1);

    fireEvent.click(screen.getByRole("button", { name: "old.webp" }));
    expect(props.onSelect).toHaveBeenCalledWith("https://oss.example.com/chat-images/old.webp", { prompt: "old.webp", source: "assets" });
  });

  it("shows eight placeholders while a date loads, and logs a failed date", async () => {
    seedAssets([["2025-06-02", "a.png"]]);
    cloud().script({ path: "/common/file/folderFiles", code: 500, message: "超时", delayMs: 150 });
    show();
    openTab(/云端资产/);
    await waitFor(() => expect(screen.getByRole("button", { name: "2025-06-02 (1)" })).toBeTruthy());
    expect(document.querySelectorAll('[data-slot="tile-placeholder"]')).toHaveLength(8);
    await waitFor(() => expect(errorLog).toHaveBeenCalledWith("加载资产库文件失败:", "超时"));
    expect(screen.getByText("云端资产库为空")).toBeTruthy();
  });
});

describe("uploading", () => {
  const choose = (files: File[]) => fireEvent.change(screen.getByLabelText("选择本地图片"), { target: { files } });

  it("single: uploads the first picture to uploads, ignores other files, picks it and closes", async () => {
    const props = show();
    openTab(/本地文件/);
    choose([new File(["%PDF"], "a.pdf", { type: "application/pdf" }), pngFile("first.png"), pngFile("second.png")]);
    await waitFor(() => expect(props.onClose).toHaveBeenCalledTimes(1));
    expect(storedUploads().map(({ folder, fileName }) => [folder, fileName])).toEqual([["uploads", "first.png"]]);
    expect(props.onSelect).toHaveBeenCalledWith(storedUploads()[0]!.url, { source: "upload" });
  });

  it("falls back to the picture's data address when the upload fails", async () => {
    cloud().script({ path: "/common/file/upload", code: 500, message: "存储已满" });
    const props = show();
    openTab(/本地文件/);
    choose([pngFile("a.png", "AB")]);
    await waitFor(() => expect(props.onSelect).toHaveBeenCalledWith("data:image/png;base64,QUI=", { source: "upload" }));
    expect(errorLog).toHaveBeenCalledWith("[MediaPicker] Upload failed, falling back to dataURL:", "存储已满");
  });

  it("several: pictures dropped anywhere on the dialog join the selection", async () => {
    show({ multiple: true });
    const body = screen.getByRole("tablist").parentElement!;
    const dataTransfer = { types: ["Files"], files: [pngFile("x.png"), pngFile("y.png"), new File(["t"], "t.txt", { type: "text/plain" })] };
    fireEvent.dragEnter(body, { dataTransfer });
    const overlay = screen.getByText("松开鼠标上传图片").parentElement!;
    expect(within(overlay).getByText("支持多张图片同时上传")).toBeTruthy();
    await act(async () => {
      fireEvent.drop(body, { dataTransfer });
    });
    await screen.findByText("已选择 2 张图片");
    expect(screen.queryByText("松开鼠标上传图片")).toBeNull();
    expect(storedUploads().map((upload) => upload.fileName)).toEqual(["x.png", "y.png"]);
  });
});
