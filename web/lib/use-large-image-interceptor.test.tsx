import { cleanup, render, renderHook, screen, waitFor } from "@testing-library/react";
import imageCompression from "browser-image-compression";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useLargeImageInterceptor } from "./use-large-image-interceptor";

// jsdom has no canvas, so the compression itself is played by a stand-in.
vi.mock("browser-image-compression", () => ({ default: vi.fn() }));
const compress = vi.mocked(imageCompression);

const MB = 1024 * 1024;
const image = (name: string, type: string, bytes: number) => new File([new Uint8Array(bytes)], name, { type });

// jsdom cannot build a FileList either: a list shaped like one, and the DataTransfer that makes it.
const listOf = (files: File[]) => Object.assign([...files], { item: (i: number) => files[i] ?? null }) as unknown as FileList;
class ListMaker {
  #files: File[] = [];
  items = { add: (file: File) => void this.#files.push(file) };
  get files() {
    return listOf(this.#files);
  }
}

// A file input whose files can be chosen from a test; emptying its value empties its files, as in a browser.
function choose(input: HTMLInputElement, files: File[]) {
  let chosen = listOf(files);
  Object.defineProperty(input, "files", { configurable: true, get: () => chosen, set: (list: FileList) => (chosen = list) });
  Object.defineProperty(input, "value", {
    configurable: true,
    get: () => (chosen.length > 0 ? `C:\\fakepath\\${chosen[0]!.name}` : ""),
    set: (value: string) => {
      if (value === "") chosen = listOf([]);
    },
  });
  input.dispatchEvent(new Event("change", { bubbles: true }));
}

// What the page's own handler saw, one entry per call.
const seen: File[][] = [];
function Page() {
  useLargeImageInterceptor();
  return <input type="file" data-testid="picker" multiple onChange={(event) => seen.push(Array.from(event.target.files ?? []))} />;
}

beforeEach(() => {
  seen.length = 0;
  compress.mockReset();
  vi.stubGlobal("DataTransfer", ListMaker);
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const picker = () => screen.getByTestId<HTMLInputElement>("picker");

describe("the large-image interceptor", () => {
  it("refuses an image over 10 MB with an alert and empties the input", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    render(<Page />);
    choose(picker(), [image("x.png", "image/png", 12 * MB)]);

    await waitFor(() => expect(alert).toHaveBeenCalledWith('图片 "x.png" 太大 (12.0MB)，最大允许 10MB'));
    expect(picker().files).toHaveLength(0);
    expect(picker().value).toBe("");
    expect(seen).toEqual([]);
    expect(compress).not.toHaveBeenCalled();
  });

  it("hands the page the compressed copy of a 6 MB JPEG, once", async () => {
    compress.mockResolvedValue(new File([new Uint8Array(300 * 1024)], "blob", { type: "image/jpeg" }));
    render(<Page />);
    const small = image("note.txt", "text/plain", 10);
    choose(picker(), [image("photo.jpg", "image/jpeg", 6 * MB), small]);

    await waitFor(() => expect(seen).toHaveLength(1));
    const [photo, text] = seen[0]!;
    expect([photo?.name, photo?.type, photo?.size]).toEqual(["photo.jpg", "image/jpeg", 300 * 1024]);
    expect(text).toBe(small);
    // The worker's script comes from the page itself, never from a CDN.
    const options = compress.mock.calls[0]?.[1];
    expect(options?.useWebWorker).toBe(true);
    expect(options?.libURL).toMatch(new RegExp(`^${window.location.origin}/.*browser-image-compression\\.js$`));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(seen).toHaveLength(1);
  });

  it("hands the page the original image, once, when compression fails", async () => {
    compress.mockRejectedValue(new Error("canvas is tainted"));
    render(<Page />);
    const original = image("big.png", "image/png", 6 * MB);
    choose(picker(), [original]);

    await waitFor(() => expect(seen).toHaveLength(1));
    expect(seen[0]).toEqual([original]);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(seen).toHaveLength(1);
  });

  it.each([
    ["a 5 MB image", [image("edge.png", "image/png", 5 * MB)]],
    ["a 12 MB file that is no image", [image("movie.mp4", "video/mp4", 12 * MB)]],
    ["an emptied input", []],
  ])("lets %s through untouched", (_case, files) => {
    render(<Page />);
    choose(picker(), files);
    expect(seen).toEqual([files]);
    expect(compress).not.toHaveBeenCalled();
  });

  it("stops looking once unmounted", () => {
    const { unmount } = renderHook(() => useLargeImageInterceptor());
    unmount();
    const input = Object.assign(document.createElement("input"), { type: "file" });
    const heard = vi.fn();
    input.addEventListener("change", heard);
    document.body.append(input);
    choose(input, [image("x.png", "image/png", 12 * MB)]);
    expect(heard).toHaveBeenCalledTimes(1);
    input.remove();
  });
});
