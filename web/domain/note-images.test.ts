import { describe, expect, it } from "vitest";

import { fetchedImageAddress, noteImageAddress, shownImages } from "./note-images";

const proxied = (url: string) => `/local-api/v1/proxy/image?url=${encodeURIComponent(url)}`;
const BASE64 = "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAIAAAD8GO2jAAAAK0lEQVR4nO3NMQEAAAjDMMC/5yFjRxMb6aSdpJ0=";

describe("pictures of a note", () => {
  it.each([
    ["bare base64", { base64: BASE64 }, `data:image/webp;base64,${BASE64}`],
    ["bare base64 under its other name", { image_base64: BASE64 }, `data:image/webp;base64,${BASE64}`],
    ["a data address", { base64: "data:image/png;base64,AAAA" }, "data:image/png;base64,AAAA"],
    ["base64 before an address", { base64: BASE64, url: "https://sns-img.example/a.jpg" }, `data:image/webp;base64,${BASE64}`],
    ["a remote address", { url: "https://sns-img.example/a.jpg" }, proxied("https://sns-img.example/a.jpg")],
    ["a remote address under its other name", { image_url: "https://sns-img.example/b.jpg" }, proxied("https://sns-img.example/b.jpg")],
    ["a stored name", { url: "n1_0.webp" }, "/local-api/v1/images/n1_0.webp"],
    ["nothing", {}, ""],
  ])("a fetched picture given as %s", (_case, image, address) => expect(fetchedImageAddress(image)).toBe(address));

  it.each([
    ["a remote address", "https://sns-img.example/a.jpg", proxied("https://sns-img.example/a.jpg")],
    ["bare base64", BASE64, `data:image/webp;base64,${BASE64}`],
    ["a data address", "data:image/jpeg;base64,AAAA", "data:image/jpeg;base64,AAAA"],
    ["a stored name", "n1_0.webp", "/local-api/v1/images/n1_0.webp"],
  ])("an entry of the note's own list given as %s", (_case, value, address) => expect(noteImageAddress(value)).toBe(address));

  it.each([
    ["the note's own list first", ["https://a.example/1.jpg"], ["data:image/webp;base64,x"], "/c.png", [proxied("https://a.example/1.jpg")]],
    ["then the fetched ones", [], ["data:image/webp;base64,x"], "/c.png", ["data:image/webp;base64,x"]],
    ["then the cover", [], [], "/c.png", ["/c.png"]],
    ["else nothing", [], [], "", []],
  ])("shown: %s", (_case, own, fetched, cover, shown) => expect(shownImages(own, fetched, cover)).toEqual(shown));
});
