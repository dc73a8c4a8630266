// Failures of a real connection: the stand-in answers 5xx, HTML or late, or refuses connections.
// The back-off is real here (500 ms + 1000 ms), so the slow cases run side by side.
import { describe, expect, it, vi } from "vitest";
import { useFakeService } from "./test-support/fake-service";

vi.mock("../shell", () => import("./test-support/service-target"));
vi.mock("../build-env", () => import("./test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });

// A fresh module per case: the reachability is module-wide state.
async function freshApi() {
  vi.resetModules();
  return import("./index");
}

const failure = (call: Promise<unknown>) => call.then(() => null, (reason: unknown) => reason);
const sent = async (path: string) => (await service.control.requests({ path })).length;

describe("reads", () => {
  it.each([
    ["a 503: three attempts, unreachable", { status: 503 }, 3, { code: "MCP_HTTP_ERROR", status: 503, message: "模拟故障 HTTP 503" }, "unreachable"],
    ["an HTML page at 200: one attempt, reachable", { htmlBody: true }, 1, { code: "MCP_PARSE_ERROR", message: expect.stringMatching(/^响应解析失败: /) }, "ok"],
  ])("%s", async (_case, fault, attempts, error, reachability) => {
    const api = await freshApi();
    service.control.addFault({ route: "GET /v1/drafts", ...fault });
    expect(await failure(api.listDrafts())).toMatchObject(error);
    expect(await sent("/v1/drafts")).toBe(attempts);
    expect(api.getMcpReachability()).toBe(reachability);
  });

  it("a route the service does not know: one attempt, its message, reachable", async () => {
    const api = await freshApi();
    expect(await failure(api.mcpRequest({ url: "/v1/nothing-here" }))).toMatchObject({ code: "MCP_HTTP_ERROR", status: 404, message: "未找到接口: GET /v1/nothing-here" });
    expect(await sent("/v1/nothing-here")).toBe(1);
    expect(api.getMcpReachability()).toBe("ok");
  });

  it("a service that refuses connections: every call fails after three attempts, listeners hear it once", async () => {
    const api = await freshApi();
    const heard: string[] = [];
    api.subscribeMcpReachability((value) => heard.push(value));
    await api.listDrafts();
    await service.control.listener({ up: false });
    const started = Date.now();
    const errors = await Promise.all([api.listDrafts(), api.getDraft(1), api.fetchTrending()].map(failure));
    expect(Date.now() - started).toBeGreaterThanOrEqual(1400);
    for (const error of errors) expect(error).toMatchObject({ name: "McpError", code: "MCP_UNREACHABLE", message: expect.stringMatching(/^MCP 服务不可达: /) });
    expect(heard).toEqual(["ok", "unreachable"]);
  });
});

describe("writes", () => {
  it("are asked again while the connection is refused, and carried out once", async () => {
    const api = await freshApi();
    await service.control.listener({ up: false, downMs: 700 });
    const created = await api.createDraft({ title: "t", content: "", images: [], tags: [], metadata: {} });
    expect(created).toMatchObject({ success: true, data: { title: "t" } });
    expect(await sent("/v1/drafts")).toBe(1);
    expect(api.getMcpReachability()).toBe("ok");
  });

  it.each([
    ["a 503", { status: 503 }, "MCP_HTTP_ERROR"],
    ["a late answer", { headerDelayMs: 400 }, "MCP_TIMEOUT"],
  ])("are not asked again after %s", async (_case, fault, code) => {
    const api = await freshApi();
    service.control.addFault({ route: "POST /v1/drafts", ...fault });
    const error = await failure(api.mcpRequest({ url: "/v1/drafts", method: "POST", data: { title: "t" }, timeout: 200 }));
    expect(error).toMatchObject({ code });
    expect(await sent("/v1/drafts")).toBe(1);
    expect(api.getMcpReachability()).toBe("unreachable");
  });

  it("publishDraft asks once even when the service fails", async () => {
    const api = await freshApi();
    service.control.addFault({ route: "POST /v1/drafts/:id/publish", status: 502 });
    expect(await failure(api.publishDraft(1))).toMatchObject({ code: "MCP_HTTP_ERROR", status: 502 });
    expect(await sent("/v1/drafts/1/publish")).toBe(1);
  });
});
