// Blogger research against the data service stand-in: whole runs, stops, batches and the failures
// that end a run.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { FetchEventSource } from "../../lib/xiaohongshu-api/test-support/event-source";
import { eventually, useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { type BloggerPipelineProgress, runBloggerPipeline } from "./blogger-pipeline";
import { useBloggerResearchStore } from "./blogger-research-store";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });
const initial = useBloggerResearchStore.getState();
const store = () => useBloggerResearchStore.getState();

beforeAll(() => vi.stubGlobal("EventSource", FetchEventSource));
afterAll(() => vi.unstubAllGlobals());
beforeEach(() => {
  localStorage.clear();
  useBloggerResearchStore.setState(initial, true);
});
afterEach(async () => {
  vi.restoreAllMocks();
  await eventually(() => service.control.streams()["collect-progress"] === 0, "no open progress stream");
});

const requests = async (method: string, path: string) => (await service.control.requests({ method, path })).filter((request) => request.path === path);
const searchedKeywords = async () => (await requests("POST", "/v1/notes/search-feeds")).map((request) => (request.body as { keyword: string }).keyword);

/** Every progress report the store holds, in order. */
function recordProgress(): BloggerPipelineProgress[] {
  const seen: BloggerPipelineProgress[] = [];
  const stop = useBloggerResearchStore.subscribe((state, before) => {
    if (state.pipelineProgress && state.pipelineProgress !== before.pipelineProgress) seen.push(state.pipelineProgress);
  });
  afterEach(stop);
  return seen;
}

/** Calls `act` once, the first time `when` holds for the store. */
function once(when: (state: ReturnType<typeof store>) => boolean, act: () => void) {
  let done = false;
  const stop = useBloggerResearchStore.subscribe((state) => {
    if (done || !when(state)) return;
    done = true;
    act();
  });
  afterEach(stop);
}

