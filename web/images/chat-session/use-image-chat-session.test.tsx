// Chat sessions as the desktop page runs them: every proxy and cloud request goes through the
// shell's HTTP service, played here by the scripted bridge, with the clock in the test's hands.
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
// Loaded up front: the shell loads them on first use, which fake timers cannot wait for.
import "../../lib/shell-ipc/core";
import "../../lib/shell-ipc/http";
import { installScriptedBridge, type ScriptedAnswer, type ScriptedBridge, type SeenRequest } from "../../lib/testing/scripted-bridge";
import { DEFAULT_IMAGE_PARAMS, type ImageGenerationParams } from "../studio/image-options";
import { CARRY_OVER_PROMPT, QUOTA_USED_UP_TEXT, useImageChatSession, type ImageChatService } from "./use-image-chat-session";

const PICTURE = "https://cdn.example.com/out-1.png";
const PICTURE_2 = "https://cdn.example.com/out-2.png";

type Route = (request: SeenRequest) => ScriptedAnswer | Promise<ScriptedAnswer>;

const json = (body: unknown, status = 200): ScriptedAnswer => ({ status, headers: { "content-type": "application/json" }, body: JSON.stringify(body) });
const created = (sessionId: string) => json({ success: true, data: { sessionId } });
const pictured = (...images: string[]) => json({ success: true, data: { images, text: "已生成" } });
const hang = (): ScriptedAnswer => ({ hang: true });

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((yes) => (resolve = yes));
  return { promise, resolve };
}

let bridge: ScriptedBridge;
let routes: Record<string, Route>;

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  vi.spyOn(console, "error").mockImplementation(() => {});
  // The cloud client refuses a POST that repeats the last one within a second, across tests too.
  sessionStorage.clear();
  routes = {
    "/prod-api/getQuota": () => json({ code: 200, data: { quotaType: "monthly", toolQuotaUsed: 1, toolQuotaLimit: 10 } }),
    "/prod-api/agent/imageTask/chat-usage": () => json({ code: 200 }),
    "/chat/create": () => created("s1"),
    "/chat/message": () => pictured(PICTURE),
  };
  bridge = installScriptedBridge({
    http: (request) => {
      const path = new URL(request.url).pathname;
      const route = Object.entries(routes).find(([suffix]) => path.endsWith(suffix));
      return route ? route[1](request) : { status: 404, body: "no route" };
    },
  });
});

