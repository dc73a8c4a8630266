import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { memoryApi, memoryFetch, type BenchmarkBlogger, type BloggerAiProfile, type BloggerStats } from "./memory-api";

interface Seen {
  url: string;
  method: string;
  body: unknown;
  headers: Record<string, string>;
}

const json = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

let seen: Seen[];
let route: (url: string, method: string, body: unknown) => Response | Promise<Response>;

beforeEach(() => {
  seen = [];
  route = () => json({});
  vi.stubGlobal(
    "fetch",
    vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
      const url = String(input);
      const method = init.method ?? "GET";
      const body = typeof init.body === "string" ? JSON.parse(init.body) : undefined;
      seen.push({ url, method, body, headers: { ...(init.headers as Record<string, string>) } });
      return route(url, method, body);
    }),
  );
});

afterEach(() => {
  vi.unstubAllGlobals();
});

const memory = "http://127.0.0.1:18064";
const summary = { persona: "p", contentPattern: "c", topicDirection: "t", dataBaseline: "d", analyzedAt: "2025-01-01" };

describe("memory requests", () => {
  it("hands the caller's abort signal of getGlobalMemory to the request", async () => {
    const controller = new AbortController();
    await memoryApi.getGlobalMemory({ signal: controller.signal });
    const init = vi.mocked(fetch).mock.calls[0]?.[1];
    expect(init?.signal).toBe(controller.signal);
    expect(init?.headers).toEqual({ "Content-Type": "application/json" });
  });


  it.each<[string, () => Promise<unknown>, string, string, unknown]>([
    ["getGlobalMemory", () => memoryApi.getGlobalMemory(), "GET", "/api/global", undefined],
    ["updateGlobalProfile", () => memoryApi.updateGlobalProfile("subject", "女装"), "POST", "/api/global/profile", { field: "subject", content: "女装" }],
    ["updateGlobalPreferences", () => memoryApi.updateGlobalPreferences("keywords", "通勤"), "POST", "/api/global/preferences", { field: "keywords", content: "通勤" }],
    [
      "getRoleMemories from a date",
      () => memoryApi.getRoleMemories("小红书运营", { from: "2025-01-01" }),
      "GET",
      "/api/role/%E5%B0%8F%E7%BA%A2%E4%B9%A6%E8%BF%90%E8%90%A5/memories?days=30&from=2025-01-01",
      undefined,
    ],
    ["getRoleMemories with every option", () => memoryApi.getRoleMemories("ops", { days: 7, from: "2025-01-01", to: "2025-01-07" }), "GET", "/api/role/ops/memories?days=7&from=2025-01-01&to=2025-01-07", undefined],
    ["deleteRoleDailyMemory", () => memoryApi.deleteRoleDailyMemory("a/b", "2025-01-01"), "DELETE", "/api/role/a%2Fb/daily/2025-01-01", undefined],
    ["deleteRoleDailyMemory of a malformed date", () => memoryApi.deleteRoleDailyMemory("ops", "../../global"), "DELETE", "/api/role/ops/daily/..%2F..%2Fglobal", undefined],
    ["writeRoleMemory", () => memoryApi.writeRoleMemory("ops", { content: "记住", tags: ["t"] }), "POST", "/api/role/ops/memory", { content: "记住", tags: ["t"] }],
    ["removeBenchmarkBlogger", () => memoryApi.removeBenchmarkBlogger("id/../x"), "DELETE", "/api/benchmarks/bloggers/id%2F..%2Fx", undefined],
    ["updateBenchmarkBloggerProfile", () => memoryApi.updateBenchmarkBloggerProfile("u 1", summary), "PATCH", "/api/benchmarks/bloggers/u%201/profile-summary", summary],
    ["addBenchmarkNote", () => memoryApi.addBenchmarkNote({ noteId: "n1" }), "POST", "/api/benchmarks/notes", { noteId: "n1" }],
    ["addMyAccount", () => memoryApi.addMyAccount({ userId: "u1", nickname: "店", avatar: "", redId: "r" }), "POST", "/api/my-accounts", { userId: "u1", nickname: "店", avatar: "", redId: "r" }],
    ["removeMyAccount", () => memoryApi.removeMyAccount("u?1"), "DELETE", "/api/my-accounts/u%3F1", undefined],
    ["getActiveMyAccount", () => memoryApi.getActiveMyAccount(), "GET", "/api/my-accounts/active", undefined],
  ])("%s", async (_case, call, method, path, body) => {
    await call();
    expect(seen.map(({ url, method: m, body: b }) => [url, m, b])).toEqual([[`${memory}${path}`, method, body]]);
    expect(seen[0]?.headers).toEqual({ "Content-Type": "application/json" });
  });

  it.each<[string, () => Promise<unknown>, unknown, unknown]>([
    ["getGlobalMemory: the body", () => memoryApi.getGlobalMemory(), { profile: { subject: "x" }, preferences: {} }, { profile: { subject: "x" }, preferences: {} }],
    ["getRoleMemories: memories", () => memoryApi.getRoleMemories("ops"), { memories: ["## 📅 2025-01-01\n\nx"] }, ["## 📅 2025-01-01\n\nx"]],
    ["listBenchmarkBloggers: bloggers", () => memoryApi.listBenchmarkBloggers(), { bloggers: [{ userId: "a" }] }, [{ userId: "a" }]],
    ["updateBenchmarkBloggerProfile: ok", () => memoryApi.updateBenchmarkBloggerProfile("a", summary), { ok: true }, true],
    ["listBenchmarkNotes: notes", () => memoryApi.listBenchmarkNotes(), { notes: [{ id: 1 }] }, [{ id: 1 }]],
    ["listMyAccounts: accounts", () => memoryApi.listMyAccounts(), { accounts: [] }, []],
    ["getActiveMyAccount: none", () => memoryApi.getActiveMyAccount(), { active: null }, null],
    ["setActiveMyAccount: active", () => memoryApi.setActiveMyAccount("u1"), { ok: true, active: { userId: "u1" } }, { userId: "u1" }],
  ])("answers %s", async (_case, call, answer, expected) => {
    route = () => json(answer);
    expect(await call()).toEqual(expected);
  });

  it("lets the caller's headers replace the default ones as a whole", async () => {
    await memoryFetch("/api/global", { headers: { Accept: "text/plain" } });
    expect(seen[0]?.headers).toEqual({ Accept: "text/plain" });
  });
});

