import { describe, expect, it } from "vitest";

import { safeTagColor, tagChipBackground } from "./tag-color";

describe("tag colours", () => {
  it.each([
    ["#22c55e", "#22c55e", "#22c55e1f"],
    ["#ABC", "#ABC", "#AABBCC1f"],
    ["red", "#8b5cf6", "#8b5cf61f"],
    ["#22c55e;background:url(x)", "#8b5cf6", "#8b5cf61f"],
    [undefined, "#8b5cf6", "#8b5cf61f"],
  ])("%j is used as %s", (stored, colour, chip) => {
    expect(safeTagColor(stored)).toBe(colour);
    expect(tagChipBackground(stored)).toBe(chip);
  });
});
