// The matrix page's state against the data service stand-in: answers that belong to a set of
// bloggers the page has since replaced (by opening an archived report, or by a new query) are
// dropped instead of overwriting or joining the set on show.
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { memoryApi } from "../../../lib/memory-api";
import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { useBloggerMatrix } from "./use-blogger-matrix";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService({ eachCase: "reset" });

const A = "5f00000000000000000000a1";
const B = "5f00000000000000000000b2";
const C = "5f00000000000000000000c3";
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

const FIXTURE = {
  bloggers: [
    { user_id: A, nickname: "博主甲", fans: 1000, notes: [] },
    { user_id: B, nickname: "博主乙", fans: 2000, notes: [] },
    { user_id: C, nickname: "博主丙", fans: 3000, notes: [] },
  ],
  benchmark_reports: [
    { id: 1, blogger_ids: JSON.stringify([C, A]), blogger_names: JSON.stringify(["博主丙", "博主甲"]), report_data: JSON.stringify({ coverStyle: "大字封面" }), summary: "", created_at: "2026-03-02T08:00:00.000Z" },
  ],
};

/** The benchmark list answers `bloggers` at once, or (null) only when its wait is given up. */
function benchmarkList(bloggers: { userId: string }[] | null) {
  vi.spyOn(memoryApi, "listBenchmarkBloggers").mockImplementation(({ signal } = {}) =>
    bloggers
      ? Promise.resolve(bloggers.map((blogger) => ({ nickname: "", ...blogger })))
      : new Promise((_, reject) => signal?.addEventListener("abort", () => reject(new Error("aborted")), { once: true })),
  );
}

const names = (slots: readonly { nickname: string }[]) => slots.map((slot) => slot.nickname);

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the matrix page's bloggers", () => {
  it("keeps the bloggers of a report opened while the benchmark list is still awaited", async () => {
    await service.control.reset(FIXTURE);
    benchmarkList(null);
    const { result } = renderHook(() => useBloggerMatrix(`${A},${B}`));
    await waitFor(() => expect(result.current.reports).toHaveLength(1));
    act(() => result.current.openReport(result.current.reports[0]!));
    await waitFor(() => expect(names(result.current.slots)).toEqual(["博主丙", "博主甲"]));
    expect(result.current.report).toEqual({ coverStyle: "大字封面" });
    // The benchmark wait ends after 3 s; the query's bloggers must not replace the report's.
    await sleep(3500);
    expect(names(result.current.slots)).toEqual(["博主丙", "博主甲"]);
    expect(result.current.openReportId).toBe(1);
  }, 10_000);

  it("does not add a blogger whose data arrives after the query changed", async () => {
    await service.control.reset(FIXTURE);
    benchmarkList([]);
    const { result, rerender } = renderHook(({ query }) => useBloggerMatrix(query), { initialProps: { query: `${A},${B}` } });
    await waitFor(() => expect(names(result.current.slots)).toEqual(["博主甲", "博主乙"]));
    service.control.addFault({ route: "GET /v1/user/profile", headerDelayMs: 800, times: 1 });
    let adding: Promise<void> = Promise.resolve();
    act(() => {
      adding = result.current.addSlot(C);
    });
    await sleep(100);
    rerender({ query: B });
    await waitFor(() => expect(names(result.current.slots)).toEqual(["博主乙"]));
    await act(() => adding);
    expect(names(result.current.slots)).toEqual(["博主乙"]);
  });
});
