import { describe, expect, it } from "vitest";

import type { ImageRecord } from "../../lib/agent-client/types";
import type { AgentRole } from "../../domain/agent-role";
import { inputPlaceholder, paneEmptyText } from "./pane-empty-text";
import { menuHeader, offeredAgents, roleButtonText, threadAge, threadName, threadRows } from "./role-menu-rules";

const role = (id: number, name: string): AgentRole => ({
  id,
  name,
  description: "",
  greeting: "",
  systemPrompt: "",
  icon: "🤖",
  theme: { bg: "bg-muted", text: "text-foreground", icon_bg: "bg-card" },
  mcpServers: {},
  scriptTools: [],
});
const AGENTS = [role(1, "小红书运营助手"), role(2, "小红书选题策划师"), role(3, "文案写手")];
const names = (agents: AgentRole[]) => agents.map((agent) => agent.name);

describe("the agents the role menu offers", () => {
  it.each([
    ["no draft, planner present", AGENTS, false, "locked", ["小红书选题策划师"], "锁定角色 · 历史对话"],
    ["a draft bound", AGENTS, true, "switch", ["小红书运营助手", "文案写手"], "切换角色 · 2"],
    ["no draft, no planner", [AGENTS[0]!, AGENTS[2]!], false, "switch", ["小红书运营助手", "文案写手"], "切换角色 · 2"],
  ])("%s", (_case, agents, hasDraft, mode, offered, header) => {
    const result = offeredAgents(agents, hasDraft, "小红书选题策划师");
    expect(result.mode).toBe(mode);
    expect(names(result.agents)).toEqual(offered);
    expect(menuHeader(result)).toBe(header);
  });
});

describe("thread names and ages", () => {
  it.each([
    [{ description: "封面讨论" }, 0, "封面讨论"],
    [{ description: "沉浸式 · 小红书运营助手" }, 1, "对话 2"],
    [{ description: "" }, 2, "对话 3"],
    [undefined, 0, "对话 1"],
  ])("%j at %i is %s", (record, index, expected) => {
    expect(threadName(record, index)).toBe(expected);
  });

  const now = new Date(2026, 11, 16, 12, 0, 0).getTime();
  it.each([
    [30_000, "刚刚"],
    [5 * 60_000, "5 分钟前"],
    [3 * 3_600_000, "3 小时前"],
    [2 * 86_400_000, "2 天前"],
    [10 * 86_400_000, "12月6日"],
  ])("%i ms ago reads %s", (ago, expected) => {
    expect(threadAge(now - ago, now)).toBe(expected);
  });

  it("lists a slot newest first, marking the active thread only for the current agent", () => {
    const records = new Map<string, ImageRecord>([
      ["a", { imageId: "a", description: "第一条", updatedAt: now - 120_000 }],
      ["b", { imageId: "b", updatedAt: new Date(now - 30_000).toISOString() }],
      ["c", { imageId: "c", updateTime: now - 3 * 3_600_000, createdAt: now - 86_400_000 }],
    ]);
    const slot = { threads: ["a", "b", "c", "gone"], activeThreadId: "a" };
    expect(threadRows(slot, records, true, now)).toEqual([
      { id: "gone", name: "对话 4", age: null, active: false },
      { id: "c", name: "对话 3", age: "3 小时前", active: false },
      { id: "b", name: "对话 2", age: "刚刚", active: false },
      { id: "a", name: "第一条", age: "2 分钟前", active: true },
    ]);
    expect(threadRows(slot, records, false, now).some((row) => row.active)).toBe(false);
    // A stale active id falls back to the last thread.
    expect(threadRows({ threads: ["a", "b"], activeThreadId: "x" }, records, true, now)[0]).toMatchObject({ id: "b", active: true });
  });
});

describe("the role button and the empty pane", () => {
  it.each([
    ["locked", { name: "小红书选题策划师" }, true, "小红书选题策划师", "「小红书选题策划师」锁定中 (挑笔记后可换角色). 点击看历史对话 / 新开对话."],
    ["switch", { name: "文案写手" }, true, "文案写手", "切换角色 (当前: 文案写手)"],
    ["switch", null, true, "选个角色", "选择角色开始协作"],
    ["switch", null, false, "暂无角色", "选择角色开始协作"],
  ] as const)("%s with %j", (mode, current, hasAgents, label, tooltip) => {
    expect(roleButtonText(mode, current, hasAgents)).toEqual({ label, tooltip });
  });

  it.each([
    [{ hasAgents: false, lockedAgentName: "小红书选题策划师" }, { title: "暂无可用角色", hint: "等管理后台配置角色后再回来" }],
    [{ hasAgents: true, lockedAgentName: "小红书选题策划师" }, { title: "正在唤醒 小红书选题策划师…", hint: "马上可以聊, 它会用 propose_topic 把选题落到右侧排行榜" }],
    [{ hasAgents: true, currentAgentName: "文案写手" }, { title: "正在准备 文案写手 的会话…" }],
    [{ hasAgents: true }, { title: "↓ 在下方选个角色", hint: "草稿和角色对话流会自动绑定" }],
    [{ hasAgents: true, lockedAgentName: "小红书选题策划师", ready: true }, { title: "和 小红书选题策划师 协作", hint: "聊聊你想做的赛道, 它会把综合后的选题落到右侧排行榜" }],
    [{ hasAgents: true, currentAgentName: "文案写手", ready: true }, { title: "和 文案写手 协作", hint: "直接说点什么, 或问问关于这篇笔记的事" }],
  ])("%j", (state, expected) => {
    expect(paneEmptyText(state)).toEqual(expected);
  });

  it.each([
    [{ hasAgents: false, currentAgentName: "文案写手", ready: true }, "暂无可用角色"],
    [{ hasAgents: true, currentAgentName: "文案写手", ready: true }, "问 文案写手 ..."],
    [{ hasAgents: true, currentAgentName: "文案写手" }, "文案写手 正在唤醒…"],
    [{ hasAgents: true, lockedAgentName: "小红书选题策划师" }, "小红书选题策划师 正在唤醒…"],
    [{ hasAgents: true }, "上方先选个角色"],
  ])("the composer asks %j: %s", (state, expected) => {
    expect(inputPlaceholder(state)).toBe(expected);
  });
});
