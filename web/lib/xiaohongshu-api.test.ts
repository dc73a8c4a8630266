import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// A fresh module per case: the reachability is module-wide state.
async function freshApi() {
  vi.resetModules();
  return import("./xiaohongshu-api");
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

let urls: string[];
let answer: (signal: AbortSignal) => Promise<Response>;

beforeEach(() => {
  vi.useFakeTimers();
  urls = [];
  answer = async () => json({ success: true, data: {} });
  vi.stubGlobal(
    "fetch",
    vi.fn((input: RequestInfo | URL, init: RequestInit = {}) => {
      urls.push(String(input));
      return answer(init.signal!);
    }),
  );
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const hangUntilAborted = (signal: AbortSignal) =>
  new Promise<Response>((_, reject) => signal.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))));

describe("fetchUserProfile", () => {
  it.each([
    ["the defaults", "u1", {}, "userId=u1&source=dom"],
    ["cache only", "u1", { cacheOnly: true }, "userId=u1&cache_only=true&source=dom"],
    ["every option, in order", "u1", { redId: "r9", refresh: true, cacheOnly: true, source: "api", enrich: true, enrichLimit: 5, fullCount: true, targetCount: 80 }, "userId=u1&redId=r9&refresh=true&cache_only=true&source=api&enrich=true&enrichLimit=5&fullCount=true&targetCount=80"],
    ["no user id, a red id", undefined, { redId: "r9" }, "redId=r9&source=dom"],
  ])("asks with %s", async (_case, userId, options, query) => {
    const { fetchUserProfile } = await freshApi();
    await fetchUserProfile(userId, options);
    expect(urls).toEqual([`/local-api/v1/user/profile?${query}`]);
  });

  it.each([
    ["a plain read: three attempts of 30 s", {}, 3, 30_000],
    ["a full count: one attempt of 300 s", { fullCount: true }, 1, 300_000],
    ["an enriching read: one attempt of 600 s", { enrich: true }, 1, 600_000],
    ["both: one attempt of 600 s", { enrich: true, fullCount: true }, 1, 600_000],
  ])("times out %s", async (_case, options, attempts, timeout) => {
    const { fetchUserProfile } = await freshApi();
    answer = hangUntilAborted;
    const result = fetchUserProfile("u1", options).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(attempts * timeout + 1500);
    expect(await result).toMatchObject({ name: "McpError", code: "MCP_TIMEOUT", message: `请求超时（${timeout}ms）` });
    expect(urls).toHaveLength(attempts);
  });

  it.each([
    ["a success envelope", { success: true, data: { nickname: "n" }, enrichedCount: 3 }, { success: true, data: { nickname: "n" }, enrichedCount: 3, message: "获取成功" }],
    ["a failure envelope", { success: false, message: "未找到用户" }, { success: false, message: "未找到用户" }],
    ["success without data", { success: true }, { success: false, message: "获取失败" }],
  ])("reads %s", async (_case, envelope, expected) => {
    const { fetchUserProfile } = await freshApi();
    answer = async () => json(envelope);
    expect(await fetchUserProfile("u1")).toEqual(expected);
  });
});

describe("fetchBloggerProfile", () => {
  it.each([
    ["code 0", { code: 0, data: { profile: "{}", analyzed_at: "t" } }, { success: true, data: { profile: "{}", analyzed_at: "t" } }],
    ["another code", { code: 1, message: "无" }, { success: false }],
  ])("reads %s from the encoded path", async (_case, envelope, expected) => {
    const { fetchBloggerProfile } = await freshApi();
    answer = async () => json(envelope);
    expect(await fetchBloggerProfile("a/b c")).toEqual(expected);
    expect(urls).toEqual(["/local-api/v1/blogger-profile/a%2Fb%20c"]);
  });
});

describe("mcpRequest failures and reachability", () => {
  it.each([
    ["a 404: one attempt, reachable", () => json({ message: "没有这个接口" }, 404), 1, { code: "MCP_HTTP_ERROR", status: 404, message: "没有这个接口", retryable: false }, "ok"],
    ["a 503: three attempts, unreachable", () => json({ error: "busy" }, 503), 3, { code: "MCP_HTTP_ERROR", status: 503, message: "busy", retryable: true }, "unreachable"],
    ["a 500 without a message", () => new Response("<html>", { status: 500 }), 3, { code: "MCP_HTTP_ERROR", message: "请求失败: HTTP 500" }, "unreachable"],
    ["a 2xx that is not JSON: no retry, reachable", () => new Response("<html>", { status: 200 }), 1, { code: "MCP_PARSE_ERROR" }, "ok"],
  ])("%s", async (_case, response, attempts, error, reachability) => {
    const api = await freshApi();
    answer = async () => response();
    const result = api.mcpRequest({ url: "/v1/stats" }).catch((reason: unknown) => reason);
    await vi.advanceTimersByTimeAsync(1500);
    expect(await result).toMatchObject(error);
    expect(urls).toHaveLength(attempts);
    expect(api.getMcpReachability()).toBe(reachability);
  });

  it("backs off 500 ms, then 1000 ms, and reports a dead service once to listeners", async () => {
    const api = await freshApi();
    const heard: string[] = [];
    api.subscribeMcpReachability((value) => heard.push(value));
    answer = async () => {
      throw new TypeError("Failed to fetch");
    };
    const calls = [api.mcpRequest({ url: "/v1/a" }), api.mcpRequest({ url: "/v1/b" })].map((call) => call.catch((reason: unknown) => reason));
    await vi.advanceTimersByTimeAsync(499);
    expect(urls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(urls).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(1000);
    expect(urls).toHaveLength(6);
    for (const result of await Promise.all(calls)) {
      expect(result).toMatchObject({ code: "MCP_UNREACHABLE", message: "MCP 服务不可达: Failed to fetch", retryable: true });
    }
    expect(heard).toEqual(["unreachable"]);
  });
});
