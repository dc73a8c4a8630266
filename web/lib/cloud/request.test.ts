// The cloud client inside the desktop shell, over a scripted bridge: what it sends, and how it
// judges the answers by their `code`.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildEnv } from "../build-env";
import { setNavigator } from "../navigation";
import { useUserStore } from "../stores/user-store";
import { installScriptedBridge, type ScriptedAnswer, type ScriptedBridge, type SeenRequest } from "../testing/scripted-bridge";
import { getCaptchaImage, login, validateInviteCode } from "./api";
import { cloudRequest, SESSION_EXPIRED_TEXT } from "./request";

const json = (body: unknown, status = 200): ScriptedAnswer => ({
  status,
  headers: { "Content-Type": "application/json;charset=UTF-8" },
  body: JSON.stringify(body),
});

const cloudApi = buildEnv.cloudApiUrl.replace(/\/$/, "");
let bridge: ScriptedBridge;
let answer: (request: SeenRequest) => ScriptedAnswer;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  answer = () => json({ code: 200 });
  bridge = installScriptedBridge({ http: (request) => answer(request) });
});

afterEach(() => {
  bridge.uninstall();
  setNavigator(null);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const outcome = (promise: Promise<unknown>) =>
  promise.then(
    (value) => ({ resolved: value }),
    (reason: unknown) => ({ rejected: reason instanceof Error ? { error: reason.message } : reason }),
  );

describe("answers judged by their code", () => {
  it.each([
    ["code 200", json({ code: 200, data: 1 }), { resolved: { code: 200, data: 1 } }],
    ["no code at all", json({ data: 2 }), { resolved: { data: 2 } }],
    ["code 0", json({ code: 0, rows: [] }), { resolved: { code: 0, rows: [] } }],
    ["HTTP 500 with code 200", json({ code: 200, data: 3 }, 500), { resolved: { code: 200, data: 3 } }],
    ["a plain text body", { status: 200, headers: { "Content-Type": "text/plain" }, body: "pong" }, { resolved: "pong" }],
    ["code 500 with a message", json({ code: 500, message: "库存不足", msg: "ignored" }), { rejected: { error: "库存不足" } }],
    ["code 500 with only msg", json({ code: 500, msg: "删除失败" }), { rejected: { error: "删除失败" } }],
    ["code 500 with neither", json({ code: 500 }), { rejected: { error: "系统未知错误，请反馈给管理员" } }],
    ["code 500 with empty texts", json({ code: 500, message: "", msg: "" }), { rejected: { error: "系统未知错误，请反馈给管理员" } }],
    ["code 601 with only msg", json({ code: 601, msg: "额度将尽" }), { rejected: { error: "额度将尽" } }],
    ["code 601", json({ code: 601, message: "警告：额度将尽" }), { rejected: { error: "警告：额度将尽" } }],
    ["code 403", json({ code: 403, message: "没有权限" }), { rejected: "error" }],
    ["HTTP 200 with code 404", json({ code: 404 }), { rejected: "error" }],
  ])("%s", async (_case, scripted, expected) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    answer = () => scripted;
    expect(await outcome(cloudRequest({ url: "/x", method: "get" }))).toEqual(expected);
  });

  it("signs out on code 401: token, persisted user and store emptied, then the sign-in page", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const navigate = vi.fn();
    setNavigator(navigate);
    localStorage.setItem("Admin-Token", "old-token");
    useUserStore.setState({ token: "old-token", userId: 7, name: "tester", avatar: "a.png", roles: ["common"], permissions: ["*:*:*"], quotaInfo: { quotaType: "total" } });
    answer = () => json({ code: 401, msg: "认证失败" });

    expect(await outcome(cloudRequest({ url: "/getInfo", method: "get" }))).toEqual({ rejected: SESSION_EXPIRED_TEXT });
    expect(localStorage.getItem("Admin-Token")).toBeNull();
    const { token, userId, name, avatar, roles, permissions, quotaInfo } = useUserStore.getState();
    expect({ token, userId, name, avatar, roles, permissions, quotaInfo }).toEqual({
      token: "",
      userId: 7,
      name: "",
      avatar: "",
      roles: [],
      permissions: [],
      quotaInfo: { quotaType: "total" },
    });
    expect(JSON.parse(localStorage.getItem("user-storage") ?? "{}").state?.token).toBe("");
    expect(navigate).toHaveBeenCalledWith("/login");
    expect(warn).toHaveBeenCalledWith("[Request] Token 已失效，正在退出登录...");
  });
});

