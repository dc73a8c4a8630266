// The prompt optimiser against the agent server stand-in: the session it opens, what it sends,
// the events it hears, and the session always deleted afterwards.
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { eventually, useFakeAgentServer } from "../../lib/agent-client/testing/fake-agent";
import type { RemoteClient } from "../../lib/agent-client/types";
import { OPTIMIZER_SYSTEM_PROMPTS } from "./system-prompts";
import { OPTIMIZER_CONTAINER, OPTIMIZER_SILENCE_MS, usePromptOptimizer, type OptimizedPrompt } from "./use-prompt-optimizer";

const server = useFakeAgentServer();

let logged: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  logged = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(veyra: RemoteClient | null) {
  const onOptimized = vi.fn<(result: OptimizedPrompt) => void>();
  const hook = renderHook(() => usePromptOptimizer({ veyra, onOptimized }));
  return { hook, onOptimized, optimizer: () => hook.result.current };
}

const requestTypes = () =>
  server.control
    .frames({ direction: "in" })
    .map((entry) => entry.frame?.type)
    .filter((type) => typeof type === "string" && type.endsWith("_request"));
const requestsOf = (type: string) => server.control.frames({ direction: "in" }).filter((entry) => entry.frame?.type === type).map((entry) => entry.frame.data);
const optimizerImages = () => server.control.images()[OPTIMIZER_CONTAINER] ?? [];

async function optimizeToEnd(optimizer: () => ReturnType<typeof usePromptOptimizer>, ...args: Parameters<ReturnType<typeof usePromptOptimizer>["optimize"]>) {
  await act(() => optimizer().optimize(...args));
}

describe("an optimisation", () => {
  it("opens its session, listens before it sends, streams the answer and deletes the session", async () => {
    server.control.setDefaults({ text: "  A cinematic close-up of an orange cat.  ", pieces: 4 });
    // The turn's events overtake the send's reply: only a listener in place before the send hears them.
    server.control.setFaults({ kind: "delay", types: ["message_send_request"], ms: 100 });
    const { optimizer, onOptimized } = mount(await server.connect());
    await optimizeToEnd(optimizer, "橘猫", "gemini");

    expect(optimizer()).toMatchObject({
      isOptimizing: false,
      error: null,
      streamingText: "  A cinematic close-up of an orange cat.  ",
      pendingResult: { originalPrompt: "橘猫", optimizedPrompt: "A cinematic close-up of an orange cat." },
    });
    const [create] = requestsOf("image_create_request");
    expect(create).toMatchObject({ containerId: OPTIMIZER_CONTAINER, config: { systemPrompt: OPTIMIZER_SYSTEM_PROMPTS.gemini.textToImage } });
    expect(create.config.name).toMatch(/^提示词优化_\d+$/);
    const imageId = requestsOf("image_run_request")[0].imageId;
    expect(server.control.received()).toEqual([{ imageId, content: "橘猫" }]);
    await eventually("the session to be deleted", () => optimizerImages().length === 0);
    expect(requestTypes()).toEqual(["image_create_request", "image_run_request", "message_send_request", "image_delete_request"]);

    act(() => optimizer().applyResult());
    expect(onOptimized).toHaveBeenCalledWith({ originalPrompt: "橘猫", optimizedPrompt: "A cinematic close-up of an orange cat." });
    expect(optimizer().pendingResult).toBeNull();
  });

  it("sends at most three reference images before the prompt, with the edit instructions", async () => {
    const { optimizer } = mount(await server.connect());
    const images = ["data:image/jpeg;base64,/9j/AA==", "https://cdn.example.com/b.png", "data:image/webp;base64,UklG", "data:image/png;base64,x4", "data:image/png;base64,x5"];
    await optimizeToEnd(optimizer, "把背景换成海边", "seedream", images);

    expect(requestsOf("image_create_request")[0].config.systemPrompt).toBe(OPTIMIZER_SYSTEM_PROMPTS.seedream.imageEdit);
    expect(server.control.received()[0]!.content).toEqual([
      { type: "image", mediaType: "image/jpeg", data: "/9j/AA==" },
      { type: "image", mediaType: "image/png", data: "https://cdn.example.com/b.png" },
      { type: "image", mediaType: "image/webp", data: "UklG" },
      { type: "text", text: "把背景换成海边" },
    ]);
  });

  it("writes for an unknown service as for gemini", async () => {
    const { optimizer } = mount(await server.connect());
    await optimizeToEnd(optimizer, "猫", "midjourney");
    expect(requestsOf("image_create_request")[0].config.systemPrompt).toBe(OPTIMIZER_SYSTEM_PROMPTS.gemini.textToImage);
  });

  it("hears only the events of its own session", async () => {
    server.control.setDefaults({ text: "自己的答案", pieces: 2 });
    server.control.setFaults({ kind: "foreignSession", imageId: "img_someone_else", times: 20 });
    const { optimizer } = mount(await server.connect());
    await optimizeToEnd(optimizer, "猫", "gpt-image");
    expect(optimizer().pendingResult?.optimizedPrompt).toBe("自己的答案");
    expect(optimizer().streamingText).toBe("自己的答案");
  });

  it("runs one at a time", async () => {
    const { optimizer } = mount(await server.connect());
    await act(() => Promise.all([optimizer().optimize("猫", "gemini"), optimizer().optimize("狗", "gemini")]));
    expect(requestsOf("image_create_request")).toHaveLength(1);
  });

  it.each<[string, RemoteClient | null, string]>([
    ["no agent client", null, "橘猫"],
    ["a blank prompt", {} as RemoteClient, "   "],
  ])("refuses with %s", async (_, veyra, prompt) => {
    const { optimizer } = mount(veyra);
    await optimizeToEnd(optimizer, prompt, "gemini");
    expect(optimizer().error).toBe("无法优化：Veyra 未连接或提示词为空");
  });
});

