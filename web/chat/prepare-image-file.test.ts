// Which pictures are refused, passed on or redrawn, at what size and through which qualities.
import { describe, expect, it, vi } from "vitest";

import { canvasRedraw, prepareImageFile, type ImageRedraw } from "./prepare-image-file";

const MIB = 1024 * 1024;

function sizedFile(bytes: number, name = "photo.png") {
  return new File([new Uint8Array(bytes)], name, { type: "image/png" });
}

// A stand-in canvas: the picture has the given sides, and each quality encodes to the given size.
function fakeRedraw(width: number, height: number, sizeAt: (quality: number) => number) {
  const encodes: { width: number; height: number; quality: number }[] = [];
  const redraw: ImageRedraw = {
    load: async () => ({ width, height, source: {} as CanvasImageSource }),
    encodeJpeg: async (_image, w, h, quality) => {
      encodes.push({ width: w, height: h, quality });
      return new Blob([new Uint8Array(sizeAt(quality))], { type: "image/jpeg" });
    },
  };
  return { redraw, encodes, qualities: () => encodes.map((encode) => encode.quality) };
}

describe("prepareImageFile", () => {
  it.each([
    ["10 MiB and a byte", 10 * MIB + 1],
    ["12 MiB", 12 * MIB],
  ])("refuses %s", async (_case, bytes) => {
    const { redraw, encodes } = fakeRedraw(100, 100, () => 1);
    await expect(prepareImageFile(sizedFile(bytes), redraw)).rejects.toThrow(new Error("文件不能大于10MB"));
    expect(encodes).toEqual([]);
  });

  it("passes a picture of 5 MiB on as it is", async () => {
    const file = sizedFile(5 * MIB);
    const { redraw, encodes } = fakeRedraw(100, 100, () => 1);
    expect(await prepareImageFile(file, redraw)).toBe(file);
    expect(encodes).toEqual([]);
  });

  it.each<[string, number, number, number, (quality: number) => number, number[], [number, number]]>([
    // √(2 ÷ 8) = 0.5
    ["8 MiB, small enough at once", 8 * MIB, 4000, 3000, () => MIB, [0.9], [2000, 1500]],
    // √(2 ÷ 10) ≈ 0.4472: 1001 → 447.6, 333 → 148.9
    ["10 MiB, down to 0.7", 10 * MIB, 1001, 333, (q) => (q > 0.75 ? 3 * MIB : 2 * MIB), [0.9, 0.8, 0.7], [447, 148]],
    ["6 MiB, never small enough", 6 * MIB, 600, 600, () => 3 * MIB, [0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1], [346, 346]],
    ["a thin picture keeps a pixel", 9 * MIB, 20_000, 1, () => MIB, [0.9], [9428, 1]],
  ])("redraws %s", async (_case, bytes, width, height, sizeAt, qualities, sides) => {
    const fake = fakeRedraw(width, height, sizeAt);
    const prepared = await prepareImageFile(sizedFile(bytes, "cat.png"), fake.redraw);
    expect(fake.qualities()).toEqual(qualities);
    expect(fake.encodes.map((encode) => [encode.width, encode.height])).toEqual(qualities.map(() => sides));
    expect([prepared.name, prepared.type, prepared.size]).toEqual(["cat.png", "image/jpeg", sizeAt(qualities.at(-1)!)]);
  });

  it("passes a loading failure on", async () => {
    const redraw: ImageRedraw = { load: () => Promise.reject(new Error("图片加载失败")), encodeJpeg: () => Promise.reject(new Error("unused")) };
    await expect(prepareImageFile(sizedFile(6 * MIB), redraw)).rejects.toThrow(new Error("图片加载失败"));
  });
});

describe("canvasRedraw", () => {
  it("says so when the page has no 2D canvas", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    const image = { width: 10, height: 10, source: document.createElement("img") };
    await expect(canvasRedraw.encodeJpeg(image, 5, 5, 0.9)).rejects.toThrow(new Error("无法创建 canvas context"));
    vi.restoreAllMocks();
  });
});
