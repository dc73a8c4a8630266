import { describe, expect, it } from "vitest";

import { getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { heldPictures, warmPictures } from "./warm-pictures";

describe("pictures fetched ahead of their cards", () => {
  it("fetches each picture once and holds only the last ones", () => {
    const names = ["a.png", "b.png", "c.png", "d.png"];
    warmPictures({ images: ["a.png", "", "b.png", "a.png"] }, 3);
    warmPictures({ images: ["b.png", "c.png", "d.png"] }, 3);
    expect(heldPictures()).toEqual(names.slice(1).map(getDraftImageUrl));
  });
});
