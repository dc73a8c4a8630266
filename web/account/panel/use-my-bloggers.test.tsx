import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { memoryApi } from "../../lib/memory-api";
import { fetchUserProfile, listMyAccountSyncConfigs, syncPublishedNotes, type UserProfileResult } from "../../lib/xiaohongshu-api";
import { useMyBloggers } from "./use-my-bloggers";

vi.mock("../../lib/memory-api", () => ({
  memoryApi: { listMyAccounts: vi.fn(), getActiveMyAccount: vi.fn(), setActiveMyAccount: vi.fn() },
}));
vi.mock("../../lib/xiaohongshu-api", () => ({
  fetchUserProfile: vi.fn(),
  listMyAccountSyncConfigs: vi.fn(),
  syncPublishedNotes: vi.fn(),
}));

const memory = vi.mocked(memoryApi);
const profileOf = vi.mocked(fetchUserProfile);
const configs = vi.mocked(listMyAccountSyncConfigs);
const sync = vi.mocked(syncPublishedNotes);

const A = { userId: "a".repeat(24), nickname: "甲", redId: "111" };
const B = { userId: "b".repeat(24), nickname: "乙" };
const answer = (nickname: string): UserProfileResult => ({ success: true, data: { nickname }, enrichedCount: 0, message: "" });

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((settle) => (resolve = settle));
  return { promise, resolve };
}

beforeEach(() => {
  memory.listMyAccounts.mockResolvedValue([A, B]);
  memory.getActiveMyAccount.mockResolvedValue(A);
  memory.setActiveMyAccount.mockResolvedValue(B);
  configs.mockResolvedValue([]);
  sync.mockResolvedValue({ success: true, synced: 3, durationMs: 1, message: undefined });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("the selected account's profile", () => {
  it("is read for the active account, with its number, enriching 30 notes", async () => {
    profileOf.mockResolvedValue(answer("甲"));
    const { result } = renderHook(() => useMyBloggers(true));
    await waitFor(() => expect(result.current.profile?.nickname).toBe("甲"));
    expect(profileOf).toHaveBeenCalledWith(A.userId, { refresh: false, redId: "111", source: "dom", enrich: true, enrichLimit: 30 });
  });

  it("keeps the account switched to when a slow answer for the one before arrives", async () => {
    const forA = deferred<UserProfileResult>();
    const forB = deferred<UserProfileResult>();
    profileOf.mockImplementation((userId) => (userId === A.userId ? forA.promise : forB.promise));
    const { result } = renderHook(() => useMyBloggers(true));
    await waitFor(() => expect(profileOf).toHaveBeenCalledTimes(1));

    act(() => result.current.select(B.userId));
    await waitFor(() => expect(profileOf).toHaveBeenCalledTimes(2));
    await act(async () => forB.resolve(answer("乙")));
    await act(async () => forA.resolve(answer("甲")));

    expect(result.current.selected?.userId).toBe(B.userId);
    expect(result.current.profile?.nickname).toBe("乙");
    expect(result.current.profileLoading).toBe(false);
    expect(memory.setActiveMyAccount).toHaveBeenCalledWith(B.userId);
  });

  it("keeps the new selection when the memory service refuses to make it active", async () => {
    profileOf.mockResolvedValue(answer("乙"));
    memory.setActiveMyAccount.mockRejectedValue(new Error("账号不存在"));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { result } = renderHook(() => useMyBloggers(true));
    await waitFor(() => expect(result.current.selected).toBeDefined());
    act(() => result.current.select(B.userId));
    await waitFor(() => expect(warn).toHaveBeenCalledWith("[UserAccountPanel]", "同步 active 到 memory-mcp 失败: 账号不存在", ""));
    expect(result.current.selected?.userId).toBe(B.userId);
    warn.mockRestore();
  });

  it.each([
    ["an unsuccessful answer", () => profileOf.mockResolvedValue({ success: false, message: "" }), "获取数据失败"],
    ["an unsuccessful answer with a message", () => profileOf.mockResolvedValue({ success: false, message: "未找到该博主" }), "未找到该博主"],
    ["a failure", () => profileOf.mockRejectedValue(new Error("timeout of 600000ms exceeded")), "timeout of 600000ms exceeded"],
    ["a failure without a message", () => profileOf.mockRejectedValue("down"), "网络错误"],
  ])("%s shows %s", async (_case, arrange, shown) => {
    arrange();
    const { result } = renderHook(() => useMyBloggers(true));
    await waitFor(() => expect(result.current.error).toBe(shown));
  });

  it("is not read while the service is stopped, and a failed list leaves no accounts", async () => {
    memory.listMyAccounts.mockRejectedValue(new Error("down"));
    const { result } = renderHook(() => useMyBloggers(false));
    await waitFor(() => expect(result.current.listLoading).toBe(false));
    expect(result.current.accounts).toEqual([]);
    expect(result.current.selected).toBeUndefined();
    expect(profileOf).not.toHaveBeenCalled();
  });
});

describe("automatic sync when the panel opens", () => {
  const ago = (hours: number) => new Date(Date.now() - hours * 3600_000).toISOString();
  it.each([
    ["72 h, last 73 h ago", 72, ago(73), 1],
    ["72 h, last 10 h ago", 72, ago(10), 0],
    ["interval 0", 0, ago(1000), 0],
    ["72 h, never synced", 72, null, 1],
  ])("%s: %i refresh and note sync", async (_case, hours, last, times) => {
    profileOf.mockResolvedValue(answer("甲"));
    configs.mockResolvedValue([{ user_id: A.userId, sync_interval_hours: hours, last_sync_at: last }]);
    renderHook(() => useMyBloggers(true));
    await waitFor(() => expect(configs).toHaveBeenCalled());
    // Let the configurations' answer be read before counting.
    await act(async () => {});
    await waitFor(() => expect(sync).toHaveBeenCalledTimes(times));
    const refreshes = profileOf.mock.calls.filter(([, options]) => options?.refresh);
    expect(refreshes).toHaveLength(times);
    if (times) expect(sync).toHaveBeenCalledWith(A.userId, 50);
  });
});
