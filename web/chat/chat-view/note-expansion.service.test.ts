// A note token written out from the data service stand-in: the two look-ups, their paths, and the
// pictures in the forms the service answers them.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { expandNoteToken } from "./note-expansion";
import { fetchCachedNote, fetchNoteImages } from "./note-service";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });
const lookups = { fetchCachedNote, fetchNoteImages };

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("expanding a note token", () => {
  it("a reachable note with stored pictures ends with the user's words", async () => {
    await service.control.reset({ notes: [{ note_id: "n1", title: "早八", images_base64: JSON.stringify(["QUJD"]) }] });
    const text = await expandNoteToken("!note:n1:早八! 更口语一点", lookups);
    expect(text.startsWith("【参考爆款笔记】\n\n**标题**: 早八\n")).toBe(true);
    expect(text).toContain("**参考图片** (1张):\n![图片1](data:image/jpeg;base64,QUJD)\n");
    expect(text.endsWith("【用户补充】\n更口语一点\n")).toBe(true);
  });

  it("an id is one path segment in both look-ups", async () => {
    await service.control.reset({ notes: [{ note_id: "a/b", title: "t", image_list: ["http://img/1.jpg"] }] });
    const text = await expandNoteToken("!note:a/b:t!", lookups);
    expect(text).toContain("![图片1](http://img/1.jpg)");
    const urls = (await service.control.requests()).map((request) => request.url);
    expect(urls).toEqual(["/v1/cached/trending/a%2Fb", "/v1/note/a%2Fb/images"]);
  });

  it.each([
    ["the service answers 404", { route: "GET /v1/cached/trending/:id", status: 404 }],
    ["the service knows no such note", null],
  ])("sends the text unchanged when %s", async (_name, fault) => {
    if (fault) service.control.addFault(fault);
    expect(await expandNoteToken("!note:n9:t! 更口语一点", lookups)).toBe("!note:n9:t! 更口语一点");
    expect(console.error).toHaveBeenCalledWith("[Chat]", "Failed to expand note reference:", expect.anything());
  });
});