describe("failures", () => {
  it.each<[string, () => void, string]>([
    ["the turn's error", () => server.control.setScript("error"), "模型服务暂时不可用"],
    ["an empty answer", () => server.control.setDefaults({ text: "   " }), "优化结果为空"],
    ["a refused send", () => server.control.patchReply({ type: "message_send_request", data: { error: "agent busy" } }), "agent busy"],
  ])("%s sets the error and leaves no session behind", async (_, arrange, error) => {
    arrange();
    const { optimizer } = mount(await server.connect());
    await optimizeToEnd(optimizer, "橘猫", "gemini");
    expect(optimizer()).toMatchObject({ isOptimizing: false, pendingResult: null, error });
    expect(logged).toHaveBeenCalledWith("[usePromptOptimizer]", "优化失败:", error);
    await eventually("no optimiser session", () => optimizerImages().length === 0);
  });

  it("fails when the created session has no id", async () => {
    server.control.patchReply({ type: "image_create_request", data: { record: null } });
    const { optimizer } = mount(await server.connect());
    await optimizeToEnd(optimizer, "橘猫", "gemini");
    expect(optimizer().error).toBe("创建优化任务失败");
    expect(requestTypes()).toEqual(["image_create_request"]);
  });

  it("gives up on a turn that goes silent", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    server.control.setScript({ holdAfter: "text_delta" });
    const { optimizer } = mount(await server.connect());
    act(() => void optimizer().optimize("橘猫", "gemini"));
    await waitFor(() => expect(optimizer().streamingText).not.toBe(""));
    expect(optimizer().isOptimizing).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(OPTIMIZER_SILENCE_MS));
    await waitFor(() => expect(optimizer().isOptimizing).toBe(false));
    expect(optimizer().error).toBe("优化超时：AI 长时间没有回应");
    await eventually("no optimiser session", () => optimizerImages().length === 0);
  });

  it("deletes a running session when its owner unmounts", async () => {
    server.control.setScript({ holdAfter: "text_delta" });
    const { optimizer, hook } = mount(await server.connect());
    act(() => void optimizer().optimize("橘猫", "gemini"));
    await waitFor(() => expect(optimizer().streamingText).not.toBe(""));
    hook.unmount();
    await eventually("no optimiser session", () => optimizerImages().length === 0);
    expect(requestsOf("image_delete_request")).toHaveLength(1);
  });

  it("cancelResult clears the result, the stream and the error", async () => {
    server.control.setScript("error");
    const { optimizer } = mount(await server.connect());
    await optimizeToEnd(optimizer, "橘猫", "gemini");
    act(() => optimizer().cancelResult());
    expect(optimizer()).toMatchObject({ pendingResult: null, streamingText: "", error: null });
  });
});