describe("runForKeyword", () => {
  it("searches, maps four bloggers, loads each profile and keeps the map's bloggers and the history", async () => {
    const progress = recordProgress();
    await store().runForKeyword("  通勤穿搭 ");

    expect(progress.map(({ phase, currentBlogger }) => (phase === "enriching" ? `enriching ${currentBlogger}` : phase))).toEqual([
      "searching", "searching", "aggregating", "aggregating", "enriching 1", "enriching 2", "enriching 3", "enriching 4", "done",
    ]);
    expect(progress[1]).toEqual({ phase: "searching", keyword: "通勤穿搭", noteCount: 10 });
    const [upsert] = await requests("POST", "/v1/blogger-keyword-map/upsert");
    expect((upsert?.body as { entries: { matchCount: number }[] }).entries.map((entry) => entry.matchCount)).toEqual([3, 3, 2, 2]);
    expect(await requests("GET", "/v1/user/profile")).toHaveLength(4);

    const state = store();
    expect(state.bloggersByKeyword["通勤穿搭"]?.map((blogger) => blogger.match_count)).toEqual([3, 3, 2, 2]);
    expect(state.keywordHistory).toEqual([expect.objectContaining({ keyword: "通勤穿搭", blogger_count: 4, total_matches: 10 })]);
    expect(state).toMatchObject({ isRunning: false, pipelineProgress: null, lastError: null, activeKeyword: "通勤穿搭" });
    expect(JSON.parse(localStorage.getItem("tolvane-blogger-research") ?? "{}").state).toEqual({
      keywordHistory: state.keywordHistory,
      bloggersByKeyword: state.bloggersByKeyword,
      activeKeyword: "通勤穿搭",
    });
  });

  it("keeps the notes streamed with its keyword during the search and closes the stream after it", async () => {
    // The search waits until the store's stream has surely connected.
    service.control.addFault({ route: "POST /v1/notes/search-feeds", headerDelayMs: 300, times: 1 });
    once(
      (state) => state.pipelineProgress?.phase === "searching",
      () => void eventually(() => service.control.streams()["collect-progress"] === 1, "the progress stream").then(() => {
        service.control.stream("collect-progress", { data: { type: "note_collected", keyword: "profile:abc", note: { note_id: "other" } } });
      }),
    );
    await store().runForKeyword("通勤穿搭");
    const notes = store().streamingNotes;
    expect(notes.map((note) => note.note_id)).not.toContain("other");
    expect(notes).toHaveLength(10);
    expect(notes[0]).toEqual(expect.objectContaining({ title: expect.stringContaining("通勤穿搭"), author_name: expect.any(String) }));
  });

  it("skips a second run while one is running", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const first = store().runForKeyword("a");
    await store().runForKeyword("b");
    await first;
    expect(warn).toHaveBeenCalledWith("[bloggerResearch] already running, skip");
    expect(await searchedKeywords()).toEqual(["a"]);
  });

  it("stopped during the third blogger, ends after it with the bloggers the map holds", async () => {
    const progress = recordProgress();
    once((state) => state.pipelineProgress?.currentBlogger === 3, () => void store().stop());
    await store().runForKeyword("通勤穿搭");

    expect(await requests("GET", "/v1/user/profile")).toHaveLength(3);
    expect(await requests("POST", "/v1/notes/stop")).toHaveLength(1);
    expect(progress.at(-1)).toEqual({ phase: "done", keyword: "通勤穿搭", noteCount: 10, bloggerCount: 4 });
    expect(store().bloggersByKeyword["通勤穿搭"]).toHaveLength(4);
  });

  it.each<[string, Record<string, unknown>, string, string[]]>([
    ["a failed search", { route: "POST /v1/notes/search-feeds", envelope: { code: 1, message: "boom" } }, "搜索失败: boom", []],
    ["a refused map write", { route: "POST /v1/blogger-keyword-map/upsert", envelope: { code: 1, message: "映射表只读" } }, "映射表只读", ["POST /v1/blogger-keyword-map/upsert"]],
    ["a final map read that cannot be made", { route: "GET /v1/blogger-keyword-map/by-keyword", cutSocket: true }, "", ["GET /v1/user/profile"]],
  ])("fails the run on %s and keeps the failed progress", async (_name, fault, error, reached) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    service.control.addFault(fault);
    await store().runForKeyword("通勤穿搭");
    const state = store();
    if (error) expect(state.lastError).toBe(error);
    else expect(state.lastError).toMatch(/^MCP 服务不可达/);
    expect(state.pipelineProgress).toEqual({ phase: "failed", keyword: "通勤穿搭", error: state.lastError });
    expect(state).toMatchObject({ isRunning: false, bloggersByKeyword: {} });
    for (const route of reached) {
      const [method, path] = route.split(" ") as [string, string];
      expect((await requests(method, path)).length).toBeGreaterThan(0);
    }
    if (!reached.includes("GET /v1/user/profile")) expect(await requests("GET", "/v1/user/profile")).toHaveLength(0);
  });
});

describe("runForKeywords", () => {
  it("runs one keyword after another; a failing one keeps its failure in view while the rest go on", async () => {
    once(
      (state) => state.activeKeyword === "b",
      () => service.control.addFault({ route: "POST /v1/notes/search-feeds", envelope: { code: 1, message: "boom" }, times: 1 }),
    );
    const errorsDuringC: (string | null)[] = [];
    const watch = useBloggerResearchStore.subscribe((state) => {
      if (state.activeKeyword === "c") errorsDuringC.push(state.lastError);
    });
    await store().runForKeywords(["a", " ", "b", "c"]);
    watch();

    expect(await searchedKeywords()).toEqual(["a", "b", "c"]);
    expect(new Set(errorsDuringC)).toEqual(new Set(["搜索失败: boom"]));
    expect(store().lastError).toBe("搜索失败: boom");
    expect(Object.keys(store().bloggersByKeyword).sort()).toEqual(["a", "c"]);
  });

  it("ends the whole batch on a stop", async () => {
    once((state) => state.pipelineProgress?.phase === "enriching", () => void store().stop());
    await store().runForKeywords(["a", "b", "c"]);
    expect(await searchedKeywords()).toEqual(["a"]);
    expect(await requests("GET", "/v1/user/profile")).toHaveLength(1);
    expect(store().isRunning).toBe(false);
  });
});

