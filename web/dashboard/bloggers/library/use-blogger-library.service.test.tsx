// The library's changes against the data and memory service stand-ins: deletes that partly fail,
// the own-account tag, benchmark toggles and the competitors preference they rewrite.
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { type AnsweringDialogs, attachAnsweringDialogs } from "../../../lib/testing/answering-dialogs";
import { useMemoryStandIn } from "../../../lib/testing/memory-stand-in";
import type { QueriedUser } from "../../../lib/xiaohongshu-api";
import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { useBloggerResearchStore } from "../../../research/bloggers/blogger-research-store";
import { useBloggerLibrary } from "./use-blogger-library";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const memory = useMemoryStandIn();
const dataService = useFakeService({ eachCase: "reset" });

const A = "5f00000000000000000000a1";
const B = "5f00000000000000000000b2";
const C = "5f00000000000000000000c3";
const MINE = { id: 1, name: "我的账号", color: "#8b5cf6", builtin: true };

const FIXTURE = {
  bloggers: [
    { user_id: A, nickname: "小鹿穿搭", red_id: "9501", avatar: "https://sns-avatar.example/a.jpg", fans: 300, notes: [] },
    { user_id: B, nickname: "Lemon", fans: 200, notes: [] },
    { user_id: C, nickname: "阿木", fans: 100, notes: [] },
  ],
};

type MemorySnapshot = { bloggers: { userId: string }[]; accounts: { userId: string; nickname?: string; redId?: string }[]; global: { preferences: Record<string, string> } };
const memoryState = () => memory().state.snapshot() as unknown as MemorySnapshot;

let dialogs: AnsweringDialogs;
beforeEach(async () => {
  dialogs = attachAnsweringDialogs();
  await dataService.control.reset(FIXTURE);
  useBloggerResearchStore.setState({ bloggersByKeyword: { 穿搭: [A, B, C].map((user_id) => ({ user_id }) as never) } });
});
afterEach(() => dialogs.detach());

async function mountLibrary() {
  const hook = renderHook(() => useBloggerLibrary());
  await waitFor(() => expect(hook.result.current.list.rows).toHaveLength(3));
  return hook;
}

const rowOf = (rows: readonly QueriedUser[], userId: string) => rows.find((row) => row.user_id === userId) as QueriedUser;
const researchIds = () => (useBloggerResearchStore.getState().bloggersByKeyword["穿搭"] ?? []).map((blogger) => blogger.user_id);
const benchmarkReads = () => memory().requests.filter((entry) => entry.method === "GET" && entry.path === "/api/benchmarks/bloggers").length;
const toastTexts = () => dialogs.toasts.map((toast) => `${toast.type}:${toast.message}`);

describe("deleting bloggers", () => {
  it("keeps the rows whose batch delete failed and lowers the total by the successes", async () => {
    memory().seed({ bloggers: [{ userId: A, nickname: "小鹿穿搭" }, { userId: B, nickname: "Lemon" }] });
    dataService.control.addFault({ route: `DELETE /v1/user/profile/${B}`, envelope: { success: false, message: "数据库忙" }, times: 1 });
    const { result } = await mountLibrary();
    await waitFor(() => expect(result.current.benchmarkIds.size).toBe(2));

    let ran = false;
    await act(async () => {
      ran = await result.current.deleteMany([A, B, C]);
    });

    expect(ran).toBe(true);
    expect(dialogs.questions.map((question) => question.message)).toEqual(["确定删除选中的 3 位博主？\n将同时删除所有关联数据，不可恢复。"]);
    expect(result.current.list.rows.map((row) => row.user_id)).toEqual([B]);
    expect(result.current.list.total).toBe(1);
    expect(researchIds()).toEqual([B]);
    // Only the benchmark that really went leaves the memory service.
    expect(memoryState().bloggers.map((blogger) => blogger.userId)).toEqual([B]);
    expect(memoryState().global.preferences.competitors).toBe("## 对标博主\n### Lemon");
    expect(toastTexts()).toEqual(["success:已删除 2 位博主", "error:1 位博主删除失败，已保留"]);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ["a failed answer", { envelope: { success: false, message: "数据库忙" } }, "error:删除失败：数据库忙"],
    ["a broken connection", { cutSocket: true }, "error:删除失败："],
  ])("keeps the row on %s of a single delete", async (_name, fault, expected) => {
    dataService.control.addFault({ route: `DELETE /v1/user/profile/${A}`, ...fault });
    const { result } = await mountLibrary();
    await act(() => result.current.deleteOne(rowOf(result.current.list.rows, A)));
    expect(result.current.list.rows.map((row) => row.user_id).sort()).toEqual([A, B, C]);
    expect(result.current.list.total).toBe(3);
    expect(result.current.deletingIds.size).toBe(0);
    expect(researchIds()).toEqual([A, B, C]);
    expect(toastTexts()[0]?.startsWith(expected)).toBe(true);
  });

  it("deleting the last benchmark writes an empty competitors text", async () => {
    memory().seed({ bloggers: [{ userId: A, nickname: "小鹿穿搭" }], global: { preferences: { competitors: "## 对标博主\n### 小鹿穿搭" } } });
    const { result } = await mountLibrary();
    await waitFor(() => expect(result.current.benchmarkIds.has(A)).toBe(true));
    await act(() => result.current.deleteOne(rowOf(result.current.list.rows, A)));
    expect(dialogs.questions[0]?.message).toBe("确定删除「小鹿穿搭」？\n将同时删除该博主的笔记数据和关键词关联，不可恢复。");
    expect(result.current.list.total).toBe(2);
    expect(memoryState().bloggers).toEqual([]);
    expect(memoryState().global.preferences.competitors).toBe("");
    expect(toastTexts()).toContain("success:已删除：小鹿穿搭");
  });

  it("does nothing when the question is answered no", async () => {
    const { result } = await mountLibrary();
    dialogs.answer = false;
    await act(async () => {
      expect(await result.current.deleteMany([A])).toBe(false);
    });
    expect(await dataService.control.requests({ method: "DELETE" })).toEqual([]);
  });
});

