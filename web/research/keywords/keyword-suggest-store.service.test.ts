// The keyword research store against the data service, cloud and memory stand-ins, on fake timers:
// seed queues, the guard, failed collections, the analysis and its reveal, a recovered collection.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { keywordAnalysisOf } from "../../../tests/fakes/cloud-backend.mjs";
import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { useMemoryStandIn } from "../../lib/testing/memory-stand-in";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { cancelKeywordSuggestTimers, useKeywordSuggestStore } from "./keyword-suggest-store";

// Inside the shell: the data service at the stand-in's address, the cloud through a shell fetch
// that is the plain one.
vi.mock("../../lib/shell", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../lib/shell")>()),
  isDesktopShell: () => true,
  loadShellFetch: async () => (input: RequestInfo | URL, init?: RequestInit) => fetch(input, init),
}));
vi.mock("../../lib/build-env", async (importOriginal) => {
  const { buildEnv } = await importOriginal<typeof import("../../lib/build-env")>();
  const target = await import("../../lib/xiaohongshu-api/test-support/service-target");
  return { buildEnv: { ...buildEnv, get localServiceUrl() { return target.buildEnv.localServiceUrl; } } };
});

const realSetTimeout = globalThis.setTimeout;
const realPause = (ms: number) => new Promise((resolve) => realSetTimeout(resolve, ms));

const initial = useKeywordSuggestStore.getState();
const service = useFakeService({ eachCase: "reset" });
const cloud = useSignedInCloud({ resetPage: () => useKeywordSuggestStore.setState(initial, true) });
const memory = useMemoryStandIn();
const store = () => useKeywordSuggestStore.getState();

const ANALYZE = "/agent/keywordAnalysis/analyze";
const analyzeCalls = () => cloud().requests.filter((request) => request.path === ANALYZE);
const collectRequests = async () => (await service.control.requests({ method: "POST", path: "/v1/suggestions/collect-full" })).map((request) => request.body as Record<string, unknown>);

// Lets real I/O happen and fake time move in small steps until `check` holds.
async function until(what: string, check: () => boolean, stepMs = 50, limit = 400) {
  for (let i = 0; i < limit; i++) {
    if (check()) return;
    await realPause(5);
    await vi.advanceTimersByTimeAsync(stepMs);
  }
  throw new Error(`${what} did not happen`);
}

// Lets real I/O settle without moving fake time.
async function settle(what: string, check: () => boolean) {
  for (let i = 0; i < 400; i++) {
    if (check()) return;
    await realPause(5);
    await vi.advanceTimersByTimeAsync(0);
  }
  throw new Error(`${what} did not happen`);
}

