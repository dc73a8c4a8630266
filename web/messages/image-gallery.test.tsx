import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { openUrl } from "../lib/shell";
import { ImageGallery, type GalleryImage } from "./image-gallery";

vi.mock("../lib/shell", () => ({ openUrl: vi.fn(() => Promise.resolve()) }));

afterEach(() => {
  cleanup();
  vi.mocked(openUrl).mockClear();
});

const images: GalleryImage[] = [
  { id: "a", url: "https://example.com/a.png", selected: true },
  { id: "b", url: "https://example.com/b.png" },
];
const tiles = () => screen.getAllByTestId("gallery-tile");

function renderGallery(compact = false) {
  const handlers = { onSelect: vi.fn(), onRegenerate: vi.fn(), onUseImage: vi.fn() };
  render(<ImageGallery images={images} prompt="a cat on a sofa" compact={compact} {...handlers} />);
  return handlers;
}

describe("ImageGallery", () => {
  it("shows the prompt and regenerates with it", () => {
    const { onRegenerate } = renderGallery();
    expect(screen.getByText("Prompt Used")).toBeTruthy();
    expect(screen.getByText("a cat on a sofa")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "重绘" }));
    expect(onRegenerate).toHaveBeenCalledWith("a cat on a sofa");
  });

  it("rings and ticks only the selected tile, and a click selects", () => {
    const { onSelect } = renderGallery();
    expect(tiles().map((tile) => tile.getAttribute("aria-selected"))).toEqual(["true", "false"]);
    expect(within(tiles()[0]!).getByTestId("gallery-tick")).toBeTruthy();
    expect(within(tiles()[1]!).queryByTestId("gallery-tick")).toBeNull();
    expect(tiles()[0]!.className).toContain("ring-2");
    fireEvent.click(tiles()[1]!);
    expect(onSelect).toHaveBeenCalledWith("b");
  });

  it.each([
    ["去发布", ["https://example.com/b.png", "publish"]],
    ["改图", ["https://example.com/b.png", "variation"]],
  ])("%s uses the tile's image without selecting it", (label, call) => {
    const { onSelect, onUseImage } = renderGallery();
    fireEvent.click(within(tiles()[1]!).getByRole("button", { name: label }));
    expect(onUseImage).toHaveBeenCalledWith(...call);
    expect(onSelect).not.toHaveBeenCalled();
  });

  it("改图 and 下载 carry their tooltips; 下载 opens the address through the shell", () => {
    renderGallery();
    expect(within(tiles()[0]!).getByRole("button", { name: "改图" }).title).toBe("基于这张图改一版 (走 mask + prompt 改图链路)");
    const download = within(tiles()[0]!).getByRole("button", { name: "下载" });
    expect(download.title).toBe("下载到本地");
    fireEvent.click(download);
    expect(openUrl).toHaveBeenCalledWith("https://example.com/a.png");
  });

  it.each([
    [false, 0],
    [true, 2],
  ])("compact %s gives %i 加入笔记 buttons", (compact, count) => {
    const { onUseImage } = renderGallery(compact);
    const add = screen.queryAllByRole("button", { name: "加入笔记" });
    expect(add).toHaveLength(count);
    if (count > 0) {
      fireEvent.click(add[0]!);
      expect(onUseImage).toHaveBeenCalledWith("https://example.com/a.png", "publish");
    }
  });
});
