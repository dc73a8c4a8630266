// The notes board's reads against the memory and data service stand-ins: which account is shown,
// that a profile answer for an account no longer chosen is dropped, and that the reload after enriching a note does not outlive the board.
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { mapTrendingItem } from "../../lib/xiaohongshu-api";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { pickAccount, useMyNotesData } from "./use-my-notes-data";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-build-env"));

const memory = useMemoryStandIn();
const dataService = useFakeService();

const A = "5f00000000000000000000a1";
const B = "5f00000000000000000000b2";
const NOTE = "64c000000000000000000001";
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

const fixture = {
  bloggers: [
    { user_id: A, nickname: "账号甲", fans: 100, notes: [{ note_id: NOTE, title: "甲的笔记", like_count: 10, xsec_token: "t" }] },
    { user_id: B, nickname: "账号乙", fans: 200, notes: [] },
  ],
};

async function seed(active: string) {
  memory().seed({ accounts: [{ userId: A, nickname: "账号甲" }, { userId: B, nickname: "账号乙" }], active });
  await dataService.control.reset(fixture);
}

const profileRequests = async () => (await dataService.control.requests({ method: "GET", path: "/v1/user/profile" })).length;

describe("the notes board's data", () => {
  it.each([
    ["the active account when listed", [A, B], B, A, B],
    ["else the previous choice when still listed", [A, B], "gone", B, B],
    ["else the first", [A, B], null, "gone", A],
    ["none without accounts", [], A, A, null],
  ] as const)("selects %s", (_case, ids, active, previous, expected) => {
    expect(pickAccount(ids.map((userId) => ({ userId })), active, previous)).toBe(expected);
  });

  it("drops the profile answer of an account that is no longer selected", async () => {
    await seed(A);
    dataService.control.addFault({ route: "GET /v1/user/profile", headerDelayMs: 800, times: 1 });
    const { result } = renderHook(() => useMyNotesData());
    await waitFor(() => expect(result.current.selected?.userId).toBe(A));
    act(() => result.current.selectAccount(B));
    await waitFor(() => expect(result.current.profile?.nickname).toBe("账号乙"));
    await sleep(1200);
    expect(result.current.profile?.nickname).toBe("账号乙");
    expect(result.current.profileError).toBeNull();
    expect(await profileRequests()).toBe(2);
  });

  it.each([
    ["reloads the profile 5 s after enriching a note", false, 1],
    ["but not once the board is gone", true, 0],
  ])("%s", async (_case, leave, reloads) => {
    await seed(A);
    const { result, unmount } = renderHook(() => useMyNotesData());
    await waitFor(() => expect(result.current.profile?.nickname).toBe("账号甲"));
    const note = mapTrendingItem({ note_id: NOTE, title: "甲的笔记" });

    await act(() => result.current.enrich(note));
    const [asked] = await dataService.control.requests({ method: "POST", path: "/v1/user/profile/feeds/enrich" });
    expect(asked?.body).toEqual({ userId: A, noteIds: [NOTE] });
    const before = await profileRequests();
    if (leave) unmount();
    await sleep(5500);
    expect((await profileRequests()) - before).toBe(reloads);
    if (!leave) unmount();
  }, 15_000);

  it("lets the reload after enriching skip an account chosen away from, not the chosen one's load", async () => {
    await seed(A);
    const { result, unmount } = renderHook(() => useMyNotesData());
    await waitFor(() => expect(result.current.profile?.nickname).toBe("账号甲"));
    await act(() => result.current.enrich(mapTrendingItem({ note_id: NOTE, title: "甲的笔记" })));
    // The other account's profile answers only after the reload for the first one came due.
    dataService.control.addFault({ route: "GET /v1/user/profile", headerDelayMs: 5800, times: 1 });
    act(() => result.current.selectAccount(B));
    await sleep(6500);
    expect(result.current.profile?.nickname).toBe("账号乙");
    expect(result.current.profileLoading).toBe(false);
    unmount();
  }, 15_000);
});