describe("memory failures", () => {
  it.each<[string, () => Promise<unknown>, Response, string]>([
    ["a 404 of the global memory", () => memoryApi.getGlobalMemory(), new Response("not found", { status: 404 }), "memory-mcp /api/global 404: not found"],
    [
      "a 500 of role memories, query included",
      () => memoryApi.getRoleMemories("ops"),
      new Response('{"error":"db locked"}', { status: 500 }),
      'memory-mcp /api/role/ops/memories?days=30 500: {"error":"db locked"}',
    ],
    ["setActiveMyAccount without ok or message", () => memoryApi.setActiveMyAccount("u1"), json({ active: null }), "切换激活账号失败"],
    ["setActiveMyAccount refused with a message", () => memoryApi.setActiveMyAccount("u1"), json({ ok: false, message: "账号不存在" }), "账号不存在"],
    ["setActiveMyAccount with ok as text", () => memoryApi.setActiveMyAccount("u1"), json({ ok: "true", active: null }), "切换激活账号失败"],
  ])("%s", async (_case, call, response, message) => {
    route = () => response;
    await expect(call()).rejects.toThrow(new Error(message));
  });

  it("passes on the fetch error itself when the service does not answer", async () => {
    const refused = new TypeError("Failed to fetch");
    route = () => Promise.reject(refused);
    await expect(memoryApi.getGlobalMemory()).rejects.toBe(refused);
  });
});