describe("runBloggerPipeline", () => {
  it("writes no map entries when no note names an author", async () => {
    await service.control.reset({ search_results: { 无名: [{ note_id: "n1", title: "一" }, { note_id: "n2", title: "二" }] } });
    const progress: BloggerPipelineProgress[] = [];
    const result = await runBloggerPipeline("无名", (report) => progress.push(report));
    expect(result).toMatchObject({ keyword: "无名", bloggers: [], noteCount: 2, errors: [] });
    expect(progress.at(-1)).toEqual({ phase: "done", keyword: "无名", noteCount: 2, bloggerCount: 0 });
    expect(await requests("POST", "/v1/blogger-keyword-map/upsert")).toHaveLength(0);
  });

  it.each<[string, Record<string, unknown>, string | RegExp]>([
    ["a failed answer", { envelope: { success: false, message: "账号未登录" } }, "账号未登录"],
    ["a failed answer without a message", { envelope: { success: false } }, "获取失败"],
    ["a load that cannot be made", { cutSocket: true }, /^MCP 服务不可达/],
  ])("records %s for one blogger and goes on with the others", async (_name, fault, error) => {
    service.control.addFault({ route: "GET /v1/user/profile", times: 1, ...fault });
    const result = await runBloggerPipeline("通勤穿搭", () => {}, { enrichLimit: 2 });
    expect(result.errors).toEqual([{ userId: result.bloggers[0]?.user_id, nickname: expect.any(String), error: expect.stringMatching(error) }]);
    const loads = await requests("GET", "/v1/user/profile");
    expect(loads).toHaveLength(4);
    expect(loads.map((load) => load.query)).toEqual(Array(4).fill(expect.objectContaining({ enrich: "true", enrichLimit: "2", source: "dom" })));
  });

  it("sends the search choices and starts a score recompute for each loaded blogger", async () => {
    await runBloggerPipeline("通勤穿搭", () => {}, { sort: "最新", timeRange: "一周内", noteType: "视频", maxBloggers: 2 });
    const [search] = await requests("POST", "/v1/notes/search-feeds");
    expect(search?.body).toEqual({ keyword: "通勤穿搭", sort: "最新", timeRange: "一周内", noteType: "视频" });
    await vi.waitFor(async () => expect(await requests("POST", "/v1/notes/ces/recompute")).toHaveLength(2), { timeout: 20_000 });
  });
});

describe("keeping the keyword lists", () => {
  const row = (user_id: string) => ({ user_id, nickname: user_id, avatar: "", match_count: 1 });

  it("removeKeyword forgets the keyword in the service and here, and reloads the history", async () => {
    await service.control.reset({
      keyword_map: [
        { user_id: "u1", keyword: "a", match_count: 2, last_seen_at: "2025-05-01T00:00:00Z" },
        { user_id: "u2", keyword: "b", match_count: 1, last_seen_at: "2025-05-02T00:00:00Z" },
      ],
    });
    useBloggerResearchStore.setState({ activeKeyword: "a", bloggersByKeyword: { a: [row("u1")], b: [row("u2")] } });
    await store().removeKeyword("a");
    expect(await requests("DELETE", "/v1/blogger-keyword-map/a")).toHaveLength(1);
    // With no keyword active any more, the newest one left is selected.
    expect(store()).toMatchObject({ activeKeyword: "b", keywordHistory: [expect.objectContaining({ keyword: "b" })] });
    expect(Object.keys(store().bloggersByKeyword)).toEqual(["b"]);
  });

  it("forgetBloggers drops deleted bloggers from every keyword", () => {
    useBloggerResearchStore.setState({ bloggersByKeyword: { a: [row("u1"), row("u2")], b: [row("u2")], c: [row("u3")] } });
    store().forgetBloggers(["u2", "u9"]);
    expect(store().bloggersByKeyword).toEqual({ a: [row("u1")], b: [], c: [row("u3")] });
  });
});
