import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { confirmDialog, promptDialog, toast } from "../lib/dialogs";
import { DialogHost } from "./dialog-host";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// Radix starts listening for presses outside a dialog one tick after it opens.
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 10)));

// A press on the dimmed backdrop, as a mouse makes it: Radix dismisses on the click that follows.
function pressBackdrop() {
  const backdrop = document.querySelector<HTMLElement>('[data-slot="modal-backdrop"]');
  if (!backdrop) throw new Error("no backdrop on the page");
  fireEvent.pointerDown(backdrop);
  fireEvent.click(backdrop);
}

function confirmButton() {
  return screen.getByRole("button", { name: "确定" }) as HTMLButtonElement;
}

describe("toasts", () => {
  it("are dropped while no host is mounted", () => {
    toast.error("早到的通知");
    render(<DialogHost />);
    expect(screen.queryByText("早到的通知")).toBeNull();
  });

  it("stay 4000 ms, or until closed, each with its type", () => {
    vi.useFakeTimers();
    render(<DialogHost />);
    act(() => {
      toast.success("已保存");
      toast.warn("配额将用完");
    });
    expect(screen.getAllByRole("status").map((item) => [item.dataset.type, item.textContent])).toEqual([
      ["success", "已保存"],
      ["warn", "配额将用完"],
    ]);

    fireEvent.click(screen.getAllByRole("button", { name: "关闭" })[1]!);
    expect(screen.queryByText("配额将用完")).toBeNull();

    act(() => vi.advanceTimersByTime(3999));
    expect(screen.getByText("已保存")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByText("已保存")).toBeNull();
  });
});

describe("confirmDialog", () => {
  it.each([
    ["the confirm button", true, () => fireEvent.click(confirmButton())],
    ["the cancel button", false, () => fireEvent.click(screen.getByRole("button", { name: "取消" }))],
    ["the backdrop", false, pressBackdrop],
    ["Escape", false, () => fireEvent.keyDown(document.activeElement!, { key: "Escape" })],
  ])("%s answers %s and closes", async (_how, expected, answer) => {
    render(<DialogHost />);
    let answered: Promise<boolean> = Promise.resolve(false);
    act(() => void (answered = confirmDialog("删除这个角色？\n删除后无法恢复", { variant: "danger" })));
    await settle();
    expect(screen.getByRole("dialog").textContent).toContain("确认操作");
    answer();
    await expect(answered).resolves.toBe(expected);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("promptDialog", () => {
  async function openPrompt(options: Parameters<typeof promptDialog>[1]) {
    render(<DialogHost />);
    let answered: Promise<string | null> = Promise.resolve(null);
    act(() => void (answered = promptDialog("重命名", options)));
    await settle();
    return { answered: () => answered, input: screen.getByRole("textbox") as HTMLInputElement };
  }

  it.each([
    ["", true],
    [" a ", true],
    ["ab", false],
    [" ab ", false],
  ])("with minLength 2, %j leaves confirm disabled: %s", async (text, disabled) => {
    const { input } = await openPrompt({ minLength: 2 });
    fireEvent.change(input, { target: { value: text } });
    expect(confirmButton().disabled).toBe(disabled);
  });

  it("opens on the default value, focused and selected, and counts against maxLength", async () => {
    const { input } = await openPrompt({ defaultValue: "草稿一", maxLength: 20 });
    expect(input.value).toBe("草稿一");
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 3]);
    expect(screen.getByText("3 / 20")).toBeTruthy();
  });

  it("confirms with Enter, answering the text as typed", async () => {
    const { input, answered } = await openPrompt({});
    fireEvent.change(input, { target: { value: " 新名字 " } });
    fireEvent.submit(input.form!);
    await expect(answered()).resolves.toBe(" 新名字 ");
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(document.activeElement!, { key: "Escape" })],
    ["the backdrop", pressBackdrop],
    ["the cancel button", () => fireEvent.click(screen.getByRole("button", { name: "取消" }))],
  ])("answers null on %s", async (_how, dismiss) => {
    const { answered } = await openPrompt({ defaultValue: "x" });
    dismiss();
    await expect(answered()).resolves.toBeNull();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("answers a prompt that a newer one replaces with null, and shows the newer one", async () => {
    const { answered: first } = await openPrompt({ defaultValue: "旧" });
    let second: Promise<string | null> = Promise.resolve(null);
    act(() => void (second = promptDialog("另一个", { defaultValue: "新" })));
    await expect(first()).resolves.toBeNull();
    await settle();
    expect((screen.getByRole("textbox") as HTMLInputElement).value).toBe("新");
    fireEvent.click(confirmButton());
    await expect(second).resolves.toBe("新");
  });
});
