import { describe, expect, it } from "vitest";

import { galleryItems, galleryPrompt, redrawTask, toolResultKind } from "./tool-result-kind";

const ITEMS = [{ title: "杯子", price: 19 }];

describe("toolResultKind", () => {
  it.each([
    ["preview_post", { title: "t", images: ["a"] }, "social_post"],
    ["publish_note", { title: "t", images: [] }, "social_post"],
    ["publish_note", { title: "t" }, "json"],
    ["generate_image", [{ url: "u" }], "images"],
    ["draw", { images: [{ url: "u" }] }, "images"],
    ["create_image_task", { images: "u" }, "json"],
    // The raw MCP text part is not unwrapped here: it is shown as it came.
    ["create_image_task", { type: "text", text: '[{"text":"{\\"images\\":[]}"}]' }, "json"],
    ["search_products", ITEMS, "selection"],
    ["list_goods", [{ name: "杯子", image: "u" }], "selection"],
    ["search_products", [{ title: "杯子" }], "json"],
    // "image" wins over "list" when the list holds pictures.
    ["list_images", [{ url: "u", title: "t", price: 1 }], "images"],
    ["other", ITEMS, "json"],
  ])("%s with %j → %s", (name, output, kind) => {
    expect(toolResultKind(name, output)).toBe(kind);
  });
});

describe("galleryItems", () => {
  it("keeps element ids, numbers the rest and takes texts as addresses", () => {
    expect(galleryItems([{ id: "x", url: "a" }, "b", { url: "c", selected: true }, { nope: 1 }])).toEqual([
      { id: "x", url: "a", selected: false },
      { id: "img-1", url: "b", selected: false },
      { id: "img-2", url: "c", selected: true },
    ]);
    expect(galleryItems({ images: ["z"] })).toEqual([{ id: "img-0", url: "z", selected: false }]);
  });
});

describe("redrawing", () => {
  it.each([
    [{ prompt: "猫" }, "猫"],
    [{ query: "狗" }, "狗"],
    [{}, "Image Generation"],
  ])("prompt of %j is %j", (input, prompt) => {
    expect(galleryPrompt(input)).toBe(prompt);
  });

  it.each([
    [
      "a plain generation",
      { prompt: "猫" },
      { service: "gemini", prompt: "猫", params: { action: "generate", aspectRatio: "1:1", resolution: "2K" } },
    ],
    [
      "an edit of given pictures",
      { service: "qwen", aspectRatio: "3:4", resolution: "1K", template: "t1", inputImages: ["a.png"] },
      { service: "qwen", prompt: "猫", params: { action: "edit", aspectRatio: "3:4", resolution: "1K", template: "t1", inputImages: ["a.png"] } },
    ],
  ])("%s", (_, input, task) => {
    expect(JSON.parse(JSON.stringify(redrawTask(input, "猫")))).toEqual(task);
  });
});