describe("buildBenchmarkProfileSummary", () => {
  const profile: BloggerAiProfile = {
    positioning: "职场穿搭博主",
    accountStatus: { stage: "成长期" },
    topicStrategy: { mainThemes: ["通勤", "显瘦", "配色", "第四个"], topicPatterns: "痛点+方案" },
    contentDirections: ["教程", "测评"],
    titleFormulas: [
      { pattern: "数字+结果", effectiveness: "medium" },
      { pattern: "反问", effectiveness: "high" },
      { pattern: "对比", effectiveness: "low" },
      { pattern: "身份+痛点", effectiveness: "high" },
      { pattern: "悬念", effectiveness: "high" },
    ],
  };

  it("builds every field from a full profile", () => {
    expect(memoryApi.buildBenchmarkProfileSummary(profile, { analyzedAt: "2025-03-01", fans: 12_345, avgLikes: 1_500 })).toEqual({
      persona: "职场穿搭博主 · 成长期",
      topicDirection: "通勤 / 显瘦 / 配色 | 教程 / 测评",
      contentPattern: "痛点+方案 | 常用标题：反问 ; 身份+痛点",
      dataBaseline: "1.2w 粉 · 单篇均赞 1.5k",
      analyzedAt: "2025-03-01",
    });
  });

  it.each<[string, BloggerAiProfile, BloggerStats, Partial<Record<string, string>>]>([
    ["no fans and no likes", {}, { fans: 0 }, { dataBaseline: "", persona: "", topicDirection: "", contentPattern: "", analyzedAt: "" }],
    ["small numbers as they are", {}, { fans: 9_999, avgLikes: 999 }, { dataBaseline: "9999 粉 · 单篇均赞 999" }],
    ["likes only", {}, { avgLikes: 1_000 }, { dataBaseline: "单篇均赞 1.0k" }],
    [
      "no high formulas: the first two patterns",
      { titleFormulas: [{ pattern: "A" }, { pattern: "B" }, { pattern: "C" }] },
      {},
      { contentPattern: "常用标题：A ; B" },
    ],
    ["positioning without a stage", { positioning: "美妆" }, {}, { persona: "美妆" }],
    ["themes that are not a list", { topicStrategy: { mainThemes: "通勤" }, contentDirections: ["教程"] }, {}, { topicDirection: "教程" }],
    ["topic patterns without formulas", { topicStrategy: { topicPatterns: "清单体" } }, {}, { contentPattern: "清单体" }],
  ])("%s", (_case, partial, stats, expected) => {
    expect(memoryApi.buildBenchmarkProfileSummary(partial, stats)).toMatchObject(expected);
  });
});

