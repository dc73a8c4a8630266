import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { sendUpdateEmailCode } from "../lib/cloud/api";
import { EmailSection } from "./email-section";

vi.mock("../lib/cloud/api", () => ({ sendUpdateEmailCode: vi.fn(), updateEmail: vi.fn() }));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
});

const typeEmail = (value: string) => fireEvent.change(screen.getByLabelText("新邮箱地址"), { target: { value } });
const sendButton = () => screen.getByRole("button", { name: /发送验证码|\d+s/ });

describe("the e-mail code", () => {
  it.each([[""], ["not-an-address"]])("%j is refused before anything is sent", (address) => {
    render(<EmailSection />);
    typeEmail(address);
    fireEvent.click(sendButton());
    expect(screen.getByRole("alert").textContent).toBe("请输入有效的邮箱地址");
    expect(sendUpdateEmailCode).not.toHaveBeenCalled();
  });

  it("counts 60 s down once sent, and its timer goes when the page is left", async () => {
    vi.mocked(sendUpdateEmailCode).mockResolvedValue({ code: 200 });
    const { unmount } = render(<EmailSection />);
    typeEmail("new@example.com");
    await act(async () => fireEvent.click(sendButton()));
    expect(sendUpdateEmailCode).toHaveBeenCalledWith("new@example.com");
    expect(sendButton().textContent).toBe("60s");
    act(() => vi.advanceTimersByTime(3000));
    expect(sendButton().textContent).toBe("57s");
    expect(vi.getTimerCount()).toBe(1);

    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
