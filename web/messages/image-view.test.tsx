import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { ImageBlockView, imageBlockFileName } from "./image-block";
import { ImageView } from "./image-view";
import { useImageGenerationStore } from "../domain/images/image-generation-store";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const picture = () => screen.getByRole<HTMLImageElement>("img", { name: "pic" });

describe("ImageView", () => {
  it.each([
    ["bare base-64 of the given type", "iVBORw0KGgo", "image/webp", "data:image/webp;base64,iVBORw0KGgo"],
    ["bare base-64 without a type is PNG", "iVBORw0KGgo", undefined, "data:image/png;base64,iVBORw0KGgo"],
    ["a data address as is", "data:image/jpeg;base64,/9j/4AAQ", "image/png", "data:image/jpeg;base64,/9j/4AAQ"],
    ["a remote address as is", "https://example.com/a.png", undefined, "https://example.com/a.png"],
  ])("shows %s", (_name, src, mediaType, address) => {
    render(<ImageView src={src} mediaType={mediaType} alt="pic" />);
    expect(picture().getAttribute("src")).toBe(address);
  });

  it("spins until loaded, then shows the picture", () => {
    render(<ImageView src="https://example.com/a.png" alt="pic" />);
    expect(screen.getByRole("status")).toBeTruthy();
    fireEvent.load(picture());
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("says so when the picture fails, and starts over for a new address", () => {
    const { rerender } = render(<ImageView src="https://example.com/a.png" alt="pic" />);
    fireEvent.error(picture());
    expect(screen.getByText("Failed to load")).toBeTruthy();
    rerender(<ImageView src="https://example.com/b.png" alt="pic" />);
    expect(screen.queryByText("Failed to load")).toBeNull();
    expect(screen.getByRole("status")).toBeTruthy();
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["a click", () => fireEvent.click(screen.getByRole("dialog"))],
  ])("opens full screen on a click and closes on %s", (_name, close) => {
    render(<ImageView src="https://example.com/a.png" alt="pic" />);
    fireEvent.click(picture());
    expect(screen.getByRole("dialog").querySelector("img")?.getAttribute("src")).toBe("https://example.com/a.png");
    close();
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("ImageBlockView", () => {
  it.each([
    ["a PNG data address", "data:image/png;base64,iVBOR", "image_b1.png"],
    ["a JPEG data address", "data:image/jpeg;base64,/9j/", "image_b1.jpg"],
    ["a remote PNG", "https://example.com/a.png", "image_b1.jpg"],
  ])("saves %s as %s", (_name, url, fileName) => {
    expect(imageBlockFileName({ id: "b1", url })).toBe(fileName);
  });

  it("asks the image task store to open its gallery", () => {
    const before = useImageGenerationStore.getState().galleryOpenRequest;
    render(<ImageBlockView block={{ type: "image", id: "b1", url: "https://example.com/a.png", alt: "pic" }} />);
    fireEvent.click(screen.getByRole("button", { name: "编辑/重绘" }));
    expect(useImageGenerationStore.getState().galleryOpenRequest).toBe(before + 1);
  });
});
