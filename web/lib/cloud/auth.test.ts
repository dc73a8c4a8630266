import { beforeEach, describe, expect, it } from "vitest";
import { getToken, getUserId } from "./auth";

const segment = (value: unknown) => Buffer.from(typeof value === "string" ? value : JSON.stringify(value)).toString("base64url");
const jwt = (payload: unknown) => `${segment({ alg: "HS256" })}.${segment(payload)}.c2lnbmF0dXJl`;
const persisted = (state: unknown) => JSON.stringify({ state, version: 0 });

beforeEach(() => localStorage.clear());

describe("getToken", () => {
  it.each<[string, string | null, string | null, string | null]>([
    ["the Admin-Token", "tok-a", persisted({ token: "tok-b" }), "tok-a"],
    ["a blank Admin-Token gives way to the persisted user's", "   ", persisted({ token: "tok-b" }), "tok-b"],
    ["the persisted user's when there is no Admin-Token", null, persisted({ token: "tok-b" }), "tok-b"],
    ["a blank persisted token counts as none", null, persisted({ token: " " }), null],
    ["a persisted token that is not text counts as none", null, persisted({ token: 42 }), null],
    ["a persisted user that does not parse counts as none", null, "{not json", null],
    ["nothing stored", null, null, null],
  ])("%s", (_case, adminToken, userStorage, expected) => {
    if (adminToken !== null) localStorage.setItem("Admin-Token", adminToken);
    if (userStorage !== null) localStorage.setItem("user-storage", userStorage);
    expect(getToken()).toBe(expected);
  });
});

describe("getUserId", () => {
  // A payload whose base64url form needs "-" or "_" and has no padding.
  const urlSafe = { userId: 7, userName: "运营?>" };

  it("reads a payload that uses the URL-safe alphabet without padding", () => {
    expect(segment(urlSafe)).toMatch(/[-_]/);
    expect(segment(urlSafe).length % 4).not.toBe(0);
    localStorage.setItem("Admin-Token", jwt(urlSafe));
    expect(getUserId()).toBe(7);
  });

  it.each<[string, string | null, number | string | null]>([
    ["a numeric id", jwt({ userId: 42 }), 42],
    ["a text id", jwt({ userId: "u-9" }), "u-9"],
    ["a payload without an id", jwt({ sub: "x" }), null],
    ["a payload that is not JSON", `${segment({})}.${segment("not json")}.x`, null],
    ["a payload that is not base64url", "a.%%%.b", null],
    ["a payload that is not UTF-8", `a.${Buffer.from([0xff, 0xfe, 0x7b]).toString("base64url")}.b`, null],
    ["a token without parts", "opaque-token", null],
    ["no token", null, null],
  ])("%s", (_case, token, expected) => {
    if (token !== null) localStorage.setItem("Admin-Token", token);
    expect(getUserId()).toBe(expected);
  });
});
