// The blogger page's data against the data service stand-in: a change of blogger drops the slow
// answers of the one before, the reload after enriching does not outlive the page, and stored
// JSON that does not read counts as missing.
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { useBloggerDetail } from "./use-blogger-detail";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const dataService = useFakeService();

const A = "5f00000000000000000000a1";
const B = "5f00000000000000000000b2";
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

const notesOf = (prefix: string, n: number) =>
  Array.from({ length: n }, (_, i) => ({ note_id: `65f0c1a2${prefix}00000000000000${i}`, title: `${prefix} 的笔记 ${i}`, like_count: 10 + i, collect_count: 1 }));

const FIXTURE = {
  bloggers: [
    { user_id: A, nickname: "博主甲", fans: 1000, notes: notesOf("a", 2), snapshots: [{ week_key: "2026-W01", fans: 900, interactions: 10 }, { week_key: "2026-W02", fans: 1000, interactions: 20 }] },
    { user_id: B, nickname: "博主乙", fans: 2000, notes: notesOf("b", 3) },
  ],
  keyword_map: [{ user_id: A, keyword: "甲的词", match_count: 3 }],
  blogger_profiles: [
    { user_id: A, nickname: "博主甲", profile: JSON.stringify({ positioning: "甲的定位" }), analyzed_at: "2026-02-01T00:00:00Z", note_count_at_analysis: 2 },
    { user_id: B, nickname: "博主乙", profile: "{\"positioning\": \"断了", analyzed_at: "2026-02-01T00:00:00Z" },
  ],
};

const profileReads = async () => (await dataService.control.requests({ method: "GET", path: "/v1/user/profile" })).length;

describe("the blogger page's data", () => {
  it("shows only the blogger on show when the previous one's answers come late", async () => {
    await dataService.control.reset(FIXTURE);
    for (const route of [`GET /v1/user/${A}/snapshots`, `GET /v1/blogger-profile/${A}`, "GET /v1/blogger-keyword-map/by-blogger"]) {
      dataService.control.addFault({ route, headerDelayMs: 900, times: 1 });
    }
    const { result, rerender } = renderHook(({ id }) => useBloggerDetail(id), { initialProps: { id: A } });
    await sleep(100);
    rerender({ id: B });
    expect(result.current.data.userId).toBe(B);
    expect(result.current.data.blogger).toBeNull();
    await waitFor(() => expect(result.current.data.status).toBe("ready"));
    await sleep(1300);
    const { data } = result.current;
    expect(data.blogger?.nickname).toBe("博主乙");
    expect(data.notes.map((note) => note.title)).toEqual(["b 的笔记 0", "b 的笔记 1", "b 的笔记 2"]);
    expect(data.snapshots).toEqual([]);
    expect(data.keywords).toEqual([]);
    // B's stored profile does not parse: no profile, and the page still loads.
    expect(data.profile).toBeNull();
    expect(data.meta).toBeNull();
  });

  it("reads the stored profile with its meta", async () => {
    await dataService.control.reset(FIXTURE);
    const { result } = renderHook(() => useBloggerDetail(A));
    await waitFor(() => expect(result.current.data.status).toBe("ready"));
    expect(result.current.data.profile?.positioning).toBe("甲的定位");
    expect(result.current.data.meta).toEqual({ analyzedAt: "2026-02-01T00:00:00Z", noteCountAtAnalysis: 2 });
    expect(result.current.data.keywords).toEqual([{ keyword: "甲的词", match_count: 3 }]);
  });

  it("fails the page when the blogger is not cached", async () => {
    await dataService.control.reset(FIXTURE);
    const { result } = renderHook(() => useBloggerDetail("5f00000000000000000000c3"));
    await waitFor(() => expect(result.current.data.status).toBe("failed"));
  });

  it.each([
    ["reads the cached profile again 2 s after enriching one note", false, 1],
    ["but not once the page is gone", true, 0],
  ])("%s", async (_case, leave, reloads) => {
    await dataService.control.reset(FIXTURE);
    const { result, unmount } = renderHook(() => useBloggerDetail(A));
    await waitFor(() => expect(result.current.data.status).toBe("ready"));
    await act(() => result.current.enrich(1));
    const [asked] = await dataService.control.requests({ method: "POST", path: "/v1/user/profile/feeds/enrich" });
    expect(asked?.body).toEqual({ userId: A, limit: 1 });
    const before = await profileReads();
    if (leave) unmount();
    await sleep(2500);
    expect((await profileReads()) - before).toBe(reloads);
    if (!leave) unmount();
  }, 10_000);
});
