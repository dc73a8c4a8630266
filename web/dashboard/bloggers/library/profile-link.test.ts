import { describe, expect, it } from "vitest";

import { profileLinkUserId } from "./profile-link";

const HEX = "5f1a2b3c4d5e6f7a8b9c0d1e";

describe("profileLinkUserId", () => {
  it.each<[string, string, string | null]>([
    ["a bare id of 24 hex digits", HEX, HEX],
    ["a bare id with upper-case digits", HEX.toUpperCase(), HEX.toUpperCase()],
    ["a bare id with spaces around", `  ${HEX}\n`, HEX],
    ["a profile link with a query", `https://www.xiaohongshu.com/user/profile/${HEX}?xsec_token=abc&xsec_source=pc`, HEX],
    ["a link inside shared text", `快来看看 https://www.xiaohongshu.com/user/profile/${HEX} 复制打开`, HEX],
    ["a link id of exactly 12 letters and digits", "https://x.example/user/profile/abcdEF123456", "abcdEF123456"],
    ["a link id of 11 characters", "https://x.example/user/profile/abcdEF12345", null],
    ["23 hex digits", HEX.slice(0, 23), null],
    ["25 hex digits", `${HEX}0`, null],
    ["24 characters that are not all hex", "5f1a2b3c4d5e6f7a8b9c0d1g", null],
    ["a nickname", "小鹿穿搭", null],
    ["nothing", "   ", null],
  ])("%s", (_name, input, expected) => {
    expect(profileLinkUserId(input)).toBe(expected);
  });
});
