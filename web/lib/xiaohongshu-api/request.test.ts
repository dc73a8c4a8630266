// Attempts, back-off and time-outs, on fake timers with a scripted fetch.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// A fresh module per case: the reachability is module-wide state.
async function freshApi() {
  vi.resetModules();
  return import("./index");
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

interface Sent {
  url: string;
  method: string;
  body: string | undefined;
}

let sent: Sent[];
let answer: (signal: AbortSignal) => Promise<Response>;

beforeEach(() => {
  vi.useFakeTimers();
  sent = [];
  answer = async () => json({ success: true, data: {} });
  vi.stubGlobal(
    "fetch",
    vi.fn((input: RequestInfo | URL, init: RequestInit = {}) => {
      sent.push({ url: String(input), method: init.method ?? "GET", body: init.body as string | undefined });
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

const refuse = async (): Promise<Response> => {
  throw new TypeError("Failed to fetch");
};

describe("mcpRequest failures and reachability", () => {
  it.each([
    ["a 404: one attempt, reachable", () => json({ message: "没有这个接口" }, 404), 1, { code: "MCP_HTTP_ERROR", status: 404, message: "没有这个接口", retryable: false }, "ok"],
    ["a 503: three attempts, unreachable", () => json({ error: "busy" }, 503), 3, { code: "MCP_HTTP_ERROR", status: 503, message: "busy", retryable: true }, "unreachable"],
    ["a 500 without a message", () => new Response("<html>", { status: 500 }), 3, { code: "MCP_HTTP_ERROR", message: "请求失败: HTTP 500" }, "unreachable"],
    ["a 2xx that is not JSON: no retry, reachable", () => new Response("<html>", { status: 200 }), 1, { code: "MCP_PARSE_ERROR", retryable: false }, "ok"],
  ])("%s", async (_case, response, attempts, error, reachability) => {
    const api = await freshApi();
    answer = async () => response();
    const result = api.mcpRequest({ url: "/v1/stats" }).catch((reason: unknown) => reason);
    await vi.advanceTimersByTimeAsync(1500);
    expect(await result).toMatchObject(error);
    expect(sent).toHaveLength(attempts);
    expect(api.getMcpReachability()).toBe(reachability);
  });

  it("backs off 500 ms, then 1000 ms, and reports a dead service once to listeners", async () => {
    const api = await freshApi();
    const heard: string[] = [];
    api.subscribeMcpReachability((value) => heard.push(value));
    answer = refuse;
    const calls = [api.mcpRequest({ url: "/v1/a" }), api.mcpRequest({ url: "/v1/b" }), api.mcpRequest({ url: "/v1/c" })].map((call) =>
      call.catch((reason: unknown) => reason),
    );
    await vi.advanceTimersByTimeAsync(499);
    expect(sent).toHaveLength(3);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toHaveLength(6);
    await vi.advanceTimersByTimeAsync(999);
    expect(sent).toHaveLength(6);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toHaveLength(9);
    for (const result of await Promise.all(calls)) {
      expect(result).toMatchObject({ name: "McpError", code: "MCP_UNREACHABLE", message: "MCP 服务不可达: Failed to fetch", retryable: true });
    }
    expect(heard).toEqual(["unreachable"]);
  });

  it("times out each attempt of a hung read and says how long it waited", async () => {
    const api = await freshApi();
    answer = hangUntilAborted;
    const result = api.mcpRequest({ url: "/v1/stats", timeout: 1000 }).catch((reason: unknown) => reason);
    await vi.advanceTimersByTimeAsync(3 * 1000 + 1500);
    expect(await result).toMatchObject({ code: "MCP_TIMEOUT", message: "请求超时（1000ms）", retryable: true });
    expect(sent).toHaveLength(3);
    expect(api.getMcpReachability()).toBe("unreachable");
  });

  it("keeps the body out of the time-out once the status line is in", async () => {
    const api = await freshApi();
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        setTimeout(() => {
          controller.enqueue(new TextEncoder().encode('{"code":0}'));
          controller.close();
        }, 5000);
      },
    });
    answer = async () => new Response(body, { status: 200 });
    const result = api.mcpRequest({ url: "/v1/stats", timeout: 1000 });
    await vi.advanceTimersByTimeAsync(5000);
    expect(await result).toEqual({ code: 0 });
  });

  it("sends the method upper-cased, the JSON content type always, and a body only with data", async () => {
    const api = await freshApi();
    const init = vi.mocked(fetch).mock;
    await api.mcpRequest({ url: "/v1/a", method: "post", data: { a: 1 } });
    await api.mcpRequest({ url: "/v1/b" });
    expect(sent).toEqual([
      { url: "/local-api/v1/a", method: "POST", body: '{"a":1}' },
      { url: "/local-api/v1/b", method: "GET", body: undefined },
    ]);
    for (const [, options] of init.calls) expect(options?.headers).toEqual({ "Content-Type": "application/json" });
  });
});

describe("writes are asked again only when the service was not reached", () => {
  it.each([
    ["POST", "refused", refuse, 3, "MCP_UNREACHABLE", "unreachable"],
    ["PUT", "refused", refuse, 3, "MCP_UNREACHABLE", "unreachable"],
    ["POST", "answered late", hangUntilAborted, 1, "MCP_TIMEOUT", "unreachable"],
    ["PATCH", "answered late", hangUntilAborted, 1, "MCP_TIMEOUT", "unreachable"],
    ["POST", "answered 503", async () => json({ message: "busy" }, 503), 1, "MCP_HTTP_ERROR", "unreachable"],
    ["DELETE", "answered 503", async () => json({ message: "busy" }, 503), 1, "MCP_HTTP_ERROR", "unreachable"],
  ])("a %s %s: %i attempt(s)", async (method, _case, respond, attempts, code, reachability) => {
    const api = await freshApi();
    answer = respond;
    const result = api.mcpRequest({ url: "/v1/drafts", method, data: {} }).catch((reason: unknown) => reason);
    await vi.advanceTimersByTimeAsync(3 * 30_000 + 1500);
    expect(await result).toMatchObject({ code });
    expect(sent).toHaveLength(attempts);
    expect(api.getMcpReachability()).toBe(reachability);
  });

  it.each([
    ["refused", refuse, "MCP_UNREACHABLE", "MCP 服务不可达: Failed to fetch"],
    ["hung", hangUntilAborted, "MCP_TIMEOUT", "请求超时（300000ms）"],
  ])("publishDraft asks once, with five minutes to answer (%s)", async (_case, respond, code, message) => {
    const api = await freshApi();
    answer = respond;
    const result = api.publishDraft(7).catch((reason: unknown) => reason);
    await vi.advanceTimersByTimeAsync(299_999);
    expect(sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(3 * 300_000);
    expect(await result).toMatchObject({ code, message });
    expect(sent).toHaveLength(1);
  });
});

describe("fetchUserProfile", () => {
  it.each([
    ["the defaults", "u1", {}, "userId=u1&source=dom"],
    ["cache only", "u1", { cacheOnly: true }, "userId=u1&cache_only=true&source=dom"],
    [
      "every option, in order",
      "u1",
      { redId: "r9", refresh: true, cacheOnly: true, source: "api", enrich: true, enrichLimit: 5, fullCount: true, targetCount: 80 },
      "userId=u1&redId=r9&refresh=true&cache_only=true&source=api&enrich=true&enrichLimit=5&fullCount=true&targetCount=80",
    ],
    ["no user id, a red id", undefined, { redId: "r9" }, "redId=r9&source=dom"],
  ])("asks with %s", async (_case, userId, options, query) => {
    const { fetchUserProfile } = await freshApi();
    await fetchUserProfile(userId, options);
    expect(sent.map((request) => request.url)).toEqual([`/local-api/v1/user/profile?${query}`]);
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
    await vi.advanceTimersByTimeAsync(timeout - 1);
    expect(sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(attempts * timeout + 1500);
    expect(await result).toMatchObject({ name: "McpError", code: "MCP_TIMEOUT", message: `请求超时（${timeout}ms）` });
    expect(sent).toHaveLength(attempts);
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

describe("reads that never reject", () => {
  it.each([
    ["getDaemonStatus", "getDaemonStatus", { running: false, pluginConnected: false, ready: false, message: "无法连接服务" }],
    ["getLoginStatus", "getLoginStatus", { isLoggedIn: false }],
    ["getAccountInfo", "getAccountInfo", null],
    ["checkLoginStatus", "checkLoginStatus", false],
  ] as const)("%s answers its fallback while the service is down", async (_case, name, expected) => {
    const api = await freshApi();
    answer = refuse;
    const result = (api[name] as () => Promise<unknown>)();
    await vi.advanceTimersByTimeAsync(1500);
    expect(await result).toEqual(expected);
  });
});
