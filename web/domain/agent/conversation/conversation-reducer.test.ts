import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { StoredMessage } from "../../../lib/agent-client/types";
import { conversationReducer, type ConversationAction } from "./conversation-reducer";
import { entryList, summary } from "./testing/summary";
import { initialConversationState, type ConversationState, type ToolBlock } from "./types";

const run = (actions: ConversationAction[], from: ConversationState = initialConversationState()) =>
  actions.reduce(conversationReducer, from);

const start = (id = "a1"): ConversationAction => ({ type: "ASSISTANT_CONVERSATION_START", id });
const messageStart = (messageId: string): ConversationAction => ({ type: "ASSISTANT_CONVERSATION_MESSAGE_START", messageId });
const delta = (text: string): ConversationAction => ({ type: "TEXT_BLOCK_DELTA", text });
const finish: ConversationAction = { type: "ASSISTANT_CONVERSATION_FINISH" };
const plan = (toolCallId: string): ConversationAction => ({ type: "TOOL_BLOCK_PLANNING", toolCallId, toolName: "mcp__xhs__search" });
const call = (id: string, toolCallId: string, parentId?: string): ConversationAction => ({
  type: "TOOL_BLOCK_ADD",
  message: { id, ...(parentId !== undefined && { parentId }), timestamp: 5, toolCall: { id: toolCallId, name: "mcp__xhs__search", input: { q: "猫" } } },
});
const result = (toolCallId: string, output: unknown, isError = false): ConversationAction => ({
  type: "TOOL_BLOCK_RESULT",
  message: { toolCallId, toolName: "mcp__xhs__search", isError, result: output, toolResult: { output } },
});
const user = (id: string, status: "pending" | "success" = "pending"): ConversationAction => ({
  type: "USER_CONVERSATION_ADD",
  conversation: { type: "user", id, content: "你好", timestamp: 1, status },
});
const history = (messages: StoredMessage[]): ConversationAction => ({ type: "LOAD_HISTORY", messages });

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  vi.spyOn(console, "debug").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("conversationReducer", () => {
  it.each<{ name: string; actions: ConversationAction[]; entries: string[]; streaming?: string | null; text?: string; pending?: Record<string, string> }>([
    {
      name: "deltas grow streamingText while their block stays empty",
      actions: [start(), delta("你"), delta("好"), delta(" ")],
      entries: ["assistant a1 queued []", '  text_* text streaming ""'],
      streaming: "a1",
      text: "你好 ",
    },
    {
      name: "finishing moves the streamed text into its block",
      actions: [start(), messageStart("m1"), delta("Hel"), delta("lo"), finish],
      entries: ["assistant a1 completed [m1]", '  text_* text completed "Hello"'],
    },
    {
      name: "a delta with no streaming entry is dropped",
      actions: [start(), finish, delta("late")],
      entries: ["assistant a1 completed []"],
    },
    {
      name: "text before a tool is closed when the tool is planned; text after it opens a new block",
      actions: [start(), messageStart("m1"), delta("Look"), delta("ing"), plan("c1"), call("t1", "c1", "m1"), result("c1", { hits: 3 }), delta("Done")],
      entries: [
        "assistant a1 queued [m1]",
        '  text_* text completed "Looking"',
        '  tool_* tool c1 mcp__xhs__search {"q":"猫"} success',
        '  text_* text streaming ""',
      ],
      streaming: "a1",
      text: "Done",
    },
    {
      name: "an announced call fills in its planned block and keeps it mapped until the result",
      actions: [start(), plan("c1"), call("t1", "c1")],
      entries: ["assistant a1 queued []", '  tool_* tool c1 mcp__xhs__search {"q":"猫"} executing'],
      streaming: "a1",
      pending: { c1: "a1" },
    },
    {
      name: "a call finishes streamed text before it lands",
      actions: [start(), delta("先查"), call("t1", "c1")],
      entries: ["assistant a1 queued []", '  text_* text completed "先查"', '  t1 tool c1 mcp__xhs__search {"q":"猫"} executing'],
      streaming: "a1",
      pending: { c1: "a1" },
    },
    {
      name: "an unannounced call lands in the entry whose messageIds hold its parent, not the streaming one",
      actions: [start("a1"), messageStart("m1"), finish, user("u2"), start("a2"), call("t1", "c1", "m1")],
      entries: ["assistant a1 completed [m1]", '  t1 tool c1 mcp__xhs__search {"q":"猫"} executing', "user u2 pending", "assistant a2 queued []"],
      streaming: "a2",
      pending: { c1: "a1" },
    },
    {
      name: "an unannounced call with an unknown parent goes to the streaming entry",
      actions: [start(), call("t1", "c1", "m9")],
      entries: ["assistant a1 queued []", '  t1 tool c1 mcp__xhs__search {"q":"猫"} executing'],
      streaming: "a1",
      pending: { c1: "a1" },
    },
    {
      name: "an unannounced call with nowhere to go opens an entry for itself",
      actions: [user("u1"), call("t1", "c1", "m9")],
      entries: ["user u1 pending", "assistant assistant_for_t1 streaming [m9]", '  t1 tool c1 mcp__xhs__search {"q":"猫"} executing'],
      streaming: "assistant_for_t1",
      pending: { c1: "assistant_for_t1" },
    },
    {
      name: "a call without a parent and without a streaming entry opens an entry with no message ids",
      actions: [call("t1", "c1")],
      entries: ["assistant assistant_for_t1 streaming []", '  t1 tool c1 mcp__xhs__search {"q":"猫"} executing'],
      streaming: "assistant_for_t1",
      pending: { c1: "assistant_for_t1" },
    },
    {
      name: "a tool planned after the end reopens the last assistant entry instead of opening a bubble",
      actions: [start(), delta("hi"), finish, user("u2", "success"), plan("c1")],
      entries: ["assistant a1 streaming []", '  text_* text completed "hi"', '  tool_* tool c1 mcp__xhs__search {} planning', "user u2 success"],
      streaming: "a1",
      pending: { c1: "a1" },
    },
    {
      name: "a tool planned with no assistant entry at all opens a streaming one",
      actions: [user("u1"), plan("c1")],
      entries: ["user u1 pending", "assistant assistant_* streaming []", '  tool_* tool c1 mcp__xhs__search {} planning'],
      streaming: "assistant_*",
      pending: { c1: "assistant_*" },
    },
    {
      name: "results of calls nobody knows are dropped",
      actions: [start(), result("c9", "x")],
      entries: ["assistant a1 queued []"],
      streaming: "a1",
    },
    {
      name: "a result for a history block still executing is dropped",
      actions: [
        history([
          { subtype: "assistant", id: "m1", timestamp: 1, content: "" },
          { subtype: "tool-call", id: "t1", timestamp: 2, parentId: "m1", toolCall: { id: "c1", name: "search", input: {} } },
        ]),
        result("c1", "late"),
      ],
      entries: ["assistant assistant_m1 completed [m1]", "  t1 tool c1 search {} executing"],
    },
    {
      name: "duplicate ids of user, assistant and error entries are ignored",
      actions: [
        user("u1"),
        user("u1", "success"),
        start("a1"),
        finish,
        start("a1"),
        { type: "ERROR_CONVERSATION_ADD", message: { id: "e1", content: "出错了", timestamp: 3, errorCode: "E1" } },
        { type: "ERROR_CONVERSATION_ADD", message: { id: "e1", content: "again", timestamp: 4 } },
        { type: "ERROR_CONVERSATION_ADD", message: { id: "u1", content: "clash", timestamp: 4 } },
      ],
      entries: ["user u1 pending", "assistant a1 completed []", 'error e1 "出错了" E1'],
    },
    {
      name: "a user status goes to the last pending user entry only",
      actions: [user("u1"), user("u2"), user("u3", "success"), { type: "USER_CONVERSATION_STATUS", status: "error", errorCode: "SEND_FAILED" }],
      entries: ["user u1 pending", "user u2 error SEND_FAILED", "user u3 success"],
    },
    {
      name: "entry status and message ids need a streaming entry",
      actions: [start(), finish, messageStart("m2"), { type: "ASSISTANT_CONVERSATION_STATUS", status: "thinking" }],
      entries: ["assistant a1 completed []"],
    },
    {
      name: "resuming reopens the last assistant entry when the list ends with one",
      actions: [user("u1", "success"), start(), delta("part"), finish, { type: "ASSISTANT_CONVERSATION_RESUME" }, delta("more")],
      entries: ["user u1 success", "assistant a1 streaming []", '  text_* text completed "part"', '  text_* text streaming ""'],
      streaming: "a1",
      text: "more",
    },
    {
      name: "resuming after a user entry opens a new assistant entry below it",
      actions: [start(), finish, user("u2", "success"), { type: "ASSISTANT_CONVERSATION_RESUME" }, delta("x")],
      entries: ["assistant a1 completed []", "user u2 success", "assistant assistant_* streaming []", '  text_* text streaming ""'],
      streaming: "assistant_*",
      text: "x",
    },
    {
      name: "resuming keeps a streaming entry that still exists",
      actions: [start(), delta("x"), { type: "ASSISTANT_CONVERSATION_RESUME" }, delta("y")],
      entries: ["assistant a1 queued []", '  text_* text streaming ""'],
      streaming: "a1",
      text: "xy",
    },
  ])("$name", ({ actions, entries, streaming = null, text = "", pending = {} }) => {
    expect(summary(run(actions))).toEqual({ entries, streaming, text, pending });
  });

  it.each([
    { name: "isError set but output is no error-text", output: "boom", isError: true, status: "success" },
    { name: "error-text output with isError unset", output: { type: "error-text", value: "权限不足" }, isError: false, status: "error" },
    { name: "an object output of another type", output: { type: "text", value: "ok" }, isError: false, status: "success" },
    { name: "a null output", output: null, isError: true, status: "success" },
  ])("a result's status comes from its output: $name", ({ output, isError, status }) => {
    const planned = run([start(), plan("c1")]);
    vi.advanceTimersByTime(2500);
    const state = run([call("t1", "c1"), result("c1", output, isError)], planned);
    const block = (state.conversations[0] as { blocks: ToolBlock[] }).blocks[0]!;
    expect(block).toMatchObject({ status, output, duration: 2.5, startTime: 1_000_000, timestamp: 1_000_000 });
    expect(state.pendingToolCalls.size).toBe(0);
  });

  it("finishing is idempotent, and clears the streaming fields when the entry has vanished", () => {
    const once = run([start(), delta("a"), finish]);
    expect(conversationReducer(once, finish)).toBe(once);

    const orphaned = { ...initialConversationState(), streamingConversationId: "gone", currentTextBlockId: "text_1", streamingText: "x" };
    expect(summary(conversationReducer(orphaned, finish))).toEqual({ entries: [], streaming: null, text: "", pending: {} });
  });

  it("a history load replaces the entries and streaming fields but keeps errors and the agent status", () => {
    const state = run([
      start(),
      delta("streaming"),
      { type: "ERROR_ADD", error: { message: "坏了", code: "X", recoverable: false } },
      { type: "AGENT_STATUS", status: "responding" },
      history([{ subtype: "user", id: "u1", timestamp: 1, content: "问" }]),
    ]);
    expect(summary(state)).toEqual({ entries: ["user u1 success"], streaming: null, text: "", pending: {} });
    expect(state.currentTextBlockId).toBeNull();
    expect(state.errors).toEqual([{ message: "坏了", code: "X", recoverable: false }]);
    expect(state.agentStatus).toBe("responding");
    expect(run([{ type: "ERRORS_CLEAR" }, { type: "RESET" }], state)).toEqual(initialConversationState());
  });

  it("a restored state owns its set and map", () => {
    const saved = run([start(), plan("c1")]);
    const restored = conversationReducer(initialConversationState(), { type: "RESTORE", state: saved });
    expect(summary(restored)).toEqual(summary(saved));
    (saved.conversationIds as Set<string>).add("later");
    (saved.pendingToolCalls as Map<string, string>).clear();
    expect(restored.conversationIds.has("later")).toBe(false);
    expect(restored.pendingToolCalls.get("c1")).toBe("a1");
  });

  it("a delta copies neither the entry list nor the id set nor the call map; a result copies only its entry", () => {
    const before = run([user("u0", "success"), start(), plan("c1"), call("t1", "c1"), delta("a")]);
    const after = conversationReducer(before, delta("b"));
    expect(after.conversations).toBe(before.conversations);
    expect(after.conversationIds).toBe(before.conversationIds);
    expect(after.pendingToolCalls).toBe(before.pendingToolCalls);

    const resulted = conversationReducer(before, result("c1", "ok"));
    expect(resulted.conversations[0]).toBe(before.conversations[0]);
    expect(resulted.conversationIds).toBe(before.conversationIds);
    expect(entryList(resulted)).toContain('  tool_* tool c1 mcp__xhs__search {"q":"猫"} success');
  });
});
