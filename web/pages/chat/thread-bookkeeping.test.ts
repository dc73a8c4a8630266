import { describe, expect, it } from "vitest";

import type { AgentThreads } from "../../notes/draft-brief";
import {
  forkSources,
  outcomeToast,
  paneSession,
  resumedToast,
  selectionTopicIdOf,
  threadsToTry,
  withActiveThread,
  withNewThread,
  withoutDeadThreads,
  withoutThread,
  withResumedThread,
} from "./thread-bookkeeping";

const threads: AgentThreads = {
  "1": { threads: ["a1", "a2", "a3"], activeThreadId: "a2" },
  "2": { threads: ["b1", "b2"], activeThreadId: "b2" },
  "3": { threads: ["c1"] },
};

describe("which sessions are tried", () => {
  it.each<[string, AgentThreads[string] | undefined, string[]]>([
    ["the active thread, then newest first", threads["1"], ["a2", "a3", "a1"]],
    ["newest first without an active thread", { threads: ["x", "y"] }, ["y", "x"]],
    ["nothing for no slot", undefined, []],
  ])("resuming: %s", (_case, slot, expected) => {
    expect(threadsToTry(slot)).toEqual(expected);
  });

  it.each<[string, string | undefined, string, string[]]>([
    ["the current agent first, then the others, never the chosen one", "2", "4", ["b2", "b1", "a2", "a3", "a1", "c1"]],
    ["the chosen agent's own threads are left out", "2", "1", ["b2", "b1", "c1"]],
    ["no current agent", undefined, "3", ["a2", "a3", "a1", "b2", "b1"]],
  ])("forking: %s", (_case, current, chosen, expected) => {
    expect(forkSources(threads, current, chosen)).toEqual(expected);
  });
});

describe("what the metadata holds afterwards", () => {
  it("drops dead threads and empty slots, and a dead active thread gives way to the last", () => {
    expect(withoutDeadThreads(threads, new Set(["a2", "c1", "b1"]))).toEqual({
      "1": { threads: ["a1", "a3"], activeThreadId: "a3" },
      "2": { threads: ["b2"], activeThreadId: "b2" },
    });
  });

  it("appends a new session to its agent's slot and makes it active", () => {
    expect(withNewThread(threads, new Set(["c1"]), "3", "c2")).toEqual({
      "1": threads["1"],
      "2": threads["2"],
      "3": { threads: ["c2"], activeThreadId: "c2" },
    });
    expect(withNewThread(undefined, new Set(), "9", "n1")).toEqual({ "9": { threads: ["n1"], activeThreadId: "n1" } });
  });

  it("points a resumed slot at the thread that started, without its dead ones", () => {
    expect(withResumedThread(threads, "1", "a3", new Set(["a2"]))).toEqual({
      ...threads,
      "1": { threads: ["a1", "a3"], activeThreadId: "a3" },
    });
  });

  it.each<[string, string, string, AgentThreads]>([
    ["the active thread: the last remaining one takes over", "1", "a2", { ...threads, "1": { threads: ["a1", "a3"], activeThreadId: "a3" } }],
    ["another thread: the active one stays", "1", "a1", { ...threads, "1": { threads: ["a2", "a3"], activeThreadId: "a2" } }],
    ["the only thread: the slot goes", "3", "c1", { "1": threads["1"]!, "2": threads["2"]! }],
  ])("deleting %s", (_case, agentId, threadId, expected) => {
    expect(withoutThread(threads, agentId, threadId)).toEqual(expected);
  });

  it("switches the active thread of one slot", () => {
    expect(withActiveThread(threads, "2", "b1")).toEqual({ ...threads, "2": { threads: ["b1", "b2"], activeThreadId: "b1" } });
  });
});

describe("paneSession", () => {
  it.each<[string, AgentThreads | undefined, string | undefined, string | null]>([
    ["the current agent's active thread", threads, "1", "a2"],
    ["else its last thread", threads, "3", "c1"],
    ["none for an agent without threads", threads, "9", null],
    ["none without a current agent", threads, undefined, null],
    ["none without threads", undefined, "1", null],
  ])("%s", (_case, agentThreads, current, expected) => {
    expect(paneSession(agentThreads, current)).toBe(expected);
  });
});

describe("toasts", () => {
  it.each<[string, Parameters<typeof outcomeToast>[0], string]>([
    ["a rebuild comes first", { name: "写手", rebuilt: true, newThread: true, copiedMessageCount: 3 }, "写手 会话已重建 · 笔记沉淀的偏好/对标 AI 仍能拉到"],
    ["then a new thread", { name: "写手", rebuilt: false, newThread: true, copiedMessageCount: 3 }, "已为 写手 新开一条对话"],
    ["then an inherited history", { name: "写手", rebuilt: false, newThread: false, copiedMessageCount: 3 }, "已切到 写手, 继承了 3 条对话历史"],
    ["else the plain switch", { name: "写手", rebuilt: false, newThread: false, copiedMessageCount: 0 }, "已切到 写手"],
  ])("new session: %s", (_case, outcome, text) => {
    expect(outcomeToast(outcome)).toBe(text);
  });

  it.each<[boolean, number, ReturnType<typeof resumedToast>]>([
    [true, 0, { kind: "success", text: "已切回 写手" }],
    [false, 2, { kind: "warn", text: "已切回 写手 · 上一条对话已失效, 改用旧的一条 (清掉 2 条死会话)" }],
  ])("resumed (active %s, %s dead)", (active, dead, expected) => {
    expect(resumedToast("写手", active, dead)).toEqual(expected);
  });
});

it.each<[string | undefined, string | undefined]>([
  ["selection-topic:42", "42"],
  ["track-report:7", undefined],
  [undefined, undefined],
])("the topic id of source %s is %s", (source, id) => {
  expect(selectionTopicIdOf(source)).toBe(id);
});