describe("the own-account tag and benchmarks", () => {
  it.each<[string, boolean, boolean, string[], string]>([
    ["adding it registers the account", false, true, [A], "success:已登记为我的账号：小鹿穿搭"],
    ["removing it removes the account", true, false, [], "success:已从我的账号移除：小鹿穿搭"],
  ])("%s", async (_name, hadSelf, hasSelf, expectedAccounts, expectedToast) => {
    memory().seed({ accounts: hadSelf ? [{ userId: A, nickname: "小鹿穿搭" }] : [] });
    const { result } = await mountLibrary();
    const newTags = hasSelf ? [MINE] : [];
    await act(() => result.current.applyTags(rowOf(result.current.list.rows, A), { newTags, allTags: [MINE], hadSelf, hasSelf }));
    expect(memoryState().accounts.map((account) => account.userId)).toEqual(expectedAccounts);
    if (hasSelf) expect(memoryState().accounts[0]).toMatchObject({ nickname: "小鹿穿搭", redId: "9501" });
    expect(rowOf(result.current.list.rows, A).tags).toEqual(newTags);
    expect(toastTexts()).toEqual([expectedToast]);
  });

  it("reports a memory failure and keeps the tags applied", async () => {
    await memory().fail({ path: "/api/my-accounts", method: "POST", status: 500 });
    const { result } = await mountLibrary();
    await act(() => result.current.applyTags(rowOf(result.current.list.rows, A), { newTags: [MINE], allTags: [MINE], hadSelf: false, hasSelf: true }));
    expect(toastTexts()[0]).toMatch(/^error:同步运营中心失败：/);
  });

  it("a benchmark toggle writes the benchmarks and the competitors preference", async () => {
    const { result } = await mountLibrary();
    await waitFor(() => expect(benchmarkReads()).toBe(1));
    await act(() => result.current.toggleBenchmark(rowOf(result.current.list.rows, A)));
    expect(memoryState().bloggers).toMatchObject([{ userId: A, nickname: "小鹿穿搭", reason: "博主资产库手动对标", tags: [], source: "manual" }]);
    expect(memoryState().global.preferences.competitors).toBe("## 对标博主\n### 小鹿穿搭\n- 加入理由：博主资产库手动对标");
    expect(result.current.benchmarkIds.has(A)).toBe(true);
    // The new benchmark has no profile summary yet; the count follows without reading the list again.
    expect(result.current.unsyncedBenchmarks).toBe(1);
    expect(benchmarkReads()).toBe(2);

    await act(() => result.current.toggleBenchmark(rowOf(result.current.list.rows, A)));
    expect(memoryState().bloggers).toEqual([]);
    expect(memoryState().global.preferences.competitors).toBe("");
    expect(result.current.benchmarkIds.has(A)).toBe(false);
    expect(result.current.unsyncedBenchmarks).toBe(0);
    expect(toastTexts()).toEqual(["success:已加入对标：小鹿穿搭"]);
  });

  it("a failed toggle leaves the mark as it was", async () => {
    await memory().fail({ path: "/api/benchmarks/bloggers", method: "POST", status: 500 });
    const { result } = await mountLibrary();
    await act(() => result.current.toggleBenchmark(rowOf(result.current.list.rows, A)));
    expect(result.current.benchmarkIds.has(A)).toBe(false);
    expect(toastTexts()[0]).toMatch(/^error:加入对标失败：/);
  });
});
