// The chat image pipeline against the cloud backend stand-in (uploads) and a scripted shell
// bridge (work directory, local copies and downloads). The cloud client takes its own transport
// here: under jsdom the shell's HTTP route cannot serialise a multipart form.
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { useSignedInCloud } from "../lib/testing/signed-in-cloud";
import { handleImages, useImageHandler, type ImageHandlerHooks, type ImageProgress } from "./use-image-handler";

const WORKDIR = "/home/u/.local/share/tolvane/workdir";
const NOW = 1_750_000_000_000;
const MIB = 1024 * 1024;

vi.mock("../lib/shell", async (importOriginal) => ({ ...(await importOriginal<typeof import("../lib/shell")>()), isDesktopShell: () => false }));

const cloud = useSignedInCloud({ resetPage: () => useImageGenerationStore.setState({ immersiveImageCache: new Map() }) });

type Commands = Record<string, (args: Record<string, unknown>) => unknown>;
let bridge: ScriptedBridge;
const withBridge = (commands: Commands = {}) => {
  bridge.uninstall();
  bridge = installScriptedBridge({
    commands: {
      get_workdir_path: () => WORKDIR,
      save_file_to_local: (args) => args.savePath,
      download_image_to_local: (args) => args.savePath,
      ...commands,
    },
  });
};

