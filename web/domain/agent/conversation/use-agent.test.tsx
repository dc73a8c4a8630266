import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, type MockInstance, vi } from "vitest";
import type { MessageContent, RemoteClient, StoredMessage } from "../../../lib/agent-client/types";
import { conversationCache } from "./conversation-cache";
import { conversationReducer, type ConversationAction } from "./conversation-reducer";
import { createScriptedClient, deferred, type Answer, type ScriptedClient } from "./testing/scripted-client";
import { entryList } from "./testing/summary";
import { initialConversationState, type ConversationState } from "./types";
import { attachDialogHost, type Toast } from "../../../lib/dialogs";
import { INTERRUPT_CONFIRM_TIMEOUT_MS, useAgent, type UseAgentOptions } from "./use-agent";

const TIMEOUT_ERROR = { message: "响应超时，请重试", code: "ACTIVITY_TIMEOUT", recoverable: true };

let warn: MockInstance<typeof console.warn>;
let error: MockInstance<typeof console.error>;

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  conversationCache.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "debug").mockImplementation(() => {});
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

interface Props {
  client: RemoteClient | null;
  imageId: string | null;
  options?: UseAgentOptions;
}

function setup(script: Record<string, Answer> = {}, options: UseAgentOptions = {}, imageId: string | null = "img1") {
  const fake = createScriptedClient({
    image_messages_request: () => ({ messages: [] }),
    message_send_request: (data) => ({ agentId: "agent-7", imageId: data.imageId }),
    agent_interrupt_request: () => ({}),
    ...script,
  });
  const hook = renderHook(({ client, imageId: id, options: given = options }: Props) => useAgent(client, id, given), {
    initialProps: { client: fake.client, imageId } as Props,
  });
  const show = (id: string | null) => hook.rerender({ client: fake.client, imageId: id });
  return { fake, hook, show, options, view: () => hook.result.current };
}

const settle = () => act(async () => {});
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const emit = (fake: ScriptedClient, type: string, data: Record<string, unknown> = {}, imageId = "img1") =>
  act(() => fake.emit(type, imageId, data));
const send = (run: () => { send: (content: MessageContent) => Promise<unknown> }, content: MessageContent) =>
  act(() => run().send(content));

const userMessage = (id: string, content = "写一篇笔记"): StoredMessage => ({ subtype: "user", id, timestamp: 1, content });
const assistantMessage = (id: string, content: string): StoredMessage => ({ subtype: "assistant", id, timestamp: 2, content });

const busyState = (...extra: ConversationAction[]) =>
  ([
    { type: "USER_CONVERSATION_ADD", conversation: { type: "user", id: "u1", content: "写", timestamp: 1, status: "success" } },
    { type: "ASSISTANT_CONVERSATION_START", id: "a1" },
    { type: "AGENT_STATUS", status: "thinking" },
    ...extra,
  ] satisfies ConversationAction[]).reduce<ConversationState>(conversationReducer, initialConversationState());

