// Chat sessions against the image proxy stand-in, as a plain browser page reaches it (through the
// development paths): every answer shape the proxy has, what it was sent, and the cancel it sees
// when a session ends under a running request.
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { startImageProxy, type ImageProxy, type ProxyShape } from "../../../tests/fakes/image-proxy.mjs";
import { DEFAULT_IMAGE_PARAMS } from "../studio/image-options";
import { useImageChatSession, type ImageChatService } from "./use-image-chat-session";

let proxy: ImageProxy;
const realFetch = globalThis.fetch;

beforeAll(async () => {
  proxy = await startImageProxy({ port: 0 });
  vi.stubGlobal("fetch", (input: RequestInfo | URL, init?: RequestInit) => {
    const path = String(input);
    if (path.startsWith("/gemini-image/") || path.startsWith("/gpt-image/")) return realFetch(`${proxy.origin}${path}`, init);
    // Cloud calls (quota, usage) are not this file's business: the quota read fails and is ignored.
    return Promise.reject(new TypeError("offline"));
  });
});
afterAll(async () => {
  vi.unstubAllGlobals();
  await proxy.close();
});
beforeEach(() => {
  proxy.reset();
  // The cloud client refuses a usage report that repeats the last one within a second.
  sessionStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function mount(service: ImageChatService = "gemini") {
  const hook = renderHook(() => useImageChatSession({ editedParams: { ...DEFAULT_IMAGE_PARAMS, systemInstruction: "专业摄影" }, userId: 3, service }));
  return { hook, session: () => hook.result.current };
}

async function open(service: ImageChatService = "gemini") {
  const mounted = mount(service);
  await act(async () => void (await mounted.session().startSession()));
  return mounted;
}

const picture = (ext: string) => new RegExp(`^${proxy.origin}/__fake/pictures/p\\d+\\.${ext}$`);

describe("against the image proxy", () => {
  it("opens a session and sends a turn, as the proxy logs them", async () => {
    const { session } = await open("gpt-image");
    await act(() => session().sendMessage("做成海报", ["data:image/png;base64,AAAA"]));
    expect(proxy.requests.map(({ method, path, body }) => ({ method, path, body }))).toEqual([
      { method: "POST", path: "/gpt-image/chat/create", body: { userId: 3, systemInstruction: "专业摄影" } },
      { method: "POST", path: "/gpt-image/chat/message", body: { sessionId: "sess_1", prompt: "做成海报", inputImages: ["data:image/png;base64,AAAA"] } },
    ]);
    expect(proxy.sessions()).toMatchObject([{ sessionId: "sess_1", service: "gpt-image", turns: [{ prompt: "做成海报" }] }]);
    expect(session().messages[1]!.images![0]).toMatch(picture("png"));
  });

  it.each<[ProxyShape, { images?: RegExp; text?: string; error?: string }]>([
    ["dataImages", { images: /\.png$/, text: "已生成" }],
    ["outputImages", { images: /\.jpg$/, text: "已生成" }],
    ["topImages", { images: /\.png$/, text: "已生成" }],
    ["textOnly", { text: "这张图无法按要求修改，请换个描述" }],
    ["nothing", { error: "生成失败" }],
    ["unsuccessful", { error: "上游生成失败" }],
    ["empty", { error: "服务器返回空响应" }],
    ["notJson", { error: "JSON 解析失败" }],
    ["badGateway", { error: "Bad Gateway" }],
    ["gatewayTimeout", { error: "504 Gateway Timeout" }],
  ])("reads a %s answer", async (shape, expected) => {
    const { session } = await open();
    proxy.script({ path: "/gemini-image/chat/message", shape });
    await act(() => session().sendMessage("换背景"));
    if (expected.error) {
      expect(session().error).toContain(expected.error);
      expect(session().messages).toEqual([]);
      return;
    }
    const answer = session().messages[1]!;
    expect(answer.content).toBe(expected.text);
    if (expected.images) expect(answer.images).toEqual([expect.stringMatching(expected.images)]);
    else expect(answer.images).toEqual([]);
  });

  it.each<[ProxyShape, string | null, string | null]>([
    ["topSessionId", "sess_1", null],
    ["noId", null, "创建会话失败：未返回 sessionId"],
    ["badGateway", null, "Bad Gateway"],
  ])("reads a %s answer to create", async (shape, sessionId, error) => {
    proxy.script({ path: "/gemini-image/chat/create", shape });
    const { session } = await open();
    expect(session()).toMatchObject({ sessionId, error });
  });

  it("cancels a running request when the session ends, and the proxy sees it go", async () => {
    const { session } = await open();
    proxy.script({ path: "/gemini-image/chat/message", hang: true });
    act(() => void session().sendMessage("慢慢来"));
    await waitFor(() => expect(proxy.requests).toHaveLength(2));
    act(() => session().endSession());
    await waitFor(() => expect(proxy.requests[1]).toMatchObject({ path: "/gemini-image/chat/message", cancelled: true, status: null }));
    expect(session()).toMatchObject({ sessionId: null, isLoading: false, messages: [] });
  });

  it("answers the preflight of the app's origin", async () => {
    const response = await realFetch(`${proxy.origin}/gemini-image/chat/message`, {
      method: "OPTIONS",
      headers: { Origin: "tolvane://localhost", "Access-Control-Request-Method": "POST", "Access-Control-Request-Headers": "content-type" },
    });
    expect(response.status).toBe(204);
    expect(response.headers.get("access-control-allow-origin")).toBe("tolvane://localhost");
    expect(response.headers.get("access-control-allow-headers")).toContain("Content-Type");
    expect(proxy.state.preflights).toBe(1);
    expect(proxy.requests).toEqual([]);
  });

  it("serves its pictures as real PNG and JPEG files", async () => {
    for (const [ext, type, magic] of [["png", "image/png", [0x89, 0x50]], ["jpg", "image/jpeg", [0xff, 0xd8]]] as const) {
      const response = await realFetch(`${proxy.origin}/__fake/pictures/x.${ext}`);
      expect(response.headers.get("content-type")).toBe(type);
      expect([...new Uint8Array(await response.arrayBuffer()).slice(0, 2)]).toEqual(magic);
    }
  });
});