beforeAll(() => import("../lib/shell-ipc/core"));
beforeEach(() => {
  bridge = installScriptedBridge();
  withBridge();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function recorder() {
  const progress: ImageProgress[] = [];
  const errors: string[] = [];
  const hooks: ImageHandlerHooks = { onProgress: (next) => progress.push(next), onError: (error) => errors.push(error) };
  return { hooks, progress, errors, messages: () => progress.map((step) => step.message) };
}

const picture = (name: string, text = "picture bytes") => new File([text], name, { type: "image/png" });
// A local copy: the file's name, the time, a random tag and the extension.
const copyOf = (folder: string, stem: string, extension: string) =>
  expect.stringMatching(new RegExp(`^${WORKDIR}/\\.images/${folder}/${stem.replace(".", "\\.")}-${NOW}-[0-9a-z]{6}${extension.replace(".", "\\.")}$`));
const uploads = () => cloud().state.uploads;

describe("handleImages failures", () => {
  it.each<[string, () => File[] | string[], Commands, string, string[]]>([
    ["an empty list", () => [], {}, "没有提供图片", []],
    ["a file over 10 MiB", () => [new File([new Uint8Array(10 * MIB + 1)], "big.png", { type: "image/png" })], {}, "文件不能大于10MB", ["文件不能大于10MB"]],
    ["a refused upload", () => (cloud().script({ path: "/common/file/upload", code: 500, message: "存储已满" }), [picture("a.png")]), {}, "上传图片失败: a.png", ["上传图片失败: a.png"]],
    ["a failed local copy", () => [picture("a.png")], { save_file_to_local: () => Promise.reject("磁盘已满") }, "保存文件失败: a.png", ["保存文件失败: a.png"]],
    ["no work directory for files", () => [picture("a.png")], { get_workdir_path: () => Promise.reject("工作目录不可用") }, "工作目录不可用", ["工作目录不可用"]],
    ["no work directory for addresses", () => ["https://cdn.example.com/a.png"], { get_workdir_path: () => Promise.reject(new Error("")) }, "下载图片失败", ["下载图片失败"]],
    [
      "every download failing",
      () => ["https://cdn.example.com/a.png", "https://cdn.example.com/b.png"],
      { download_image_to_local: () => Promise.reject("HTTP 404") },
      "所有图片下载失败",
      ["下载图片失败: https://cdn.example.com/a.png", "下载图片失败: https://cdn.example.com/b.png"],
    ],
  ])("%s", async (_case, items, commands, error, reported) => {
    withBridge(commands);
    const seen = recorder();
    expect(await handleImages(items(), "upload", {}, seen.hooks)).toEqual({ success: false, error });
    expect(seen.errors.sort()).toEqual(reported);
  });

  it("stops the batch at the first failing file", async () => {
    withBridge({ save_file_to_local: (args) => (/\/b-\d+-[0-9a-z]{6}\.png$/.test(String(args.savePath)) ? Promise.reject("磁盘已满") : args.savePath) });
    const seen = recorder();
    const result = await handleImages([picture("a.png"), picture("b.png"), picture("c.png")], "upload", {}, seen.hooks);
    expect(result).toEqual({ success: false, error: "保存文件失败: b.png" });
    expect(seen.messages().at(-1)).toBe("上传图片 2/3: b.png");
    expect(uploads().map((upload) => upload.fileName)).toEqual(["a.png", "b.png"]);
  });
});

describe("the file road", () => {
  it("uploads each file to chat-images, writes its bytes beside the work directory and reports each step", async () => {
    const seen = recorder();
    const result = await handleImages([picture("a.png", "AAA"), picture("b.jpg", "BBBB")], "upload", { from: "composer" }, seen.hooks);

    expect(seen.messages()).toEqual(["验证图片 1/2: a.png", "上传图片 1/2: a.png", "验证图片 2/2: b.jpg", "上传图片 2/2: b.jpg", "完成处理 2 张图片"]);
    expect(seen.progress.map(({ stage, current, total }) => [stage, current, total])).toEqual([
      ["validating", 1, 2],
      ["saving", 1, 2],
      ["validating", 2, 2],
      ["saving", 2, 2],
      ["done", 2, 2],
    ]);
    expect(uploads().map(({ folder, fileName }) => [folder, fileName])).toEqual([
      ["chat-images", "a.png"],
      ["chat-images", "b.jpg"],
    ]);
    expect(bridge.callsOf("save_file_to_local").map((call) => call.args)).toEqual([
      { fileData: [65, 65, 65], savePath: copyOf("uploaded", "a", ".png") },
      { fileData: [66, 66, 66, 66], savePath: copyOf("uploaded", "b", ".jpg") },
    ]);
    if (!result.success) throw new Error(result.error);
    expect(result.images).toEqual([
      {
        index: 1,
        url: expect.stringMatching(/\/chat-images\/.*-a\.png$/),
        path: copyOf("uploaded", "a", ".png"),
        source: "upload",
        metadata: { from: "composer", filename: "a.png", originalSize: 3, size: 3, compressed: false, createdAt: NOW },
      },
      {
        index: 2,
        url: expect.stringMatching(/\/chat-images\/.*-b\.jpg$/),
        path: copyOf("uploaded", "b", ".jpg"),
        source: "upload",
        metadata: { from: "composer", filename: "b.jpg", originalSize: 4, size: 4, compressed: false, createdAt: NOW },
      },
    ]);
  });

  it("keeps other sources as the folder and gives same-named files their own copies", async () => {
    const result = await handleImages([picture("image.png"), picture("image.png"), picture("../../.bashrc")], "note-reference");
    const paths = result.success ? result.images.map((image) => image.path) : [];
    expect(paths).toEqual([copyOf("note-reference", "image", ".png"), copyOf("note-reference", "image", ".png"), copyOf("note-reference", ".bashrc", "")]);
    expect(new Set(paths).size).toBe(3);
  });

  it("gives a picture pasted later a copy of its own, never the earlier one's", async () => {
    const paths: string[] = [];
    for (const text of ["first paste", "second paste"]) {
      const result = await handleImages([picture("image.png", text)], "upload");
      if (!result.success) throw new Error(result.error);
      paths.push(...result.images.map((image) => image.path));
    }
    expect(paths).toEqual([copyOf("uploaded", "image", ".png"), copyOf("uploaded", "image", ".png")]);
    expect(paths[0]).not.toBe(paths[1]);
    expect(bridge.callsOf("save_file_to_local").map((call) => call.args.savePath)).toEqual(paths);
  });
});

describe("the address road", () => {
  const A = "https://cdn.example.com/a.png";
  const B = "https://cdn.example.com/b.png";
  const C = "https://cdn.example.com/c.png";

  it("skips a failing download among three and caches the others", async () => {
    withBridge({ download_image_to_local: (args) => (args.url === B ? Promise.reject("HTTP 404") : args.savePath) });
    const seen = recorder();
    const result = await handleImages([A, B, C], "generated", { kind: "chat" }, seen.hooks);

    expect(seen.errors).toEqual([`下载图片失败: ${B}`]);
    expect(seen.messages().slice(0, 3).sort()).toEqual(["下载图片 1/3", "下载图片 2/3", "下载失败 3/3"].sort());
    expect(seen.progress.at(-1)).toEqual({ stage: "done", current: 2, total: 3, message: "完成下载 2 张图片" });
    if (!result.success) throw new Error(result.error);
    const metadataOf = (url: string) => ({ kind: "chat", originalUrl: url, createdAt: NOW });
    expect(result.images).toEqual([
      { index: 1, url: A, path: `${WORKDIR}/.images/generated/0h5typb-a.png`, source: "generated", metadata: metadataOf(A) },
      { index: 3, url: C, path: `${WORKDIR}/.images/generated/0h78stt-c.png`, source: "generated", metadata: metadataOf(C) },
    ]);
    const cache = useImageGenerationStore.getState().immersiveImageCache;
    expect([...cache.keys()]).toEqual([A, C]);
    expect(cache.get(C)).toEqual({ url: C, path: result.images[1]!.path, source: "generated", metadata: metadataOf(C) });
  });

  it("downloads again to the cached path and merges cached, given and own metadata", async () => {
    useImageGenerationStore.getState().cacheImmersiveImage({ url: A, path: "/cached/a.png", source: "generated", metadata: { prompt: "猫", kind: "old" } });
    const seen = recorder();
    const result = await handleImages([A], "media-picker", { kind: "new" }, seen.hooks);

    expect(seen.messages()).toEqual(["图片 1/1 (cache 验证)", "完成下载 1 张图片"]);
    expect(bridge.callsOf("download_image_to_local").map((call) => call.args)).toEqual([{ url: A, savePath: "/cached/a.png" }]);
    expect(result).toEqual({
      success: true,
      images: [{ index: 1, url: A, path: "/cached/a.png", source: "media-picker", metadata: { prompt: "猫", kind: "new", originalUrl: A, createdAt: NOW } }],
    });
  });

  it("downloads the same address asked for twice at once only once", async () => {
    const result = await handleImages([A, A], "generated");
    expect(bridge.callsOf("download_image_to_local")).toHaveLength(1);
    expect(result.success && result.images.map((image) => [image.index, image.url])).toEqual([
      [1, A],
      [2, A],
    ]);
  });
});

describe("useImageHandler", () => {
  it("is processing while a batch runs and clears the progress on every outcome", async () => {
    let finish = (_path: unknown) => {};
    withBridge({ download_image_to_local: (args) => new Promise((resolve) => (finish = () => resolve(args.savePath))) });
    const onProgress = vi.fn();
    const hook = renderHook(() => useImageHandler({ onProgress }));

    let running!: ReturnType<typeof hook.result.current.handleImages>;
    act(() => {
      running = hook.result.current.handleImages(["https://cdn.example.com/a.png"], "generated");
    });
    expect(hook.result.current.isProcessing).toBe(true);
    await vi.waitFor(() => expect(bridge.callsOf("download_image_to_local")).toHaveLength(1), { timeout: 20_000 });
    await act(async () => {
      finish(undefined);
      await running;
    });
    expect(onProgress.mock.calls.map(([step]) => step.message)).toEqual(["下载图片 1/1", "完成下载 1 张图片"]);
    expect(hook.result.current).toMatchObject({ isProcessing: false, progress: null });

    let failed!: Awaited<typeof running>;
    await act(async () => {
      failed = await hook.result.current.handleImages([], "upload");
    });
    expect(failed).toEqual({ success: false, error: "没有提供图片" });
    expect(hook.result.current).toMatchObject({ isProcessing: false, progress: null });
  });
});