describe("requests as sent", () => {
  it("carries the bearer token, the JSON body and the default content type", async () => {
    localStorage.setItem("Admin-Token", "tok-1");
    await cloudRequest({ url: "/agent/imageTask/chat-usage", method: "post", data: { model: "m", imageCount: 2 } });
    const [request] = bridge.requests;
    expect(request?.url).toBe(`${cloudApi}/agent/imageTask/chat-usage`);
    expect(request?.method).toBe("POST");
    expect(request?.header("authorization")).toBe("Bearer tok-1");
    expect(request?.header("content-type")).toBe("application/json;charset=utf-8");
    expect(request?.body).toBe('{"model":"m","imageCount":2}');
  });

  it("sends no token where the call says so, and the marker travels with it", async () => {
    localStorage.setItem("Admin-Token", "tok-1");
    await login({ userName: "tester", password: "p", code: "1234", uuid: "u" });
    const [request] = bridge.requests;
    expect(request?.header("authorization")).toBeUndefined();
    expect(request?.header("istoken")).toBe("false");
  });

  it.each([
    ["plain values", { a: 1, b: "x y" }, "/q?a=1&b=x%20y"],
    ["empty values skipped", { a: "", b: null, c: undefined, d: 0 }, "/q?d=0"],
    ["nothing left: no question mark", { a: "", b: null }, "/q"],
    ["an object value", { range: { start: "2024-01-01", end: "" } }, "/q?range%5Bstart%5D=2024-01-01"],
    ["characters that need escaping", { q: "小红书&a=b" }, "/q?q=%E5%B0%8F%E7%BA%A2%E4%B9%A6%26a%3Db"],
  ])("encodes GET parameters: %s", async (_case, params, path) => {
    await cloudRequest({ url: "/q", method: "get", params });
    expect(bridge.requests[0]?.url).toBe(`${cloudApi}${path}`);
  });

  it("puts the invite code into its path segment encoded", async () => {
    await validateInviteCode("AB/../CD?x=1");
    expect(bridge.requests[0]?.url).toBe(`${cloudApi}/validateInviteCode/AB%2F..%2FCD%3Fx%3D1`);
  });

  it("sends a form with the transport's multipart type, not the JSON default", async () => {
    // A text part stands in for the file: the test window cannot serialise its own Blob (see the
    // shell fetch tests).
    const form = new FormData();
    form.append("folder", "image-reference");
    await cloudRequest({ url: "/common/file/upload", method: "post", data: form });
    expect(bridge.requests[0]?.header("content-type")).toMatch(/^multipart\/form-data; boundary=/);
  });
});

describe("time-outs inside the shell", () => {
  it.each([
    ["the default", () => cloudRequest({ url: "/slow", method: "get" }), 60_000],
    ["the captcha's own", () => getCaptchaImage(), 20_000],
  ])("%s ends the request and names the time", async (_case, call, ms) => {
    vi.useFakeTimers();
    vi.spyOn(console, "error").mockImplementation(() => {});
    answer = () => ({ hang: true });
    let settled: unknown = null;
    void outcome(call()).then((result) => (settled = result));
    await vi.advanceTimersByTimeAsync(ms - 1);
    expect(settled).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toEqual({ rejected: { error: `timeout of ${ms}ms exceeded` } });
    expect(bridge.callsOf("plugin:http|fetch_cancel")).toHaveLength(1);
  });

  it("logs a failed request by method, url, status and message only", async () => {
    vi.useFakeTimers();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem("Admin-Token", "secret-token");
    answer = () => ({ hang: true });
    const pending = outcome(cloudRequest({ url: "/getQuota", method: "get" }));
    await vi.advanceTimersByTimeAsync(60_000);
    await pending;
    expect(error.mock.calls).toEqual([["err", "GET /getQuota - timeout of 60000ms exceeded"]]);
  });
});
