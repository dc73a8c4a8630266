import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { sendEmailCode } from "../lib/cloud/api";
import { EmailCodeFields } from "./email-code-fields";
import { useEmailCode } from "./use-email-code";

vi.mock("../lib/cloud/api", () => ({ sendEmailCode: vi.fn() }));

const send = vi.mocked(sendEmailCode);

function Page({ email }: { email: string }) {
  const sender = useEmailCode("reset");
  const [message, setMessage] = useState("上一次的消息");
  return (
    <>
      <EmailCodeFields
        emailId="email"
        codeId="code"
        email={email}
        code=""
        onEmailChange={() => {}}
        onCodeChange={() => {}}
        sender={sender}
        onMessage={setMessage}
      />
      <output>{message}</output>
    </>
  );
}

afterEach(() => {
  cleanup();
  vi.resetAllMocks();
});

describe("sending the code", () => {
  it.each([
    { email: "  ", answer: () => Promise.resolve({ code: 200 }), sent: false, message: "请输入邮箱地址", button: "发送验证码" },
    { email: "shop@example.com", answer: () => Promise.reject(new Error("邮箱未注册")), sent: true, message: "邮箱未注册", button: "发送验证码" },
    { email: "shop@example.com", answer: () => Promise.resolve({ code: 200 }), sent: true, message: "", button: "60秒" },
  ])("to '$email' shows '$message'", async ({ email, answer, sent, message, button }) => {
    send.mockImplementation(answer);
    render(<Page email={email} />);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "发送验证码" })));
    expect(send.mock.calls).toEqual(sent ? [[email, "reset"]] : []);
    expect(screen.getByRole("status").textContent).toBe(message);
    expect(screen.getByRole("button").textContent).toBe(button);
  });
});
