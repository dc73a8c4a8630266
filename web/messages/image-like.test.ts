import { describe, expect, it } from "vitest";

import { isImageLike, unwrapToolValue } from "./image-like";

const textPart = (text: string) => ({ type: "text", text });
const nested = (inner: unknown) => textPart(JSON.stringify([textPart(JSON.stringify(inner))]));

describe("unwrapToolValue", () => {
  it.each([
    ["a nested text part", nested({ images: ["a"] }), { images: ["a"] }],
    ["a text part of plain JSON", textPart('{"url":"u"}'), { url: "u" }],
    ["a value field", { type: "text", value: "[1,2]" }, [1, 2]],
    ["text that is no JSON", textPart("done"), textPart("done")],
    ["an inner text that is no JSON", textPart('[{"text":"oops"}]'), textPart('[{"text":"oops"}]')],
    ["another object", { url: "u" }, { url: "u" }],
    ["a text", "plain", "plain"],
  ])("%s", (_, value, expected) => {
    expect(unwrapToolValue(value)).toEqual(expected);
  });
});

describe("isImageLike", () => {
  it.each([
    ["create_image_task", nested({ images: [{ url: "https://x/a.png" }] }), true],
    ["create_image_task", { url: "https://x/a.png" }, true],
    ["mcp__image-editor-mcp__generate", [{ url: "u" }], true],
    ["gemini_chat", { url: "u" }, true],
    ["DrevlaPaint", { url: "u" }, true],
    // A tool with an unrelated name still counts when the value names its pictures.
    ["search_notes", { images: [] }, true],
    ["search_notes", { outputImages: [] }, true],
    ["search_notes", { url: "https://note" }, false],
    ["search_notes", [{ url: "https://note" }], false],
    ["create_image_task", { taskId: "t1" }, false],
    ["create_image_task", [], false],
    ["create_image_task", "https://x/a.png", false],
    ["create_image_task", null, false],
  ])("%s with %j → %s", (name, value, expected) => {
    expect(isImageLike(name, value)).toBe(expected);
  });
});