afterEach(() => {
  cleanup();
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// The bridge answers in later turns of the clock; a few milliseconds let a request go as far as it can.
const settle = () => act(async () => {
  for (let step = 0; step < 20; step++) await vi.advanceTimersByTimeAsync(1);
});
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

// Runs an operation to its end, moving the clock along in small steps meanwhile.
async function run<T>(work: () => Promise<T>): Promise<T> {
  let outcome: { value: T } | null = null;
  await act(async () => {
    const running = work().then((value) => (outcome = { value }));
    for (let step = 0; step < 500 && outcome === null; step++) await vi.advanceTimersByTimeAsync(1);
    if (outcome === null) throw new Error("the operation did not end");
    await running;
  });
  return (outcome as { value: T } | null)!.value;
}

function mount(service: ImageChatService = "gemini", params: Partial<ImageGenerationParams> = {}, userId: number | null = 7) {
  const editedParams = { ...DEFAULT_IMAGE_PARAMS, ...params };
  const hook = renderHook(() => useImageChatSession({ editedParams, userId, service }));
  return { hook, session: () => hook.result.current };
}

const sent = (suffix: string) => bridge.requests.filter((request) => new URL(request.url).pathname.endsWith(suffix));
const bodies = (suffix: string) => sent(suffix).map((request) => JSON.parse(request.body ?? "null"));
const cancels = () => bridge.callsOf("plugin:http|fetch_cancel").length;

// Starts a session with a first prompt and lets every answer arrive.
async function started(service: ImageChatService = "gemini", params: Partial<ImageGenerationParams> = {}) {
  const mounted = mount(service, params);
  const id = await run(() => mounted.session().startSession("一只橘猫", ["data:image/png;base64,AAAA"]));
  return { ...mounted, id };
}

describe("opening a session", () => {
  it.each<[ImageChatService, Partial<ImageGenerationParams>, string, Record<string, unknown>]>([
    [
      "gemini",
      { chatModel: "gemini-3-pro-image-preview", template: "fashion", aspectRatio: "3:4", resolution: "4K", systemInstruction: "你是摄影师" },
      "https://image.tolvane.com/gemini-image",
      { userId: 7, model: "gemini-3-pro-image-preview", template: "fashion", aspectRatio: "3:4", imageSize: "4K", systemInstruction: "你是摄影师" },
    ],
    ["gemini", {}, "https://image.tolvane.com/gemini-image", { userId: 7, model: "gemini-3.1-flash-image-preview", template: "default", aspectRatio: "1:1", imageSize: "2K" }],
    ["gpt-image", { systemInstruction: "只改背景" }, "https://image.tolvane.com/gpt-image", { userId: 7, systemInstruction: "只改背景" }],
    ["gpt-image", {}, "https://image.tolvane.com/gpt-image", { userId: 7 }],
  ])("%s sends its own create body to its base (%j)", async (service, params, base, body) => {
    const { session, id } = await started(service, params);
    expect(id).toBe("s1");
    expect(sent("/chat/create").map((request) => request.url)).toEqual([`${base}/chat/create`]);
    expect(bodies("/chat/create")).toEqual([body]);
    expect(sent("/chat/message")[0]?.url).toBe(`${base}/chat/message`);
    expect(bodies("/chat/message")).toEqual([{ sessionId: "s1", prompt: "一只橘猫", inputImages: ["data:image/png;base64,AAAA"] }]);
    expect(session()).toMatchObject({ sessionId: "s1", isLoading: false, error: null, generatedCount: 1 });
    expect(session().messages.map(({ role, content, images }) => ({ role, content, images }))).toEqual([
      { role: "user", content: "一只橘猫", images: undefined },
      { role: "assistant", content: "已生成", images: [PICTURE] },
    ]);
    const model = service === "gemini" ? (params.chatModel ?? DEFAULT_IMAGE_PARAMS.chatModel) : "gpt-image";
    expect(bodies("/chat-usage")).toEqual([{ model, imageCount: 1 }]);
  });

  it("opens without a first message when there is no prompt", async () => {
    const { session } = mount();
    await run(() => session().startSession("   "));
    expect(session()).toMatchObject({ sessionId: "s1", messages: [], isLoading: false });
    expect(sent("/chat/message")).toEqual([]);
  });

  it.each<[string, Route | null, number | null, string]>([
    ["nobody is signed in", null, null, "创建会话失败"],
    ["the answer has no session id", () => json({ success: true, data: {} }), 7, "创建会话失败：未返回 sessionId"],
    ["the proxy fails with 502", () => ({ status: 502, statusText: "Bad Gateway", body: "" }), 7, "HTTP 502: Bad Gateway"],
    ["the proxy answers an empty body", () => ({ status: 200, body: "" }), 7, "服务器返回空响应"],
  ])("fails when %s", async (_, route, userId, error) => {
    if (route) routes["/chat/create"] = route;
    const { session } = mount("gemini", {}, userId);
    expect(await run(() => session().startSession("猫"))).toBeNull();
    expect(session()).toMatchObject({ sessionId: null, isLoading: false, error });
    if (!route) expect(bridge.requests).toEqual([]);
  });

  it("keeps the session when its first message fails, with no messages left", async () => {
    routes["/chat/message"] = () => json({ success: false, error: "上游生成失败" });
    const { session, id } = await started();
    expect(id).toBe("s1");
    expect(session()).toMatchObject({ sessionId: "s1", messages: [], error: "上游生成失败", generatedCount: 0 });
    expect(sent("/chat-usage")).toEqual([]);
  });
});

describe("time limits", () => {
  it.each<[string, ImageChatService, string, number]>([
    ["creating a session", "gemini", "/chat/create", 60_000],
    ["a gemini message", "gemini", "/chat/message", 420_000],
    ["a gpt-image message", "gpt-image", "/chat/message", 300_000],
  ])("%s ends after %s's limit with its time-out text and a cancelled request", async (_, service, hung, ms) => {
    routes[hung] = hang;
    const { session } = mount(service);
    act(() => void session().startSession("猫"));
    await settle();
    await wait(ms - 100);
    expect(session()).toMatchObject({ isLoading: true, error: null });
    expect(cancels()).toBe(0);
    await wait(100);
    await settle();
    expect(session()).toMatchObject({ isLoading: false, error: `timeout of ${ms}ms exceeded` });
    expect(cancels()).toBe(1);
  });
});

describe("sending", () => {
  it("appends the turn and reports pictures, one message at a time", async () => {
    const { session } = await started();
    routes["/chat/message"] = () => pictured(PICTURE, PICTURE_2);
    expect(await run(() => Promise.all([session().sendMessage("换成蓝色背景"), session().sendMessage("又一条")]))).toEqual([true, false]);
    expect(bodies("/chat/message").slice(1)).toEqual([{ sessionId: "s1", prompt: "换成蓝色背景" }]);
    expect(session().messages.slice(2).map(({ role, content, images }) => ({ role, content, images }))).toEqual([
      { role: "user", content: "换成蓝色背景", images: undefined },
      { role: "assistant", content: "已生成", images: [PICTURE, PICTURE_2] },
    ]);
    expect(session().generatedCount).toBe(2);
    expect(bodies("/chat-usage").at(-1)).toEqual({ model: DEFAULT_IMAGE_PARAMS.chatModel, imageCount: 2 });
  });

  it.each<[string, Route, string]>([
    ["a refusal with its error", () => json({ success: false, error: "内容审核未通过" }), "内容审核未通过"],
    ["an answer with neither pictures nor text", () => json({ success: true, data: {} }), "生成失败"],
    ["an answer that is not JSON", () => ({ status: 200, body: "<html>" }), "JSON 解析失败"],
    ["a failure without a message", () => Promise.reject(""), "发送消息失败"],
  ])("a failed send (%s) takes the user's message back", async (_, route, error) => {
    const { session } = await started();
    routes["/chat/message"] = route;
    expect(await run(() => session().sendMessage("换个角度"))).toBe(false);
    expect(session().messages.map((message) => message.content)).toEqual(["一只橘猫", "已生成"]);
    expect(session().error).toContain(error);
    expect(session().isLoading).toBe(false);
  });

  it("does nothing without a session", async () => {
    const { session } = mount();
    expect(await run(() => session().sendMessage("猫"))).toBe(false);
    expect(bridge.requests).toEqual([]);
  });
});

describe("the tool quota", () => {
  it.each<[string, Route, boolean]>([
    ["10 of 10 used", () => json({ code: 200, data: { toolQuotaUsed: 10, toolQuotaLimit: 10 } }), true],
    ["amounts as texts", () => json({ code: 200, data: { toolQuotaUsed: "12", toolQuotaLimit: "10" } }), true],
    ["an unlimited account", () => json({ code: 200, data: { quotaType: "unlimited", toolQuotaUsed: 10, toolQuotaLimit: 10 } }), false],
    ["an unreadable quota", () => json({ code: 500, msg: "boom" }), false],
  ])("%s", async (_, quota, stops) => {
    const { session } = await started();
    // A second, identical usage report within a second would be refused as a double submit.
    await wait(1_100);
    routes["/prod-api/getQuota"] = quota;
    expect(await run(() => session().sendMessage("再来一张"))).toBe(!stops);
    expect(sent("/chat/message")).toHaveLength(stops ? 1 : 2);
    expect(session().error).toBe(stops ? QUOTA_USED_UP_TEXT : null);
    expect(session().messages).toHaveLength(stops ? 2 : 4);
  });
});

describe("ending, replacing and unmounting", () => {
  it("ending a session aborts its message and drops what comes later", async () => {
    const { session } = await started();
    routes["/chat/message"] = hang;
    act(() => void session().sendMessage("换成夜景"));
    await settle();
    act(() => session().endSession());
    await settle();
    expect(cancels()).toBe(1);
    expect(session()).toMatchObject({ sessionId: null, messages: [], isLoading: false, error: null });
  });

  it("an answer to a session that was replaced is dropped", async () => {
    const { session } = await started();
    const late = deferred<ScriptedAnswer>();
    routes["/chat/message"] = () => late.promise;
    act(() => void session().sendMessage("换成夜景"));
    await settle();
    routes["/chat/create"] = () => created("s2");
    routes["/chat/message"] = () => pictured(PICTURE_2);
    await run(() => session().startSession());
    late.resolve(pictured("https://cdn.example.com/late.png"));
    await settle();
    expect(session()).toMatchObject({ sessionId: "s2", messages: [], isLoading: false, error: null });
    expect(cancels()).toBe(1);
  });

  it("unmounting aborts the running request", async () => {
    const { session, hook } = await started();
    routes["/chat/message"] = hang;
    act(() => void session().sendMessage("换成夜景"));
    await settle();
    hook.unmount();
    await settle();
    expect(cancels()).toBe(1);
  });
});

describe("switching the model", () => {
  it.each([
    ["gemini-3-pro-image-preview", "已切换到顶级模型，可以继续对话"],
    ["gemini-2.5-flash-image", "已切换到标准模型，可以继续对话"],
  ])("to %s opens a new session, carries the latest picture over and says so", async (model, notice) => {
    const { session } = await started();
    routes["/chat/create"] = () => created("s2");
    await run(() => session().switchModel(model));
    expect(bodies("/chat/create").at(-1)).toMatchObject({ userId: 7, model });
    expect(bodies("/chat/message").at(-1)).toEqual({ sessionId: "s2", prompt: CARRY_OVER_PROMPT, inputImages: [PICTURE] });
    expect(session().sessionId).toBe("s2");
    expect(session().messages.at(-1)).toMatchObject({ role: "assistant", content: notice });
    expect(session().messages).toHaveLength(3);

    await run(() => session().sendMessage("继续"));
    expect(bodies("/chat/message").at(-1)).toEqual({ sessionId: "s2", prompt: "继续" });
    expect(bodies("/chat-usage").at(-1)).toEqual({ model, imageCount: 1 });
  });

  it("keeps the old session when the new one has no id", async () => {
    const { session } = await started();
    routes["/chat/create"] = () => json({ success: true });
    await run(() => session().switchModel("gemini-3-pro-image-preview"));
    expect(session()).toMatchObject({ sessionId: "s1", error: "切换模型失败：未返回 sessionId", isLoading: false });
    expect(session().messages).toHaveLength(2);
  });

  it("ignores a failed carry-over", async () => {
    const { session } = await started();
    routes["/chat/create"] = () => created("s2");
    routes["/chat/message"] = () => json({ success: false, error: "busy" });
    await run(() => session().switchModel("gemini-3-pro-image-preview"));
    expect(session()).toMatchObject({ sessionId: "s2", error: null });
    expect(session().messages.at(-1)?.content).toBe("已切换到顶级模型，可以继续对话");
  });
});
