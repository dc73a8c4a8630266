import imageCompression from "browser-image-compression";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { recompressPicture } from "./recompress-picture";

vi.mock("browser-image-compression", () => ({ default: vi.fn() }));
const compress = vi.mocked(imageCompression);

// "AAAA" decodes to three zero bytes.
const pictureOf = (bytes: number, mediaType = "image/png") => ({ data: "A".repeat((bytes / 3) * 4), mediaType });
const MiB = 1024 * 1024;

describe("recompressing a pasted picture", () => {
  beforeEach(() => {
    compress.mockReset();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("makes a picture over 1 MiB smaller in a worker that loads the bundled library", async () => {
    compress.mockResolvedValue(new File([new Uint8Array([1, 2, 3])], "pasted-image", { type: "image/png" }));
    expect(await recompressPicture(pictureOf(3 * MiB))).toEqual({ data: "AQID", mediaType: "image/png" });
    const [file, options] = compress.mock.calls[0] ?? [];
    expect(file?.size).toBe(3 * MiB);
    expect(file?.type).toBe("image/png");
    expect(options).toMatchObject({ maxSizeMB: 1, maxWidthOrHeight: 1920, useWebWorker: true });
    // An absolute address of this page's origin, for a worker started from a blob address.
    expect(options?.libURL).toMatch(new RegExp(`^${location.origin}/.*browser-image-compression\\.js`));
  });

  it.each([
    { case: "at 1 MiB", picture: pictureOf(MiB), run: false },
    { case: "when compressing fails", picture: pictureOf(3 * MiB, "image/jpeg"), run: true },
  ])("keeps the picture $case", async ({ picture, run }) => {
    compress.mockImplementation(async () => {
      throw new Error("no canvas");
    });
    expect(await recompressPicture(picture)).toBe(picture);
    expect(compress).toHaveBeenCalledTimes(run ? 1 : 0);
  });

  it("keeps the picture when compressing takes over 30 s", async () => {
    vi.useFakeTimers();
    compress.mockImplementation(
      (_file, options) => new Promise((_resolve, reject) => options.signal?.addEventListener("abort", () => reject(options.signal?.reason))),
    );
    const picture = pictureOf(3 * MiB);
    const kept = recompressPicture(picture);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(await kept).toBe(picture);
  });
});