// The blogger summary is derived from two reads of the local data service (outside the shell at
// "/local-api"): the stored AI profile and the cached platform profile.
describe("benchmark bloggers and their derived summaries", () => {
  const aiProfile = JSON.stringify({ positioning: "家居博主", topicStrategy: { mainThemes: ["收纳"] } });
  const dataService = (userId: string, options: { ai?: Response; cached?: Response } = {}) => {
    return (url: string) => {
      if (url === `/local-api/v1/blogger-profile/${userId}`) {
        return options.ai ?? json({ code: 0, data: { profile: aiProfile, analyzed_at: "2025-02-02" } });
      }
      if (url.startsWith("/local-api/v1/blogger-profile/")) return json({ code: 404, message: "无画像" });
      if (url.startsWith("/local-api/v1/user/profile?")) {
        return options.cached ?? json({ success: true, data: { interactions: { fans: "23456" }, feeds: [{ likes: 100 }, { likes: "201" }, {}] } });
      }
      return null;
    };
  };

  function serve(userId: string, options?: { ai?: Response; cached?: Response; patch?: Response; bloggers?: BenchmarkBlogger[] }) {
    const local = dataService(userId, options);
    route = (url, method) => {
      const answer = local(url);
      if (answer) return answer;
      if (url.endsWith("/api/benchmarks/bloggers") && method === "GET") return json({ bloggers: options?.bloggers ?? [] });
      if (url.endsWith("/api/benchmarks/bloggers")) return json({ ok: true, blogger: { saved: true } });
      if (url.endsWith("/profile-summary")) return options?.patch ?? json({ ok: true });
      return new Response("unexpected", { status: 599 });
    };
  }

  const sentBlogger = () => seen.find((request) => request.url === `${memory}/api/benchmarks/bloggers` && request.method === "POST")?.body;

  it("adds a blogger with the summary derived from both reads", async () => {
    serve("u1");
    expect(await memoryApi.addBenchmarkBlogger({ userId: "u1", nickname: "家" })).toEqual({ saved: true });
    expect(seen.find((request) => request.url.startsWith("/local-api/v1/user/profile?"))?.url).toBe(
      "/local-api/v1/user/profile?userId=u1&cache_only=true&source=dom",
    );
    expect(sentBlogger()).toEqual({
      userId: "u1",
      nickname: "家",
      profileSummary: { persona: "家居博主", topicDirection: "收纳", contentPattern: "", dataBaseline: "2.3w 粉 · 单篇均赞 100", analyzedAt: "2025-02-02" },
    });
  });

  it.each<[string, { ai?: Response; cached?: Response }, Record<string, unknown>]>([
    ["no AI profile: sent unchanged", { ai: json({ code: 404, message: "无画像" }) }, { userId: "u1" }],
    ["an AI profile that is not JSON: sent unchanged", { ai: json({ code: 0, data: { profile: "{broken" } }) }, { userId: "u1" }],
    ["the data service refusing the AI profile: sent unchanged", { ai: new Response("{}", { status: 404 }) }, { userId: "u1" }],
    [
      "no cached profile: the summary without numbers",
      { cached: json({ success: false, message: "无缓存" }) },
      { userId: "u1", profileSummary: { persona: "家居博主", topicDirection: "收纳", contentPattern: "", dataBaseline: "", analyzedAt: "2025-02-02" } },
    ],
  ])("%s", async (_case, options, sent) => {
    serve("u1", options);
    await memoryApi.addBenchmarkBlogger({ userId: "u1" });
    expect(sentBlogger()).toEqual(sent);
  });

  it("keeps a summary the blogger already has, without asking the data service", async () => {
    serve("u1");
    await memoryApi.addBenchmarkBlogger({ userId: "u1", profileSummary: summary });
    expect(seen.map((request) => request.url)).toEqual([`${memory}/api/benchmarks/bloggers`]);
  });

  it("syncs summaries one blogger at a time and counts what it did", async () => {
    const bloggers = [{ userId: "has", profileSummary: summary }, { userId: "u1" }, { userId: "none" }];
    serve("u1", { bloggers });
    expect(await memoryApi.syncBenchmarkProfileSummaries()).toEqual({ total: 3, updated: 1, skipped: 2 });
    expect(seen.filter((request) => request.method === "PATCH").map((request) => request.url)).toEqual([
      `${memory}/api/benchmarks/bloggers/u1/profile-summary`,
    ]);
  });

  it.each([
    ["a refused update", new Response("gone", { status: 404 })],
    ["an update answered without ok", json({})],
  ])("counts %s as skipped", async (_case, patch) => {
    serve("u1", { bloggers: [{ userId: "u1" }], patch });
    expect(await memoryApi.syncBenchmarkProfileSummaries()).toEqual({ total: 1, updated: 0, skipped: 1 });
  });

  it("syncs nothing when the list cannot be read", async () => {
    route = () => new Response("down", { status: 503 });
    expect(await memoryApi.syncBenchmarkProfileSummaries()).toEqual({ total: 0, updated: 0, skipped: 0 });
  });
});
