import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { memoryApi } from "../../lib/memory-api";
import { fetchUserProfile } from "../../lib/xiaohongshu-api";
import { extractXhsUserId, MyAccountsDialog, NO_USER_ID } from "./my-accounts-dialog";

vi.mock("../../lib/memory-api", () => ({ memoryApi: { addMyAccount: vi.fn(), removeMyAccount: vi.fn() } }));
vi.mock("../../lib/xiaohongshu-api", () => ({ fetchUserProfile: vi.fn() }));

const ID = "5f1e2d3c4b5a69788796a5b4";

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("extractXhsUserId", () => {
  it.each([
    ["a bare id", `  ${ID}  `, ID],
    ["a bare id in capitals", ID.toUpperCase(), ID.toUpperCase()],
    ["a profile link with a query", `https://www.xiaohongshu.com/user/profile/${ID}?xsec_token=ABC123&xsec_source=pc_note`, ID],
    ["the id after /user/profile/ rather than an earlier run", `https://x.com/${"0".repeat(24)}/user/profile/${ID}`, ID],
    ["a shared text holding the id", `来看看我的主页 ${ID} 复制打开`, ID],
    ["a link without 24 hex digits", "https://www.xiaohongshu.com/user/profile/abc123?x=1", undefined],
    ["23 digits", ID.slice(1), undefined],
    ["nothing", "   ", undefined],
  ])("%s", (_case, text, id) => {
    expect(extractXhsUserId(text)).toBe(id);
  });
});

describe("adding an account", () => {
  const open = (onChange = vi.fn()) => {
    render(<MyAccountsDialog open accounts={[{ userId: "a".repeat(24), nickname: "已有" }]} onClose={() => {}} onChange={onChange} />);
    return { input: screen.getByPlaceholderText("粘贴小红书主页 URL 或 24 位 userId"), onChange };
  };

  it("adds the pasted link's id with the platform's nickname, avatar and number, then clears the input", async () => {
    vi.mocked(fetchUserProfile).mockResolvedValue({ success: true, data: { nickname: "新号", avatar: "a.jpg", redId: "9527" }, enrichedCount: 0, message: "" });
    vi.mocked(memoryApi.addMyAccount).mockResolvedValue({ userId: ID });
    const { input, onChange } = open();
    fireEvent.change(input, { target: { value: `https://www.xiaohongshu.com/user/profile/${ID}?a=1` } });
    fireEvent.keyDown(input, { key: "Enter" });
    await waitFor(() => expect(onChange).toHaveBeenCalledOnce());
    expect(memoryApi.addMyAccount).toHaveBeenCalledWith({ userId: ID, nickname: "新号", avatar: "a.jpg", redId: "9527" });
    expect(fetchUserProfile).toHaveBeenCalledWith(ID, { source: "dom" });
    expect((input as HTMLInputElement).value).toBe("");
  });

  it.each([
    ["no id", "https://www.xiaohongshu.com/explore", NO_USER_ID],
    ["an id already listed", "a".repeat(24), "这个账号已经在我的账号列表里了"],
  ])("%s is refused with its message, which typing clears", (_case, text, message) => {
    const { input } = open();
    fireEvent.change(input, { target: { value: text } });
    fireEvent.click(screen.getByRole("button", { name: "添加" }));
    expect(screen.getByRole("alert").textContent).toBe(message);
    fireEvent.change(input, { target: { value: `${text}x` } });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(memoryApi.addMyAccount).not.toHaveBeenCalled();
  });

  it("adds without the platform's details when they cannot be read, and shows a failed add", async () => {
    vi.mocked(fetchUserProfile).mockRejectedValue(new Error("down"));
    vi.mocked(memoryApi.addMyAccount).mockRejectedValue(new Error("memory down"));
    const { input, onChange } = open();
    fireEvent.change(input, { target: { value: ID } });
    fireEvent.click(screen.getByRole("button", { name: "添加" }));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("memory down"));
    expect(memoryApi.addMyAccount).toHaveBeenCalledWith({ userId: ID });
    expect(onChange).not.toHaveBeenCalled();
    expect((input as HTMLInputElement).value).toBe(ID);
  });
});
