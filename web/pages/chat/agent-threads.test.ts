// The thread operations of the immersive pane against the real layout store, with the session
// calls played by the test and a metadata writer that does what the drafts plugin does: merge the
// patch into the open draft's brief.
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ImageConfig, ImageRecord } from "../../lib/agent-client/types";
import { attachDialogHost } from "../../lib/dialogs";
import type { AgentThreads, DraftBrief } from "../../notes/draft-brief";
import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import { testAgentRole } from "../../roles/test-support/agent-role";
import { useAgentThreads, type ThreadOperationDeps } from "./agent-threads";

const store = () => useWorkspaceLayoutStore.getState();
const initial = store();
const writer = testAgentRole(1, "写手");
const planner = testAgentRole("c-2", "文案");

let toasts: string[];
let dead: Set<string>;
let calls: string[];
let created: ImageConfig[];
let patches: Record<string, unknown>[];
let detach: () => void;
let deps: ThreadOperationDeps;

const open = (brief: Partial<DraftBrief> = {}) => store().setCurrentDraftBrief({ draftId: "42", draftTitle: "通勤穿搭", ...brief });
const threadsNow = () => store().currentDraftBrief?.agentThreads;

beforeEach(() => {
  useWorkspaceLayoutStore.setState(initial, true);
  toasts = [];
  dead = new Set();
  calls = [];
  created = [];
  patches = [];
  detach = attachDialogHost({ addToast: (t) => toasts.push(`${t.type}:${t.message}`), showConfirm: () => {}, showPrompt: () => {} });
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  store().registerDraftMetadataPatchHandler(async (patch) => {
    patches.push(patch);
    const brief = store().currentDraftBrief;
    if (brief) store().setCurrentDraftBrief({ ...brief, ...patch });
  });
  let made = 0;
  deps = {
    agents: [writer],
    // The planner is hidden from the list but known by id.
    agentsMap: { "1": writer, "c-2": planner },
    runImage: async (id) => {
      calls.push(`run ${id}`);
      if (dead.has(id)) throw new Error(`Image not found: ${id}`);
      return { agentId: `agent-${id}`, reused: false };
    },
    forkImage: async (source, config) => {
      calls.push(`fork ${source}`);
      if (dead.has(source)) throw new Error(`Image not found: ${source}`);
      created.push(config);
      return { record: { imageId: `fork-${++made}` }, copiedMessageCount: 4 };
    },
    createImage: async (config): Promise<ImageRecord> => {
      calls.push("create");
      created.push(config);
      return { imageId: `new-${++made}` };
    },
    updateImage: async (id, updates) => {
      calls.push(`update ${id} ${JSON.stringify(updates)}`);
      return {};
    },
  };
});

afterEach(() => {
  cleanup();
  detach();
  vi.restoreAllMocks();
});

const operations = () => renderHook(() => useAgentThreads(deps)).result.current;
const run = async (operation: (ops: ReturnType<typeof operations>) => Promise<unknown>) => {
  const ops = operations();
  await act(() => operation(ops));
};
const writerThreads: AgentThreads = { "1": { threads: ["a1", "a2"], activeThreadId: "a2" } };

