import { describe, expect, it } from "vitest";

import { failureText, isEmailAddress, passwordProblem } from "./settings-rules";

describe("a password change", () => {
  it.each([
    ["five characters, which registration allows", { current: "old-pw", next: "12345", confirm: "12345" }, "新密码长度不能少于6位"],
    ["too short is told before a mismatch", { current: "old-pw", next: "123", confirm: "456" }, "新密码长度不能少于6位"],
    ["a confirmation that differs", { current: "old-pw", next: "123456", confirm: "123457" }, "两次输入的新密码不一致"],
    ["a mismatch is told before a repeat", { current: "123456", next: "123456", confirm: "1234567" }, "两次输入的新密码不一致"],
    ["the current password again", { current: "123456", next: "123456", confirm: "123456" }, "新密码不能与旧密码相同"],
    ["six new characters", { current: "old-pw", next: "123456", confirm: "123456" }, null],
  ])("%s", (_case, change, problem) => {
    expect(passwordProblem(change)).toBe(problem);
  });
});

describe("an e-mail address", () => {
  it.each([
    ["user@example.com", true],
    [" user@example.com ", true],
    ["", false],
    ["user@example", false],
    ["user example@x.com", false],
  ])("%j is valid: %s", (text, valid) => {
    expect(isEmailAddress(text)).toBe(valid);
  });
});

describe("what a failed answer says", () => {
  it.each([
    ["the answer's msg", { response: { data: { msg: "旧密码错误" } }, isAxiosError: true }, "旧密码错误"],
    ["the error's message", new Error("修改密码失败，旧密码错误"), "修改密码失败，旧密码错误"],
    ["the fallback", "error", "密码修改失败"],
  ])("%s", (_case, error, shown) => {
    expect(failureText(error, "密码修改失败")).toBe(shown);
  });
});
