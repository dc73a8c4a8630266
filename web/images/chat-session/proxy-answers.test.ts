import { describe, expect, it } from "vitest";

import { readSessionId, readTurn } from "./proxy-answers";

const PNG = "https://img.example.com/a.png";
const JPG = "https://img.example.com/b.jpg";

describe("readSessionId", () => {
  it.each([
    [{ sessionId: "s1" }, "s1"],
    [{ success: true, data: { sessionId: "s2" } }, "s2"],
    [{ sessionId: "", data: { sessionId: "s3" } }, "s3"],
    [{ data: { sessionId: 42 } }, "42"],
    [{ success: true, data: {} }, null],
    [{ success: false, error: "HTTP 502: Bad Gateway" }, null],
    ["sess", null],
    [null, null],
  ])("%j → %j", (answer, id) => {
    expect(readSessionId(answer)).toBe(id);
  });
});

describe("readTurn", () => {
  it.each([
    ["pictures under data.images", { success: true, data: { images: [PNG], text: "好了" } }, { ok: true, images: [PNG], text: "好了" }],
    ["pictures under data.outputImages", { data: { outputImages: [{ url: JPG }] } , text: "t" }, { ok: true, images: [JPG], text: "t" }],
    ["pictures on the answer itself", { images: [PNG, { url: JPG }] }, { ok: true, images: [PNG, JPG], text: "" }],
    ["an empty first place gives way to the next", { data: { images: [], outputImages: [JPG] } }, { ok: true, images: [JPG], text: "" }],
    ["data.text before the top text", { data: { images: [PNG], text: "内" }, text: "外" }, { ok: true, images: [PNG], text: "内" }],
    ["text alone is an answer", { success: true, data: { text: "无法修改" } }, { ok: true, images: [], text: "无法修改" }],
    ["data addresses are pictures", { images: ["data:image/png;base64,AAAA"] }, { ok: true, images: ["data:image/png;base64,AAAA"], text: "" }],
    ["unshowable addresses are dropped", { images: ["javascript:alert(1)", { url: 7 }, PNG] }, { ok: true, images: [PNG], text: "" }],
    ["success false with its error", { success: false, error: "上游生成失败" }, { ok: false, error: "上游生成失败" }],
    ["success false without one", { success: false }, { ok: false, error: "生成失败" }],
    ["a failed read of the answer", { success: false, error: "服务器返回空响应" }, { ok: false, error: "服务器返回空响应" }],
    ["neither pictures nor text", { success: true, data: {} }, { ok: false, error: "生成失败" }],
    ["blank text and no pictures", { data: { text: "  ", images: ["ftp://x"] } }, { ok: false, error: "生成失败" }],
    ["no answer at all", null, { ok: false, error: "生成失败" }],
  ])("%s", (_, answer, turn) => {
    expect(readTurn(answer)).toEqual(turn);
  });
});
