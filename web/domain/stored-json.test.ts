import { describe, expect, it } from "vitest";

import { readStoredJson, readStoredObject, readStoredTexts } from "./stored-json";

describe("stored JSON texts", () => {
  it.each([
    ['{"positioning":"收纳"}', { positioning: "收纳" }],
    [{ positioning: "收纳" }, { positioning: "收纳" }],
    ["{broken", null],
    ["", null],
    ["[1,2]", null],
    [null, null],
    [undefined, null],
  ])("object of %j", (stored, expected) => {
    expect(readStoredObject(stored)).toEqual(expected);
  });

  it("passes lists and numbers through and reads unparsable text as missing", () => {
    expect(readStoredJson(["a"])).toEqual(["a"]);
    expect(readStoredJson("42")).toBe(42);
    expect(readStoredJson("not json")).toBeNull();
  });

  it.each([
    ['["穿搭"," 通勤 ",""]', ["穿搭", "通勤"]],
    [["穿搭", 3, " "], ["穿搭"]],
    ["穿搭,通勤，早餐", ["穿搭", "通勤", "早餐"]],
    ["[broken", []],
    ['{"a":1}', []],
    [null, []],
  ])("texts of %j", (stored, expected) => {
    expect(readStoredTexts(stored)).toEqual(expected);
  });
});
