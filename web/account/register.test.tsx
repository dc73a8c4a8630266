import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";

import { emailRegister, sendEmailCode, validateInviteCode } from "../lib/cloud/api";
import { Register } from "./register";

vi.mock("../lib/cloud/api", () => ({
  emailRegister: vi.fn(),
  sendEmailCode: vi.fn(),
  validateInviteCode: vi.fn(),
}));

const validate = vi.mocked(validateInviteCode);
const register = vi.mocked(emailRegister);
const sendCode = vi.mocked(sendEmailCode);

function SignInPage() {
  const { state } = useLocation();
  return <p>sign-in for {JSON.stringify(state)}</p>;
}

function openRegister() {
  render(
    <MemoryRouter initialEntries={["/register"]}>
      <Routes>
        <Route path="/register" element={<Register />} />
        <Route path="/login" element={<SignInPage />} />
      </Routes>
    </MemoryRouter>,
  );
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const field = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLInputElement;
const type = (placeholder: string, value: string) => fireEvent.change(field(placeholder), { target: { value } });
const submit = () => act(async () => void fireEvent.click(screen.getByRole("button", { name: "立即注册" })));

function fillValidForm(inviteCode = "abcd2345") {
  type("请输入您的邮箱", "new@example.com");
  type("输入邮箱验证码", "246810");
  type("请输入 8 位邀请码", inviteCode);
  type("2-20 个字符", "  新店主 ");
  type("5-20 位", "secret1");
  type("再次输入", "secret1");
}

beforeEach(() => {
  vi.useFakeTimers();
  validate.mockResolvedValue({ code: 200, data: { valid: true, message: "邀请码有效" } });
  register.mockResolvedValue({ code: 200 });
  sendCode.mockResolvedValue({ code: 200 });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.resetAllMocks();
});

describe("invite code", () => {
  it("is shown and checked in upper case, 500 ms after the last keystroke", async () => {
    openRegister();
    type("请输入 8 位邀请码", "abcd234");
    await advance(300);
    type("请输入 8 位邀请码", "abcd2345");
    expect(field("请输入 8 位邀请码").value).toBe("ABCD2345");
    await advance(499);
    expect(validate).not.toHaveBeenCalled();
    await advance(1);
    expect(validate.mock.calls).toEqual([["ABCD2345"]]);
    expect(screen.getByText("邀请码有效")).toBeTruthy();
  });

  it("of seven characters is never sent to the service", async () => {
    openRegister();
    type("请输入 8 位邀请码", "abcd234");
    await advance(5000);
    expect(validate).not.toHaveBeenCalled();
  });

  it.each([
    ["a refusal with the service's reason", () => Promise.resolve({ code: 200, data: { valid: false, message: "邀请码已被使用" } }), "邀请码已被使用"],
    ["a refusal without one", () => Promise.resolve({ code: 200, valid: false }), "邀请码无效或已使用"],
    ["a failed request", () => Promise.reject(new Error("Network Error")), "邀请码验证失败，请稍后重试"],
  ])("after %s blocks registering", async (_case, answer, note) => {
    validate.mockImplementation(answer as never);
    openRegister();
    fillValidForm();
    await advance(500);
    expect(screen.getByText(note)).toBeTruthy();
    await submit();
    expect(screen.getByRole("alert").textContent).toBe("邀请码无效，请检查后重试");
    expect(register).not.toHaveBeenCalled();
  });
});

describe("registering", () => {
  it("checks every field on submit and sends nothing while one is wrong", async () => {
    openRegister();
    type("5-20 位", "secret1 ");
    type("再次输入", "secret1 ");
    await submit();
    expect(screen.getByText("请输入邮箱地址")).toBeTruthy();
    expect(screen.getByText("请输入邀请码")).toBeTruthy();
    expect(screen.getByText("两次输入的密码不一致")).toBeTruthy();
    expect(register).not.toHaveBeenCalled();
  });

  it("judges a field when it loses focus and forgets the message once it is typed in", () => {
    openRegister();
    type("请输入您的邮箱", "shop@");
    fireEvent.blur(field("请输入您的邮箱"));
    expect(screen.getByText("请输入有效的邮箱地址")).toBeTruthy();
    type("请输入您的邮箱", "shop@x");
    expect(screen.queryByText("请输入有效的邮箱地址")).toBeNull();
  });

  it("sends the form, says so, and opens the sign-in page with the name after 1500 ms", async () => {
    openRegister();
    fillValidForm();
    await advance(500);
    await submit();
    expect(register.mock.calls).toEqual([
      [
        {
          email: "new@example.com",
          code: "246810",
          userName: "新店主",
          password: "secret1",
          confirmPassword: "secret1",
          inviteCode: "ABCD2345",
        },
      ],
    ]);
    expect(screen.getByRole("status").textContent).toBe("注册成功！正在跳转登录页...");
    expect((screen.getByRole("button", { name: "注册中..." }) as HTMLButtonElement).disabled).toBe(true);
    await advance(1499);
    expect(screen.queryByText(/sign-in for/)).toBeNull();
    await advance(1);
    expect(screen.getByText('sign-in for {"username":"新店主"}')).toBeTruthy();
  });

  it.each([
    ["the answer's message", { response: { data: { message: "保存用户'新店主'失败，注册账号已存在" } } }, "保存用户'新店主'失败，注册账号已存在"],
    ["the error's message", new Error("验证码错误或已过期"), "验证码错误或已过期"],
    ["neither", "error", "注册失败，请稍后重试"],
  ])("shows %s when the service refuses", async (_case, failure, text) => {
    register.mockRejectedValue(failure);
    openRegister();
    fillValidForm();
    await advance(500);
    await submit();
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect((screen.getByRole("button", { name: "立即注册" }) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("e-mail code", () => {
  it("is not asked for while the address is not valid", async () => {
    openRegister();
    type("请输入您的邮箱", "not-an-address");
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "发送验证码" })));
    expect(screen.getByText("请输入有效的邮箱地址")).toBeTruthy();
    expect(sendCode).not.toHaveBeenCalled();
  });

  it("is asked for with the type register, then waits 60 s before the next", async () => {
    openRegister();
    type("请输入您的邮箱", "new@example.com");
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "发送验证码" })));
    expect(sendCode.mock.calls).toEqual([["new@example.com", "register"]]);
    const button = () => screen.getByRole("button", { name: /秒|发送验证码/ }) as HTMLButtonElement;
    expect([button().textContent, button().disabled]).toEqual(["60秒", true]);
    await advance(1000);
    expect(button().textContent).toBe("59秒");
    await advance(59_000);
    expect([button().textContent, button().disabled]).toEqual(["发送验证码", false]);
  });
});
