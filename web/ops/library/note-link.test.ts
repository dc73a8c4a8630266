import { describe, expect, it } from "vitest";

import { needsDetail } from "../../notes/benchmarks/note-library";
import { isPlatformAddress, pickNoteLink } from "./note-link";

describe("a platform address", () => {
  it.each([
    ["https://www.xiaohongshu.com/explore/64a0000000000000000000a1", true],
    ["https://xiaohongshu.com/discovery/item/64a0", true],
    ["http://edith.xiaohongshu.com/x", true],
    ["https://WWW.XiaoHongShu.com/explore/1", true],
    ["http://xhslink.com/a/AbCd", true],
    ["https://m.xhslink.com/a/AbCd", true],
    ["https://evil.com/xiaohongshu.com", false],
    ["https://xiaohongshu.com.evil.com/explore/1", false],
    ["https://evilxiaohongshu.com/explore/1", false],
    ["https://notxhslink.com/a/1", false],
    ["https://xiaohongshu.com@evil.com/explore/1", false],
    ["https://evil.com/?u=https://xhslink.com/a/1", false],
    ["ftp://www.xiaohongshu.com/explore/1", false],
    ["javascript://www.xiaohongshu.com/%0aalert(1)", false],
    ["www.xiaohongshu.com/explore/1", false],
    ["", false],
  ])("%s → %s", (address, expected) => expect(isPlatformAddress(address)).toBe(expected));
});

describe("the address taken from pasted text", () => {
  it.each([
    ["   ", { ok: false, message: "请输入小红书笔记链接" }],
    ["https://www.xiaohongshu.com/explore/abc?xsec_token=t1", { ok: true, address: "https://www.xiaohongshu.com/explore/abc?xsec_token=t1" }],
    ["32 小鹿发布了一篇小红书笔记，快来看吧！ 😆 Ab1cD 😆 http://xhslink.com/a/Ab1cD，复制本条信息，打开【小红书】App查看精彩内容！", { ok: true, address: "http://xhslink.com/a/Ab1cD" }],
    ["先看 https://evil.com/xiaohongshu.com 再看 https://www.xiaohongshu.com/explore/n2", { ok: true, address: "https://www.xiaohongshu.com/explore/n2" }],
    ["https://xiaohongshu.com.evil.com/explore/1", { ok: false, message: "请输入有效的小红书链接" }],
    ["evil.com/xiaohongshu.com", { ok: false, message: "请输入有效的小红书链接" }],
    ["随便一段话", { ok: false, message: "请输入有效的小红书链接" }],
  ])("%j", (input, expected) => expect(pickNoteLink(input)).toEqual(expected));
});

describe("a note that needs its details", () => {
  it.each([
    ["body and tags", "正文", ["穿搭"], false],
    ["an empty body", "", ["穿搭"], true],
    ["no tags", "正文", [], true],
  ])("%s", (_case, content, tags, expected) => expect(needsDetail({ content, tags })).toBe(expected));
});
