// Where local copies of remote pictures go, and the one download per target however many ask.
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { installScriptedBridge, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { buildLocalImagePath, downloadImageOnce } from "./local-image";

const WORKDIR = "/home/u/.local/share/tolvane/workdir";

describe("buildLocalImagePath", () => {
  it.each<[string, string, string, string]>([
    // A short address: the base-36 hash is padded to seven characters.
    ["padded hash", "a", "generated", `${WORKDIR}/.images/generated/0003t3a-a.jpg`],
    ["query left out of the name, kept in the hash", "https://cdn.example.com/a/photo.PNG?x-oss=1&sig=abc", "upload", `${WORKDIR}/.images/upload/0ou7wp1-photo.PNG`],
    ["same address without its query", "https://cdn.example.com/a/photo.PNG", "upload", `${WORKDIR}/.images/upload/0x9mo08-photo.PNG`],
    ["no extension", "https://cdn.example.com/a/cover", "note-reference", `${WORKDIR}/.images/note-reference/08oxw8a-cover.jpg`],
    ["webp kept", "https://cdn.example.com/a/shot.webp", "generated", `${WORKDIR}/.images/generated/0d29t6j-shot.webp`],
    ["mixed-case jpeg kept", "https://cdn.example.com/a/pic.JpEg", "generated", `${WORKDIR}/.images/generated/00ahqm3-pic.JpEg`],
    ["other extension gets .jpg", "https://cdn.example.com/a/archive.tar.gz", "generated", `${WORKDIR}/.images/generated/02r03ox-archive.tar.gz.jpg`],
    ["empty name", "https://cdn.example.com/", "generated", `${WORKDIR}/.images/generated/038dkcl-img.jpg`],
    ["empty name before a query", "https://cdn.example.com/?only=query", "generated", `${WORKDIR}/.images/generated/03wf033-img.jpg`],
    ["media picker folder", "https://img.example/图片.gif", "media-picker", `${WORKDIR}/.images/media/0fal473-图片.gif`],
  ])("%s", (_case, url, kind, expected) => {
    expect(buildLocalImagePath(WORKDIR, url, kind)).toBe(expected);
  });

  it("takes a work directory with a trailing slash", () => {
    expect(buildLocalImagePath(`${WORKDIR}/`, "a", "generated")).toBe(`${WORKDIR}/.images/generated/0003t3a-a.jpg`);
  });
});

describe("downloadImageOnce", () => {
  let bridge: ScriptedBridge;
  // The bridge module is loaded on first use; loaded here, a native call goes out within a turn
  // or two of the request.
  beforeAll(() => import("../lib/shell-ipc/core"));
  afterEach(() => bridge.uninstall());

  // Each native download waits until the test settles it.
  function scriptDownloads() {
    const pending: { resolve(): void; reject(reason: string): void }[] = [];
    bridge = installScriptedBridge({
      commands: {
        download_image_to_local: (args) =>
          new Promise((resolve, reject) => pending.push({ resolve: () => resolve(args.savePath), reject })),
      },
    });
    return pending;
  }

  const settled = () => new Promise((resolve) => setTimeout(resolve, 20));

  const URL_A = "https://cdn.example.com/a.png";
  const PATH_A = `${WORKDIR}/.images/generated/a.png`;

  it("merges requests for the same target while one runs, and passes url and savePath", async () => {
    const pending = scriptDownloads();
    const first = downloadImageOnce(URL_A, PATH_A);
    const second = downloadImageOnce(URL_A, PATH_A);
    const other = downloadImageOnce(URL_A, `${PATH_A}.copy`);
    await settled();
    expect(bridge.callsOf("download_image_to_local").map((call) => call.args)).toEqual([
      { url: URL_A, savePath: PATH_A },
      { url: URL_A, savePath: `${PATH_A}.copy` },
    ]);
    pending.forEach((download) => download.resolve());
    await expect(Promise.all([first, second, other])).resolves.toEqual([undefined, undefined, undefined]);
  });

  it("forgets a failed download, so that the next request tries again", async () => {
    const pending = scriptDownloads();
    const first = downloadImageOnce(URL_A, PATH_A);
    const joined = downloadImageOnce(URL_A, PATH_A);
    await settled();
    pending[0]!.reject("下载图片失败: HTTP 404");
    await expect(first).rejects.toBe("下载图片失败: HTTP 404");
    await expect(joined).rejects.toBe("下载图片失败: HTTP 404");

    const retry = downloadImageOnce(URL_A, PATH_A);
    await settled();
    expect(bridge.callsOf("download_image_to_local")).toHaveLength(2);
    pending[1]!.resolve();
    await expect(retry).resolves.toBeUndefined();
    // Done, so a later request downloads afresh as well.
    const later = downloadImageOnce(URL_A, PATH_A);
    await settled();
    expect(bridge.callsOf("download_image_to_local")).toHaveLength(3);
    pending[2]!.resolve();
    await later;
  });
});
