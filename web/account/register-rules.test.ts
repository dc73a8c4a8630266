import { describe, expect, it } from "vitest";

import { registerErrors, registerFieldError, type RegisterField, type RegisterValues } from "./register-rules";

const valid: RegisterValues = {
  email: "shop@example.com",
  code: "123456",
  inviteCode: "ABCD2345",
  userName: "小红",
  password: "secret",
  confirmPassword: "secret",
};

describe("registration rules", () => {
  it.each<[RegisterField, Partial<RegisterValues>, string]>([
    ["email", { email: "   " }, "请输入邮箱地址"],
    ["email", { email: "shop@example" }, "请输入有效的邮箱地址"],
    ["email", { email: "shop@@example.com" }, "请输入有效的邮箱地址"],
    ["email", { email: "sh op@example.com" }, "请输入有效的邮箱地址"],
    ["email", { email: "a@b.c" }, ""],
    ["code", { code: " " }, "请输入邮箱验证码"],
    ["inviteCode", { inviteCode: "" }, "请输入邀请码"],
    ["inviteCode", { inviteCode: "ABCD234" }, "邀请码为 8 位字符"],
    ["inviteCode", { inviteCode: " ABCD2345 " }, ""],
    ["userName", { userName: "  " }, "请输入用户名"],
    ["userName", { userName: " a " }, "用户名长度为 2-20 个字符"],
    ["userName", { userName: "ab" }, ""],
    ["userName", { userName: "a".repeat(20) }, ""],
    ["userName", { userName: "a".repeat(21) }, "用户名长度为 2-20 个字符"],
    ["password", { password: "" }, "请输入密码"],
    ["password", { password: "abcd " }, "密码长度为 5-20 个字符"],
    ["password", { password: "abcde" }, ""],
    ["password", { password: "a".repeat(21) }, "密码长度为 5-20 个字符"],
    ["confirmPassword", { confirmPassword: "" }, "请确认密码"],
    ["confirmPassword", { confirmPassword: "secrets" }, "两次输入的密码不一致"],
    // Only the confirmation is trimmed: a password that ends in a blank never matches.
    ["confirmPassword", { password: "secret ", confirmPassword: "secret " }, "两次输入的密码不一致"],
    ["confirmPassword", { password: "secret", confirmPassword: " secret " }, ""],
  ])("%s with %o: %j", (field, change, message) => {
    expect(registerFieldError(field, { ...valid, ...change })).toBe(message);
  });

  it("judges every field on submit and reports each failing one", () => {
    expect(registerErrors(valid)).toEqual({});
    expect(registerErrors({ ...valid, email: "", inviteCode: "ABC", confirmPassword: "x" })).toEqual({
      email: "请输入邮箱地址",
      inviteCode: "邀请码为 8 位字符",
      confirmPassword: "两次输入的密码不一致",
    });
  });
});
