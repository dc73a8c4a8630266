import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { StoredMessage } from "../../../lib/agent-client/types";
import { convertHistory } from "./convert-history";
import { entryList } from "./testing/summary";

const callOf = (id: string, callId: string, timestamp: number, parentId?: string): StoredMessage => ({
  subtype: "tool-call",
  id,
  timestamp,
  ...(parentId !== undefined && { parentId }),
  toolCall: { id: callId, name: `tool_${callId}`, input: { n: callId } },
});
const resultOf = (id: string, callId: string, timestamp: number, output: unknown): StoredMessage => ({
  subtype: "tool-result",
  id,
  timestamp,
  toolCallId: callId,
  toolResult: { output },
});

// A stored turn as the server keeps it: the calls and results are separate messages, stored
// after the assistant messages that made them; one call lost its parent.
const stored: StoredMessage[] = [
  { subtype: "user", id: "u1", timestamp: 1000, content: "帮我查一下" },
  { subtype: "assistant", id: "a1", timestamp: 2000, content: "先查一下" },
  callOf("c1", "k1", 2100, "a1"),
  callOf("c2", "k2", 2200, "a1"),
  resultOf("r1", "k1", 3600, { type: "text", value: "3 条" }),
  callOf("c4", "k4", 4500),
  { subtype: "assistant", id: "a2", timestamp: 4000, content: [{ type: "text", text: "结果" }, { type: "reasoning" }, { type: "text", text: "如下" }] },
  callOf("c3", "k3", 4100, "a2"),
  resultOf("r3", "k3", 4600, { type: "error-text", value: "超时" }),
  { subtype: "user", id: "u1", timestamp: 9999, content: "a repeated id" },
  { subtype: "error", id: "e1", timestamp: 5000, content: "出错了", errorCode: "AGENT_FAILED" },
  { subtype: "user", id: "u2", timestamp: 6000, content: [{ type: "text", text: "再试" }, { type: "image", data: "eA==", mediaType: "image/png" }] },
  { subtype: "assistant", id: "a3", timestamp: 7000, content: "" },
];

beforeEach(() => vi.useFakeTimers({ now: 8_000_000 }));
afterEach(() => vi.useRealTimers());

describe("convertHistory", () => {
  it("merges consecutive assistant messages, puts calls under their parent and orphans in a last entry", () => {
    const { conversations } = convertHistory(stored);
    expect(entryList({ conversations })).toEqual([
      "user u1 success",
      "assistant assistant_a1 completed [a1,a2]",
      '  text_a1 text completed "先查一下"',
      '  c1 tool k1 tool_k1 {"n":"k1"} success',
      '  c2 tool k2 tool_k2 {"n":"k2"} executing',
      '  text_a2 text completed "结果如下"',
      '  c3 tool k3 tool_k3 {"n":"k3"} error',
      'error e1 "出错了" AGENT_FAILED',
      "user u2 success",
      "assistant assistant_a3 completed [a3]",
      "assistant assistant_orphan_8000000 completed []",
      '  c4 tool k4 tool_k4 {"n":"k4"} executing',
    ]);
    expect(conversations[0]).toMatchObject({ content: "帮我查一下", timestamp: 1000 });
    expect(conversations[5]).toMatchObject({ timestamp: 4500 });
  });

  it("gives tool blocks their output and the time between call and result", () => {
    const merged = convertHistory(stored).conversations[1];
    const tools = merged?.type === "assistant" ? merged.blocks.filter((block) => block.type === "tool") : [];
    expect(tools.map(({ output, duration, timestamp }) => ({ output, duration, timestamp }))).toEqual([
      { output: { type: "text", value: "3 条" }, duration: 1.5, timestamp: 2100 },
      { output: undefined, duration: undefined, timestamp: 2200 },
      { output: { type: "error-text", value: "超时" }, duration: 0.5, timestamp: 4100 },
    ]);
  });

  it("records every stored id, tool calls and results included, and maps no calls", () => {
    const { conversationIds, pendingToolCalls } = convertHistory(stored);
    for (const id of ["u1", "a1", "a2", "c1", "c2", "c3", "c4", "r1", "r3", "e1", "u2", "a3", "assistant_a1"]) {
      expect(conversationIds.has(id), id).toBe(true);
    }
    expect(pendingToolCalls.size).toBe(0);
  });

  it.each<{ name: string; messages: StoredMessage[]; entries: string[] }>([
    { name: "an empty history", messages: [], entries: [] },
    {
      name: "a user message closes the open assistant entry",
      messages: [
        { subtype: "assistant", id: "a1", timestamp: 1, content: "一" },
        { subtype: "user", id: "u1", timestamp: 2, content: "二" },
        { subtype: "assistant", id: "a2", timestamp: 3, content: "三" },
      ],
      entries: ["assistant assistant_a1 completed [a1]", '  text_a1 text completed "一"', "user u1 success", "assistant assistant_a2 completed [a2]", '  text_a2 text completed "三"'],
    },
    {
      name: "only orphan calls",
      messages: [callOf("c1", "k1", 5), resultOf("r1", "k1", 7, "ok")],
      entries: ["assistant assistant_orphan_8000000 completed []", '  c1 tool k1 tool_k1 {"n":"k1"} success'],
    },
    {
      name: "calls whose parent is named like the orphan group stay with that parent",
      messages: [{ subtype: "assistant", id: "orphan", timestamp: 1, content: "" }, callOf("c1", "k1", 2, "orphan")],
      entries: ["assistant assistant_orphan completed [orphan]", '  c1 tool k1 tool_k1 {"n":"k1"} executing'],
    },
  ])("$name", ({ messages, entries }) => {
    expect(entryList(convertHistory(messages))).toEqual(entries);
  });
});