describe("useAgent", () => {
  it.each<{ name: string; client: RemoteClient | null; imageId: string | null }>([
    { name: "a client", client: null, imageId: "img1" },
    { name: "a conversation", client: createScriptedClient().client, imageId: null },
  ])("holds the initial state and sends nothing without $name", async ({ client, imageId }) => {
    const request = client ? vi.spyOn(client, "request") : null;
    const { result } = renderHook(() => useAgent(client, imageId));
    await act(() => result.current.send("你好"));
    await act(() => result.current.interrupt());
    expect(result.current).toMatchObject({ conversations: [], status: "idle", isLoading: false, agentId: null });
    expect(request?.mock.calls ?? []).toEqual([]);
  });

  it("turns a whole turn's events into entries and reports status changes and tool results", async () => {
    const onStatusChange = vi.fn();
    const onToolResult = vi.fn();
    const onSend = vi.fn();
    const { fake, view } = setup({}, { onStatusChange, onToolResult, onSend });
    await settle();

    await send(view, "搜一下猫");
    expect(onSend).toHaveBeenCalledWith("搜一下猫");
    expect(fake.requestsOf("message_send_request")).toEqual([{ imageId: "img1", content: "搜一下猫" }]);
    expect(view().agentId).toBe("agent-7");

    await emit(fake, "conversation_start");
    expect(view().isLoading).toBe(true);
    await emit(fake, "message_start", { messageId: "m1" });
    await emit(fake, "conversation_responding");
    await emit(fake, "text_delta", { text: "我先" });
    await emit(fake, "text_delta", { text: "查查" });
    expect(view().streamingText).toBe("我先查查");
    await emit(fake, "tool_executing");
    await emit(fake, "tool_use_start", { toolCallId: "c1", toolName: "mcp__xhs__search" });
    await emit(fake, "tool_call_message", { id: "t1", parentId: "m1", timestamp: 5, toolCall: { id: "c1", name: "mcp__xhs__search", input: { q: "猫" } } });
    await emit(fake, "tool_result_message", { toolCallId: "c1", toolName: "mcp__xhs__search", isError: false, result: "3 条", toolResult: { output: "3 条" } });
    await emit(fake, "text_delta", { text: "找到 3 条" });
    await emit(fake, "assistant_message", { id: "m2", content: "找到 3 条" });
    await emit(fake, "error_message", { id: "e1", content: "图片加载失败", timestamp: 9, errorCode: "IMG" });
    await emit(fake, "conversation_end");

    expect(entryList(view())).toEqual([
      "user user_* success",
      "assistant assistant_* completed [m1]",
      '  text_* text completed "我先查查"',
      '  tool_* tool c1 mcp__xhs__search {"q":"猫"} success',
      '  text_* text completed "找到 3 条"',
      'error e1 "图片加载失败" IMG',
    ]);
    expect(view()).toMatchObject({ status: "idle", isLoading: false, streamingText: "", currentTextBlockId: null });
    expect(onStatusChange.mock.calls.map(([status]) => status)).toEqual(["thinking", "responding", "planning_tool", "idle"]);
    expect(onToolResult).toHaveBeenCalledWith("mcp__xhs__search", false, "3 条");
    expect(fake.requestsOf("image_messages_request")).toHaveLength(1);
  });

  it("ignores events of other conversations and events without one", async () => {
    const { fake, view } = setup();
    await settle();
    await send(view, "你好");
    const before = view().conversations;
    for (const imageId of ["img2", undefined]) {
      await act(() => {
        fake.emit("conversation_responding", imageId);
        fake.emit("text_delta", imageId, { text: "别人的" });
        fake.emit("tool_use_start", imageId, { toolCallId: "x", toolName: "x" });
      });
    }
    expect(view().conversations).toBe(before);
    expect(view().status).toBe("idle");
    expect(view().streamingText).toBe("");
  });

  describe("activity watchdog", () => {
    it("is armed only by events of a busy turn, re-armed by each, and ends the turn after 300 s of silence", async () => {
      const onError = vi.fn();
      const onStatusChange = vi.fn();
      const { fake, view } = setup({}, { onError, onStatusChange });
      await settle();

      await send(view, "你好");
      await emit(fake, "conversation_start");
      await wait(600_000);
      expect(onError).not.toHaveBeenCalled();

      await emit(fake, "conversation_responding");
      await wait(299_999);
      await emit(fake, "text_delta", { text: "半" });
      await act(() => fake.emit("text_delta", "img2", { text: "别人的事件不算" }));
      await wait(299_999);
      expect(onError).not.toHaveBeenCalled();
      await wait(1);

      expect(onError).toHaveBeenCalledWith(TIMEOUT_ERROR);
      expect(onStatusChange).toHaveBeenLastCalledWith("error");
      expect(view()).toMatchObject({ status: "error", errors: [TIMEOUT_ERROR], streamingText: "" });
      expect(entryList(view())).toEqual(["user user_* success", "assistant assistant_* completed []", '  text_* text completed "半"']);
      expect(warn).toHaveBeenCalledWith("[ui/useAgent]", "⏰ Activity timeout - no events received for 300 seconds", "");
    });

    it.each<{ name: string; stop: (ctx: ReturnType<typeof setup>) => Promise<unknown> | void }>([
      { name: "conversation_end", stop: ({ fake }) => emit(fake, "conversation_end") },
      { name: "error_occurred", stop: ({ fake }) => emit(fake, "error_occurred", { message: "模型出错", code: "MODEL" }) },
      { name: "interrupt", stop: ({ view }) => act(() => view().interrupt()) },
      { name: "unmounting", stop: ({ hook }) => hook.unmount() },
      {
        name: "a changed callback",
        stop: ({ hook, fake, options }) =>
          hook.rerender({ client: fake.client, imageId: "img1", options: { onError: (record) => options.onError?.(record) } }),
      },
    ])("is cancelled by $name", async ({ stop }) => {
      const onError = vi.fn();
      const ctx = setup({}, { onError });
      await settle();
      await send(ctx.view, "你好");
      await emit(ctx.fake, "conversation_start");
      await emit(ctx.fake, "conversation_thinking");
      await stop(ctx);
      await wait(600_000);
      expect(onError.mock.calls.filter(([record]) => record.code === "ACTIVITY_TIMEOUT")).toEqual([]);
    });
  });

  it.each([
    { name: "the request fails", answer: () => Promise.reject(new Error("WebSocket is not open")) },
    { name: "the reply carries an error", answer: () => ({ error: "agent unavailable" }) },
  ])("a send fails when $name: the entry is marked and the turn closed", async ({ answer }) => {
    const onStatusChange = vi.fn();
    const onError = vi.fn();
    const { fake, view } = setup({ message_send_request: answer }, { onStatusChange, onError });
    await settle();
    await emit(fake, "conversation_thinking");
    await emit(fake, "conversation_thinking");

    await send(view, "你好");
    expect(entryList(view())).toEqual(["user user_* error SEND_FAILED", "assistant assistant_* completed []"]);
    expect(view().status).toBe("error");
    expect(onStatusChange).toHaveBeenLastCalledWith("error");
    expect(view().agentId).toBeNull();
    expect(error).toHaveBeenCalledWith("[ui/useAgent]", "❌ Failed to send message", expect.anything());
    await wait(600_000);
    expect(onError).not.toHaveBeenCalled();
  });

  it.each<{ name: string; content: MessageContent; sent: MessageContent }>([
    { name: "a text as it is", content: "你好", sent: "你好" },
    { name: "images alone as 请查看图片", content: [{ type: "image", data: "aGk=", mediaType: "image/png" }], sent: "请查看图片" },
    {
      name: "text and images as the text parts only",
      content: [
        { type: "text", text: "<!--IMGLIST:…-->看图" },
        { type: "image", data: "https://x/1.jpg", mediaType: "image/jpeg", name: "image" },
        { type: "image", data: "https://x/2.jpg", mediaType: "image/jpeg", name: "image" },
      ],
      sent: [{ type: "text", text: "<!--IMGLIST:…-->看图" }],
    },
    {
      name: "parts without images unchanged",
      content: [{ type: "text", text: "总结" }, { type: "file", data: "uploads/a.pdf", mediaType: "application/pdf", filename: "a.pdf" }],
      sent: [{ type: "text", text: "总结" }, { type: "file", data: "uploads/a.pdf", mediaType: "application/pdf", filename: "a.pdf" }],
    },
  ])("sends $name and keeps the user entry as given", async ({ content, sent }) => {
    const { fake, view } = setup();
    await settle();
    await send(view, content);
    expect(fake.requestsOf("message_send_request")).toEqual([{ imageId: "img1", content: sent }]);
    expect(view().conversations[0]).toMatchObject({ type: "user", content, status: "success" });
  });

  it("interrupting marks the pending entry and only logs a failure", async () => {
    const reply = deferred<unknown>();
    const { fake, view } = setup({ message_send_request: () => reply.promise, agent_interrupt_request: () => ({ error: "no turn" }) });
    await settle();
    void view().send("长任务");
    await settle();
    await act(() => view().interrupt());
    expect(fake.requestsOf("agent_interrupt_request")).toEqual([{ imageId: "img1" }]);
    expect(entryList(view())[0]).toBe("user user_* interrupted");
    expect(error).toHaveBeenCalledWith("[ui/useAgent]", "Failed to interrupt agent", expect.anything());
  });

  describe("a stopped turn", () => {
    const stoppedTurn = async () => {
      const toasts: Toast[] = [];
      const detach = attachDialogHost({ addToast: (shown) => toasts.push(shown), showConfirm: () => {}, showPrompt: () => {} });
      const onStatusChange = vi.fn();
      const ctx = setup({}, { onStatusChange });
      await settle();
      await send(ctx.view, "长任务");
      await emit(ctx.fake, "conversation_start");
      await emit(ctx.fake, "conversation_responding");
      await emit(ctx.fake, "text_delta", { text: "写到一半" });
      await act(() => ctx.view().interrupt());
      return { ...ctx, toasts, onStatusChange, detach };
    };

    it("settles to idle and says so when the server never ends the turn", async () => {
      const { view, toasts, onStatusChange, detach } = await stoppedTurn();
      await wait(INTERRUPT_CONFIRM_TIMEOUT_MS - 1);
      expect(view().isLoading).toBe(true);
      expect(toasts).toEqual([]);

      await wait(1);
      expect(view()).toMatchObject({ status: "idle", isLoading: false, streamingText: "" });
      expect(entryList(view())).toEqual(["user user_* success", "assistant assistant_* completed []", '  text_* text completed "写到一半"']);
      expect(onStatusChange).toHaveBeenLastCalledWith("idle");
      expect(toasts).toEqual([expect.objectContaining({ type: "warn", message: "停止未得到确认，已结束等待" })]);
      // Nothing else ends the settled turn later.
      await wait(600_000);
      expect(view().status).toBe("idle");
      expect(view().errors).toEqual([]);
      detach();
    });

    it.each<{ name: string; end: (ctx: Awaited<ReturnType<typeof stoppedTurn>>) => Promise<unknown> | void }>([
      { name: "conversation_end", end: ({ fake }) => emit(fake, "conversation_end") },
      { name: "error_occurred", end: ({ fake }) => emit(fake, "error_occurred", { message: "已中断", code: "INTERRUPTED" }) },
    ])("waits quietly when the server confirms with $name", async ({ end }) => {
      const ctx = await stoppedTurn();
      await wait(INTERRUPT_CONFIRM_TIMEOUT_MS / 2);
      await end(ctx);
      const settled = ctx.view().status;
      await wait(INTERRUPT_CONFIRM_TIMEOUT_MS * 2);
      expect(ctx.view().status).toBe(settled);
      expect(ctx.toasts).toEqual([]);
      ctx.detach();
    });

    it("is forgotten when another conversation is shown", async () => {
      const ctx = await stoppedTurn();
      ctx.show("img2");
      await wait(INTERRUPT_CONFIRM_TIMEOUT_MS * 2);
      expect(ctx.toasts).toEqual([]);
      ctx.detach();
    });
  });

  it("catches an onToolResult that throws and goes on with later events", async () => {
    const onToolResult = vi.fn(() => {
      throw new Error("panel gone");
    });
    const { fake, view } = setup({}, { onToolResult });
    await settle();
    await send(view, "你好");
    await emit(fake, "tool_use_start", { toolCallId: "c1", toolName: "gen" });
    await emit(fake, "tool_result_message", { toolCallId: "c1", toolName: "gen", isError: true, result: "x", toolResult: { output: "x" } });
    await emit(fake, "text_delta", { text: "继续" });
    expect(onToolResult).toHaveBeenCalledWith("gen", true, "x");
    expect(error).toHaveBeenCalledWith("[ui/useAgent]", "onToolResult callback threw", expect.any(Error));
    expect(entryList(view()).slice(1)).toEqual(["assistant assistant_* queued []", "  tool_* tool c1 gen {} success", '  text_* text streaming ""']);
    expect(view().streamingText).toBe("继续");
  });

  describe("history and switching", () => {
    const stored = [userMessage("u1"), assistantMessage("a1", "好的")];

    it("loads the history once and ignores an answer that comes after a switch", async () => {
      const late = deferred<unknown>();
      const { fake, view, show, hook } = setup({
        image_messages_request: (data) => (data.imageId === "img1" ? late.promise : { messages: [userMessage("v1", "别的")] }),
      });
      show("img2");
      await settle();
      expect(entryList(view())).toEqual(["user v1 success"]);
      await act(async () => late.resolve({ messages: stored }));
      expect(entryList(view())).toEqual(["user v1 success"]);

      hook.rerender({ client: fake.client, imageId: "img2" });
      await settle();
      expect(fake.requestsOf("image_messages_request").map((data) => data.imageId)).toEqual(["img1", "img2"]);
    });

    it.each([
      { name: "a failed request", answer: () => Promise.reject(new Error("Image not found: img1")), entries: [] },
      { name: "a reply error", answer: () => ({ error: "Image not found" }), entries: [] },
      { name: "another failure, which keeps the state", answer: () => Promise.reject(new Error("Request timeout: image_messages_request")), entries: ["user u1 success", "assistant a1 queued []"] },
    ])("a conversation the server does not know resets: $name", async ({ answer, entries }) => {
      conversationCache.save("img1", busyState({ type: "AGENT_STATUS", status: "idle" }));
      const { view } = setup({ image_messages_request: answer });
      await settle();
      expect(entryList(view())).toEqual(entries);
    });

    it("shows a conversation from the cache when the user comes back within 300 s, and empty after", async () => {
      let answer = deferred<unknown>();
      const { view, show, fake } = setup({ image_messages_request: () => answer.promise });
      await act(async () => answer.resolve({ messages: stored }));
      expect(entryList(view())).toHaveLength(3);

      answer = deferred();
      show("img2");
      expect(view().conversations).toEqual([]);
      await wait(300_000);
      show("img1");
      expect(entryList(view())).toEqual(["user u1 success", "assistant assistant_a1 completed [a1]", '  text_a1 text completed "好的"']);

      show("img2");
      await wait(300_001);
      show("img1");
      expect(view().conversations).toEqual([]);
      await act(async () => answer.resolve({ messages: stored }));
      expect(entryList(view())).toHaveLength(3);
      expect(fake.requestsOf("image_messages_request").map((data) => data.imageId)).toEqual(["img1", "img2", "img1", "img2", "img1"]);
    });

    it.each<{ name: string; answer: Answer; entries: string[]; status: string }>([
      {
        name: "the history ends with an answer: it is taken and the agent is idle",
        answer: () => ({ messages: stored }),
        entries: ["user u1 success", "assistant assistant_a1 completed [a1]", '  text_a1 text completed "好的"'],
        status: "idle",
      },
      {
        name: "the history ends with an error entry: the same",
        answer: () => ({ messages: [userMessage("u1"), { subtype: "error", id: "e1", timestamp: 3, content: "失败", errorCode: "X" }] }),
        entries: ["user u1 success", 'error e1 "失败" X'],
        status: "idle",
      },
      {
        name: "the history ends with the user's message: the turn goes on",
        answer: () => ({ messages: [userMessage("u1")] }),
        entries: ["user u1 success", "assistant a1 queued []"],
        status: "thinking",
      },
      { name: "the server no longer knows it: reset", answer: () => ({ error: "Image not found" }), entries: [], status: "idle" },
    ])("500 ms after restoring a busy conversation it checks the server: $name", async ({ answer, entries, status }) => {
      conversationCache.save("img1", busyState());
      let calls = 0;
      const { fake, view } = setup({ image_messages_request: (data) => (++calls === 1 ? new Promise(() => {}) : answer(data)) });
      expect(view().status).toBe("thinking");
      await wait(499);
      expect(fake.requestsOf("image_messages_request")).toHaveLength(1);
      await wait(1);
      expect(fake.requestsOf("image_messages_request")).toHaveLength(2);
      expect(entryList(view())).toEqual(entries);
      expect(view().status).toBe(status);
    });

    it("does not check a restored conversation that was idle", async () => {
      conversationCache.save("img1", busyState({ type: "AGENT_STATUS", status: "idle" }));
      const { fake } = setup({ image_messages_request: () => new Promise(() => {}) });
      await wait(5_000);
      expect(fake.requestsOf("image_messages_request")).toHaveLength(1);
    });

    it("drops the reply of a send made before a switch", async () => {
      const reply = deferred<unknown>();
      const { view, show } = setup({ message_send_request: () => reply.promise });
      await settle();
      const sending = view().send("你好");
      show("img2");
      await act(async () => {
        reply.reject(new Error("Request timeout: message_send_request"));
        await sending;
      });
      expect(view()).toMatchObject({ conversations: [], status: "idle" });
    });
  });

  describe("a turn that goes on while another conversation is shown", () => {
    // The server's stored history during the turn and after it.
    const during = [userMessage("u1")];
    const after = [userMessage("u1"), assistantMessage("a1", "开头，中间，结尾")];

    async function leaveDuringTurn(awayMs: number) {
      let stored: StoredMessage[] = [];
      const ctx = setup({ image_messages_request: (data) => ({ messages: data.imageId === "img1" ? stored : [] }) });
      await settle();
      await send(ctx.view, "写一篇笔记");
      await emit(ctx.fake, "conversation_start");
      await emit(ctx.fake, "conversation_responding");
      await emit(ctx.fake, "text_delta", { text: "开头，" });
      stored = during;
      ctx.show("img2");
      await settle();
      await wait(awayMs);
      ctx.show("img1");
      await settle();
      return { ...ctx, finishTurn: () => (stored = after) };
    }

    it("keeps receiving its deltas after coming back, and shows the stored answer at its end", async () => {
      const { fake, view, finishTurn } = await leaveDuringTurn(10_000);
      expect(entryList(view())).toEqual(["user u1 success", "assistant assistant_* streaming []"]);
      expect(view().status).toBe("responding");

      await emit(fake, "text_delta", { text: "结尾" });
      expect(view().streamingText).toBe("结尾");
      expect(entryList(view())).toEqual(["user u1 success", "assistant assistant_* streaming []", '  text_* text streaming ""']);
      await wait(500);

      finishTurn();
      await emit(fake, "conversation_end");
      await settle();
      expect(entryList(view())).toEqual(["user u1 success", "assistant assistant_a1 completed [a1]", '  text_a1 text completed "开头，中间，结尾"']);
      expect(view().status).toBe("idle");
    });

    it("shows the stored answer at the end when the cache had expired and the deltas found no entry", async () => {
      const { fake, view, finishTurn } = await leaveDuringTurn(300_001);
      expect(entryList(view())).toEqual(["user u1 success"]);
      await emit(fake, "conversation_responding");
      await emit(fake, "text_delta", { text: "结尾" });
      expect(warn).toHaveBeenCalledWith("[Reducer]", "TEXT_BLOCK_DELTA IGNORED - no streaming conversation!", "");

      finishTurn();
      await emit(fake, "conversation_end");
      await settle();
      expect(entryList(view())).toEqual(["user u1 success", "assistant assistant_a1 completed [a1]", '  text_a1 text completed "开头，中间，结尾"']);
    });
  });
});
