import { describe, expect, it } from "vitest";

import { notePageUrl } from "./note-page-url";

describe("notePageUrl", () => {
  it.each([
    ["64a1", "", "https://www.xiaohongshu.com/explore/64a1"],
    ["64a1", "tok=1&x", "https://www.xiaohongshu.com/explore/64a1?xsec_token=tok%3D1%26x"],
    ["../x", "", "https://www.xiaohongshu.com/explore/..%2Fx"],
  ])("the page of note %j", (noteId, token, url) => expect(notePageUrl(noteId, token)).toBe(url));
});
