import { describe, expect, it } from "vitest";

import { draftImageFileName } from "./image-file-name";

describe("draftImageFileName", () => {
  it.each<[string, string | null | undefined, number, string]>([
    ["a plain title", "早八通勤穿搭", 1, "早八通勤穿搭-1.jpg"],
    ["the position as given", "早八通勤穿搭", 12, "早八通勤穿搭-12.jpg"],
    ["a slash does not name a folder", "a/b", 1, "a_b-1.jpg"],
    ["nor does a backslash", "a\\b", 2, "a_b-2.jpg"],
    ["a climb out of the folder", "../../etc/passwd", 1, "_.._etc_passwd-1.jpg"],
    ["the parent folder's name alone", "..", 1, "draft-1.jpg"],
    ["a leading dot would hide the file", ".hidden", 1, "hidden-1.jpg"],
    ["control characters and line breaks", "早八\u0000通勤\n穿搭\u007f", 1, "早八通勤穿搭-1.jpg"],
    ["characters other systems refuse", 'a:b*c?"d<e>f|g', 1, "a_b_c__d_e_f_g-1.jpg"],
    ["an empty title", "", 3, "draft-3.jpg"],
    ["no title", undefined, 1, "draft-1.jpg"],
    ["spaces only", "   ", 1, "draft-1.jpg"],
    ["surrounding spaces and trailing dots", "  周末露营 .. ", 1, "周末露营-1.jpg"],
    ["a very long title is cut", "长".repeat(80), 1, `${"长".repeat(60)}-1.jpg`],
  ])("%s", (_case, title, position, expected) => {
    expect(draftImageFileName(title, position)).toBe(expected);
  });
});