describe("selecting an agent", () => {
  it("resumes the active thread", async () => {
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    await run((ops) => ops.onSelectAgent("1"));
    expect(calls).toEqual(["run a2"]);
    expect(threadsNow()).toEqual(writerThreads);
    expect(toasts).toEqual(["success:已切回 写手"]);
  });

  it("falls back to an older thread and drops the dead one", async () => {
    dead.add("a2");
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    await run((ops) => ops.onSelectAgent("1"));
    expect(calls).toEqual(["run a2", "run a1"]);
    expect(threadsNow()).toEqual({ "1": { threads: ["a1"], activeThreadId: "a1" } });
    expect(toasts).toEqual(["warn:已切回 写手 · 上一条对话已失效, 改用旧的一条 (清掉 1 条死会话)"]);
  });

  it("rebuilds an empty session when every thread is gone", async () => {
    dead = new Set(["a1", "a2"]);
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    await run((ops) => ops.onSelectAgent("1"));
    expect(calls).toEqual(["run a2", "run a1", "create", "run new-1"]);
    expect(threadsNow()).toEqual({ "1": { threads: ["new-1"], activeThreadId: "new-1" } });
    expect(store().currentDraftBrief?.currentAgentId).toBe("1");
    expect(toasts).toEqual(["warn:写手的对话历史已失效, 正在重建空会话", "success:写手 会话已重建 · 笔记沉淀的偏好/对标 AI 仍能拉到"]);
  });

  it("forks the current agent's history for an agent new to the draft", async () => {
    open({ agentThreads: writerThreads, currentAgentId: "1", topicSource: "selection-topic:9" });
    await run((ops) => ops.onSelectAgent("c-2"));
    expect(calls).toEqual(["fork a2", "run fork-1"]);
    expect(created[0]).toMatchObject({ roleId: "c-2", description: "沉浸式 · 文案" });
    expect(created[0]?.name).toMatch(/^c-2_draft42_\d+$/);
    expect(threadsNow()).toEqual({ ...writerThreads, "c-2": { threads: ["fork-1"], activeThreadId: "fork-1" } });
    expect(store().currentDraftBrief?.currentAgentId).toBe("c-2");
    expect(toasts).toEqual(["success:已切到 文案, 继承了 4 条对话历史"]);
  });

  it("creates afresh when every fork source is gone, and forgets them", async () => {
    dead = new Set(["a1", "a2"]);
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    await run((ops) => ops.onSelectAgent("c-2"));
    expect(calls).toEqual(["fork a2", "fork a1", "create", "run new-1"]);
    expect(threadsNow()).toEqual({ "c-2": { threads: ["new-1"], activeThreadId: "new-1" } });
    expect(toasts).toEqual(["warn:2 条历史会话已失效, 改建空会话 (笔记沉淀仍保留, AI 会拉到偏好/对标)", "success:已切到 文案"]);
  });

  it("opens a new thread beside the old ones", async () => {
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    await run((ops) => ops.onNewThread("1"));
    expect(calls).toEqual(["create", "run new-1"]);
    expect(threadsNow()).toEqual({ "1": { threads: ["a1", "a2", "new-1"], activeThreadId: "new-1" } });
    expect(toasts).toEqual(["success:已为 写手 新开一条对话"]);
  });

  it("starts one operation for two quick clicks", async () => {
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    const ops = operations();
    await act(() => Promise.all([ops.onSelectAgent("c-2"), ops.onSelectAgent("c-2")]));
    expect(calls).toEqual(["fork a2", "run fork-1"]);
    expect(console.log).toHaveBeenCalledWith("[Immersive]", "inflight, ignoring repeat:", "42:c-2:switch");
  });

  it("releases the operation after a failure, so the next click works", async () => {
    open();
    deps.createImage = async () => {
      throw new Error("Veyra not available");
    };
    const ops = operations();
    await act(() => ops.onSelectAgent("1"));
    expect(toasts).toEqual(["error:角色切换失败: Veyra not available"]);
    deps.createImage = async () => ({ imageId: "new-9" });
    await act(() => ops.onSelectAgent("1"));
    expect(threadsNow()).toEqual({ "1": { threads: ["new-9"], activeThreadId: "new-9" } });
  });

  it("abandons the write when the user switched drafts meanwhile", async () => {
    open({ agentThreads: writerThreads, currentAgentId: "1" });
    deps.forkImage = async () => {
      open({ draftId: "43", draftTitle: "另一篇" });
      return { record: { imageId: "fork-1" }, copiedMessageCount: 2 };
    };
    await run((ops) => ops.onSelectAgent("c-2"));
    expect(patches).toEqual([]);
    expect(store().currentDraftBrief).toEqual({ draftId: "43", draftTitle: "另一篇" });
    expect(console.warn).toHaveBeenCalledWith("[Immersive]", "draft switched during create/fork, abandoning metadata write", "");
    expect(toasts).toEqual([]);
  });

  it.each<[string, Partial<ThreadOperationDeps>, string[]]>([
    ["no session id", { createImage: async () => ({ imageId: "" }) }, ["error:创建会话失败, veyra-server 没返回 imageId"]],
    [
      "a session that does not start",
      { runImage: async () => Promise.reject(new Error("spawn failed")) },
      ["success:已切到 写手", "error:角色已绑定但会话起动失败, 发消息可能没响应"],
    ],
  ])("reports %s", async (_case, override, expected) => {
    open();
    Object.assign(deps, override);
    await run((ops) => ops.onSelectAgent("1"));
    expect(toasts).toEqual(expected);
  });

  it("finds an agent missing from the map in the list, by its id as text", async () => {
    open();
    deps.agentsMap = {};
    await run((ops) => ops.onSelectAgent("1"));
    expect(created[0]).toMatchObject({ roleId: "1", description: "沉浸式 · 写手" });
  });

  it.each<[string, () => void]>([
    ["no draft is open", () => store().setCurrentDraftBrief(null)],
    ["no writer is registered", () => store().registerDraftMetadataPatchHandler(null)],
    ["the agent is unknown", () => Object.assign(deps, { agentsMap: {}, agents: [] })],
  ])("does nothing when %s", async (_case, arrange) => {
    open();
    arrange();
    await run((ops) => ops.onSelectAgent("1"));
    expect(calls).toEqual([]);
    expect(toasts).toEqual([]);
  });
});

describe("thread menu operations", () => {
  beforeEach(() => open({ agentThreads: writerThreads, currentAgentId: "1" }));

  it("switches to another thread of the agent", async () => {
    await run((ops) => ops.onSwitchThread("1", "a1"));
    expect(calls).toEqual(["run a1"]);
    expect(threadsNow()).toEqual({ "1": { threads: ["a1", "a2"], activeThreadId: "a1" } });
  });

  it("keeps the threads when the switch fails", async () => {
    dead.add("a1");
    await run((ops) => ops.onSwitchThread("1", "a1"));
    expect(patches).toEqual([]);
    expect(toasts).toEqual(["error:会话恢复失败, 该 thread 可能已被服务端清理. 删掉重开试试"]);
  });

  it("warns about a thread the draft does not have", async () => {
    await run((ops) => ops.onSwitchThread("1", "zz"));
    expect(calls).toEqual([]);
    expect(toasts).toEqual(["warn:该对话已不在这篇笔记里"]);
  });

  it("deletes a thread from the draft only", async () => {
    await run((ops) => ops.onDeleteThread("1", "a2"));
    expect(threadsNow()).toEqual({ "1": { threads: ["a1"], activeThreadId: "a1" } });
    expect(calls).toEqual([]);
    expect(toasts).toEqual(["success:已删除该对话"]);
  });

  it.each<[string, string, ThreadOperationDeps["updateImage"] | null, string[], string[]]>([
    ["stores a trimmed name", "  选题讨论 ", null, ['update a1 {"description":"选题讨论"}'], ["success:已重命名"]],
    ["ignores a blank name", "  ", null, [], []],
    ["reports a failure", "新名字", async () => Promise.reject(new Error("Image not found")), [], ["error:重命名失败: Image not found"]],
  ])("renaming %s", async (_case, name, update, expectedCalls, expectedToasts) => {
    if (update) deps.updateImage = update;
    await run((ops) => ops.onRenameThread("a1", name));
    expect(calls).toEqual(expectedCalls);
    expect(toasts).toEqual(expectedToasts);
  });
});
