// Reading the whole library: the service answers at most 2000 notes at once, so a larger library
// comes in pages, and every note of it reaches the page once.
import { describe, expect, it, vi } from "vitest";

import type { TrendingItem, TrendingPage } from "../../lib/xiaohongshu-api";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { readLibrary } from "./use-library";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });

const noteRows = (count: number) =>
  Array.from({ length: count }, (_, index) => ({
    note_id: `64b${index.toString(16).padStart(21, "0")}`,
    title: `笔记 ${index}`,
    is_enriched: 1,
    crawled_at: new Date(Date.UTC(2026, 0, 1) + index * 1000).toISOString(),
  }));

describe("reading the library from the data service", () => {
  it.each([
    ["a library of one page", 3, [1]],
    ["a library of exactly one full page", 2000, [1]],
    ["a library of three pages", 4500, [1, 2, 3]],
  ] as const)("%s", async (_case, count, pages) => {
    await service.control.reset({ notes: [...noteRows(count), { note_id: "64bffffffffffffffffffff0", title: "未补全", is_enriched: 0 }] });
    const notes = await readLibrary();
    expect(notes).toHaveLength(count);
    expect(new Set(notes.map((note) => note.id)).size).toBe(count);
    // Newest collected first, as the service orders them, across the pages.
    expect(notes[0]!.title).toBe(`笔记 ${count - 1}`);
    expect(notes.at(-1)!.title).toBe("笔记 0");
    const requests = await service.control.requests({ method: "GET", path: "/v1/cached/trending" });
    expect(requests.map((request) => request.query)).toEqual(pages.map((page) => expect.objectContaining({ page: String(page), page_size: "2000", include_images: "false", enriched_only: "true" })));
  });
});

describe("putting the pages together", () => {
  const item = (id: string) => ({ id, title: id }) as TrendingItem;
  const pageOf = (ids: string[], total: number, totalPages: number, page: number): TrendingPage => ({
    items: ids.map(item),
    pagination: { page, pageSize: 2000, total, totalPages },
  });

  it.each([
    // A note collected while the pages are read pushes the last note of page 1 onto page 2.
    ["a note that moves onto the next page is kept once", [["c", "b"], ["b", "a"]], 3, 2, ["c", "b", "a"]],
    ["a page that comes back empty ends the read", [["b", "a"], []], 4, 3, ["b", "a"]],
    ["a total the first page already holds asks for no more", [["b", "a"]], 2, 5, ["b", "a"]],
  ] as const)("%s", async (_case, pages, total, totalPages, ids) => {
    const asked: number[] = [];
    const notes = await readLibrary(async (page) => {
      asked.push(page);
      return pageOf([...(pages[page - 1] ?? [])], total, totalPages, page);
    });
    expect(notes.map((note) => note.id)).toEqual(ids);
    expect(asked).toEqual(pages.map((_, index) => index + 1));
  });

  it("fails as a whole when a later page fails, so that no part of the library passes for all of it", async () => {
    const answered = readLibrary(async (page) => {
      if (page === 2) throw new Error("连接被重置");
      return pageOf(["a"], 2001, 2, page);
    });
    await expect(answered).rejects.toThrow("连接被重置");
  });
});