const suggestion = (root: string, text: string, position = 0) => ({ suggestion: text, parent_keyword: root, root_keyword: root, position, level: 1, collect_mode: "full", collected_at: "2026-03-01T08:00:00.000Z" });

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"], now: Date.parse("2026-03-10T12:00:00Z") });
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  memory().seed({ global: { profile: { subject: "露营装备店", audience: "城市白领", "value-prop": "", monetization: "卖装备" }, preferences: {} } });
  await service.control.reset({ switches: { stepMs: 1 } });
});
afterEach(() => {
  cancelKeywordSuggestTimers();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("seeds from onboarding", () => {
  it("collects a, b and c in order, each 2 s after the last ended, then analyses the three as c + b + a", async () => {
    const starts: { root: string | null; at: number }[] = [];
    const ends: number[] = [];
    const unsubscribe = useKeywordSuggestStore.subscribe((state, before) => {
      if (state.phase === "collecting" && before.phase !== "collecting") starts.push({ root: state.activeRoot, at: Date.now() });
      if (before.phase === "collecting" && state.phase !== "collecting") ends.push(Date.now());
    });

    void store().startBatchCollect(["a", " b ", "", "a", "c"]);
    expect(store().pendingSeeds).toEqual(["b", "c"]);
    await until("the merged report", () => store().phase === "done" && store().message.startsWith("合并分析完成"));
    unsubscribe();

    expect(starts.map((start) => start.root)).toEqual(["a", "b", "c"]);
    for (const [i, start] of starts.slice(1).entries()) expect(start.at - ends[i]!).toBeGreaterThanOrEqual(2000);
    expect((await collectRequests()).map((body) => body.keyword)).toEqual(["a", "b", "c"]);
    expect(await collectRequests()).toContainEqual({ keyword: "a", alphabet_mode: "off", max_level: 3, max_per_level: 5 });

    const calls = analyzeCalls();
    expect(calls).toHaveLength(1);
    const body = calls[0]!.body as { keyword: string; suggestions: { text: string }[]; merchantContext: string; topNotes: unknown[] };
    expect(body.keyword).toBe("c + b + a");
    expect(body.merchantContext).toBe("露营装备店\n\n目标方向：城市白领\n\n变现锚点：卖装备");
    const texts = body.suggestions.map((row) => row.text);
    expect(new Set(texts).size).toBe(texts.length);
    expect(store()).toMatchObject({ activeRoot: "c + b + a", message: `合并分析完成: 3 个关键词, ${texts.length} 个需求词`, pendingSeeds: [] });
    expect(store().results).toHaveLength(texts.length);
    expect(localStorage.getItem("tolvane_has_data")).toBe("true");
    expect(store().reportList.map((row) => row.parent_keyword)).toEqual(["c + b + a"]);
  });

  it("says how many seeds are still queued between two collections", async () => {
    void store().startBatchCollect(["a", "b", "c"]);
    await settle("the first collection", () => store().phase === "done");
    expect(store().message).toBe("「a」采集完成（队列中还有 2 个种子词）");
    expect(store().pendingSeeds).toEqual(["c"]);
  });
});

describe("a collection", () => {
  it("ignores a second start while one runs and sends nothing for it", async () => {
    service.control.addFault({ route: "POST /v1/suggestions/collect-full", headerDelayMs: 200 });
    void store().startCollect("露营");
    void store().startCollect("徒步");
    void store().startBatchCollect(["徒步"]);
    expect(warn).toHaveBeenCalledWith("[keywordSuggest] 采集正在进行中 (phase=collecting)，忽略新请求: 徒步");
    await until("the collection and its report", () => store().phase === "done" && !store()._actionRunning);
    expect((await collectRequests()).map((body) => body.keyword)).toEqual(["露营"]);
  });

  it("that yields no rows ends with its message and asks the cloud nothing", async () => {
    service.control.addFault({ route: "POST /v1/suggestions/collect-full", envelope: { code: 0, data: { total: 0, high_freq: [] }, message: "" } });
    await store().startCollect("冷门词");
    expect(store()).toMatchObject({ phase: "done", message: "所选关键词下没有关键词需求数据", _actionRunning: false, reportLoading: false });
    expect(analyzeCalls()).toHaveLength(0);
  });

  it("refused by the service is a failure: its message, the queue dropped, no flag, no old rows analysed", async () => {
    await service.control.reset({ switches: { stepMs: 1 }, suggestions: [suggestion("露营", "露营装备"), suggestion("露营", "露营攻略", 1)] });
    service.control.addFault({ route: "POST /v1/suggestions/collect-full", envelope: { code: 1, message: "浏览器扩展未连接" } });
    await store().startBatchCollect(["徒步", "野餐"]);
    expect(store()).toMatchObject({ phase: "done", message: "浏览器扩展未连接", pendingSeeds: [], results: [], _actionRunning: false });
    expect(localStorage.getItem("tolvane_has_data")).toBeNull();
    expect((await service.control.requests({ method: "GET", path: "/v1/suggestions" })).filter((request) => "root" in request.query)).toEqual([]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(analyzeCalls()).toHaveLength(0);
    expect(await collectRequests()).toHaveLength(1);
  });

  it("whose service does not answer ends with the transport error", async () => {
    await service.control.listener({ up: false });
    await store().startCollect("露营");
    expect(store().phase).toBe("done");
    expect(store().message).toMatch(/^MCP 服务不可达: /);
  });
});

describe("stopping a collection", () => {
  it.each<[string, object | null, { success: boolean; message: string }]>([
    ["accepted", null, { success: true, message: "已发送停止信号" }],
    ["refused by the service", { envelope: { code: 1, message: "没有正在进行的采集" } }, { success: false, message: "停止失败: 没有正在进行的采集" }],
    ["refused without a message", { envelope: { code: 1 } }, { success: false, message: "停止失败: 未知错误" }],
  ])("%s", async (_case, fault, outcome) => {
    if (fault) service.control.addFault({ route: "POST /v1/suggestions/stop", ...fault });
    expect(await store().stopCollect()).toEqual(outcome);
  });
});

describe("the analysis", () => {
  const report = keywordAnalysisOf({ keyword: "露营", suggestions: [{ text: "露营装备" }, { text: "露营攻略" }] });

  async function collected() {
    await service.control.reset({ switches: { stepMs: 1 }, suggestions: [suggestion("露营", "露营装备"), suggestion("露营", "露营攻略", 1)] });
    await store().loadKeywords();
    expect(store()).toMatchObject({ activeRoot: "露营", phase: "done" });
    await settle("the rows", () => store().results.length === 2);
  }

  it("of a report inside a fenced strategy is repaired and revealed a section every 600 ms, done 300 ms after the last", async () => {
    await collected();
    cloud().script({ path: ANALYZE, body: { code: 200, success: true, data: { strategy: "```json\n" + JSON.stringify(report) + "\n```", _parseError: true } } });
    void store().generateReport();
    expect(store()).toMatchObject({ phase: "analyzing", reportLoading: true, report: null });
    await settle("the report", () => store().phase === "report-streaming");
    await settle("the saved report in the list", () => store().reportList.length === 1);
    expect(store().report).toEqual(report);
    expect(store().reportRevealCount).toBe(0);

    const seen: number[] = [];
    for (let step = 1; step <= 8; step++) {
      await vi.advanceTimersByTimeAsync(599);
      expect(store().reportRevealCount).toBe(step - 1);
      await vi.advanceTimersByTimeAsync(1);
      seen.push(store().reportRevealCount);
    }
    expect(seen).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
    await vi.advanceTimersByTimeAsync(299);
    expect(store().phase).toBe("report-streaming");
    await vi.advanceTimersByTimeAsync(1);
    expect(store()).toMatchObject({ phase: "done", message: "报告生成完成", _actionRunning: false });
    const [saved] = await service.control.requests({ method: "POST", path: "/v1/keyword/analysis/save" });
    expect(saved!.body).toEqual({ keyword: "露营", analysis: report });
  });

  it.each([
    ["a refusal", { path: ANALYZE, code: 500, message: "分析服务繁忙" }, "报告生成失败: 分析服务繁忙"],
    ["no data", { path: ANALYZE, body: { code: 200, success: true } }, "报告生成失败：未返回有效数据"],
    ["success false", { path: ANALYZE, body: { code: 200, success: false, data: report } }, "报告生成失败：未返回有效数据"],
  ])("ends on %s with its message", async (_case, script, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await collected();
    cloud().script(script);
    await store().generateReport();
    expect(store()).toMatchObject({ phase: "done", message, reportLoading: false, _actionRunning: false, report: null });
  });

  it("merged over roots without rows ends with the no-data message", async () => {
    await store().generateMergedReport(["无", "空"]);
    expect(store()).toMatchObject({ phase: "done", message: "所选关键词下没有关键词需求数据" });
    expect(analyzeCalls()).toHaveLength(0);
  });

  it("of stored notes sends the 20 most liked of the keyword, without images", async () => {
    // The newest twenty are the least liked ones first.
    const notes = Array.from({ length: 25 }, (_, i) => ({
      note_id: `n${i}`, title: `笔记${i}`, description: `正文${i}`, like_count: (24 - i) * 10, search_keyword: "露营",
      crawled_at: new Date(Date.UTC(2026, 0, 1 + i)).toISOString(),
    }));
    await service.control.reset({ switches: { stepMs: 1 }, suggestions: [suggestion("露营", "露营装备")], notes });
    await store().loadKeywords();
    await settle("the rows", () => store().results.length === 1);
    await store().generateReport();
    const [trending] = await service.control.requests({ method: "GET", path: "/v1/cached/trending" });
    expect(trending!.query).toMatchObject({ page: "1", page_size: "20", keyword: "露营", exact: "true", include_images: "false" });
    const { topNotes } = analyzeCalls()[0]!.body as { topNotes: { title: string; likeCount: number; description: string; keyword: string }[] };
    expect(topNotes).toHaveLength(20);
    expect(topNotes[0]).toEqual({ title: "笔记5", description: "正文5", likeCount: 190, keyword: "露营" });
    expect(topNotes.map((note) => note.likeCount)).toEqual(Array.from({ length: 20 }, (_, i) => 190 - i * 10));
  });

  it("goes on without the profile when the memory service fails", async () => {
    await collected();
    await memory().down("refuse");
    await store().generateReport();
    await memory().up();
    expect((analyzeCalls()[0]!.body as Record<string, unknown>).merchantContext).toBeUndefined();
  });
});

describe("checkAndRecover", () => {
  it("ends an analysis left from before", async () => {
    useKeywordSuggestStore.setState({ phase: "report-streaming", reportLoading: true });
    await store().checkAndRecover();
    expect(store()).toMatchObject({ phase: "done", reportLoading: false });
  });

  it("follows the service's collection until it finished, then shows the newest root", async () => {
    await service.control.reset({ switches: { stepMs: 1, collecting: true }, suggestions: [suggestion("露营", "露营装备")] });
    await store().checkAndRecover();
    expect(store()).toMatchObject({ phase: "collecting", message: "检测到后台正在采集，已自动恢复..." });
    await vi.advanceTimersByTimeAsync(3000);
    await realPause(50);
    expect(store().phase).toBe("collecting");

    service.control.switches({ collecting: false });
    await vi.advanceTimersByTimeAsync(3000);
    await settle("the end of the collection", () => store().phase === "done" && store().activeRoot === "露营");
    await settle("its rows", () => store().results.length === 1);
    expect(store().collectedKeywords.map((row) => row.root_keyword)).toEqual(["露营"]);
    expect(localStorage.getItem("tolvane_has_data")).toBe("true");
  });

  it("is ended by opening a stored report", async () => {
    await service.control.reset({ switches: { stepMs: 1, collecting: true }, keyword_analyses: [{ parent_keyword: "徒步", analysis: { strategy: "s" } }] });
    await store().checkAndRecover();
    await store().viewReport("徒步");
    expect(store()).toMatchObject({ phase: "done", activeRoot: "徒步", report: { strategy: "s" } });
  });
});
