import { beforeEach, describe, expect, it } from "vitest";

import { testAgentRole } from "../../roles/test-support/agent-role";
import type { AgentRole } from "../../domain/agent-role";
import { noteContextSection, USER_ASSETS_EXPLAINER } from "../../chat/inject-common-context";
import { agentForConversation, buildSessionConfig, DEFAULT_AGENT, sessionConfig, type SessionRoad } from "./session-config";

const XHS = { "xiaohongshu-mcp": { type: "http", url: "http://127.0.0.1:18060/mcp", headers: {} } };
const writer = testAgentRole(7, "文案写手", {
  systemPrompt: "你是一名文案写手。",
  mcpServers: XHS,
  disallowedTools: ["WebFetch"],
  tools: ["Read"],
  llmConfig: { model: "m-1" },
});
const bare = testAgentRole("c-1", "空白角色", { systemPrompt: "只聊天。", disallowedTools: [] });

beforeEach(() => localStorage.clear());

describe("sessionConfig", () => {
  it.each<[SessionRoad, string, string, string]>([
    ["conversation", "7_1700000000000", "与文案写手协作中", "你的角色id是7\n你是一名文案写手。"],
    ["mention", "7_1700000000000", "与文案写手协作中", "你是一名文案写手。"],
    ["immersive", "7_draft42_1700000000000", "沉浸式 · 文案写手", "你的角色id是7\n你是一名文案写手。"],
    ["planner", "locked-planner_7_1700000000000", "与 文案写手 协作 · 沉浸式空状态", "你的角色id是7\n你是一名文案写手。"],
  ])("names the %s road's session", (road, name, description, systemPrompt) => {
    const config = sessionConfig(writer, road, { now: 1_700_000_000_000, draftId: "42" });
    expect(config).toEqual({
      roleId: "7",
      name,
      description,
      systemPrompt,
      mcpServers: XHS,
      disallowedTools: ["WebFetch"],
      tools: ["Read"],
      ...(road === "mention" ? {} : { llmConfig: { model: "m-1" } }),
    });
  });

  it("leaves out what the role does not have", () => {
    expect(sessionConfig(bare, "conversation", { now: 5 })).toEqual({
      roleId: "c-1",
      name: "c-1_5",
      description: "与空白角色协作中",
      systemPrompt: "你的角色id是c-1\n只聊天。",
    });
  });
});

describe("buildSessionConfig", () => {
  it("completes a conversation's prompt with the common context for no draft", async () => {
    const config = await buildSessionConfig(bare, "conversation", { now: 5 });
    expect(config.systemPrompt).toBe("你的角色id是c-1\n只聊天。" + USER_ASSETS_EXPLAINER);
  });

  it("binds an immersive session to its draft and topic without prefetching", async () => {
    const config = await buildSessionConfig(testAgentRole(7, "文案写手", { systemPrompt: "写。", mcpServers: XHS }), "immersive", {
      now: 5,
      draftId: "42",
      selectionTopicId: "9",
    });
    expect(config.name).toBe("7_draft42_5");
    expect(config.systemPrompt).toBe("你的角色id是7\n写。" + noteContextSection("42", "9"));
  });
});

describe("agentForConversation", () => {
  const first = testAgentRole(1, "运营助手");
  const hidden = testAgentRole("c-9", "隐藏角色");
  const map: Record<string, AgentRole> = { "1": first, 运营助手: first, "c-9": hidden, 隐藏角色: hidden };

  it.each<[string, { name?: string } | null, AgentRole[], AgentRole]>([
    ["a hidden role keeps its agent", { name: "c-9_1700000000000" }, [first], hidden],
    ["an immersive session finds its role", { name: "1_draft42_5" }, [first], first],
    ["an unknown role falls back to the first agent", { name: "404_5" }, [first], first],
    ["the planner's prefix is no role id", { name: "locked-planner_1_5" }, [first], first],
    ["no record", null, [first], first],
    ["a name that merely looks like a map key", { name: "constructor_5" }, [first], first],
    ["no agents at all", { name: "404_5" }, [], DEFAULT_AGENT],
  ])("%s", (_case, image, agents, expected) => {
    expect(agentForConversation(image, map, agents)).toBe(expected);
  });

  it("shows the default agent as a plain assistant", () => {
    expect(DEFAULT_AGENT).toMatchObject({
      name: "助手",
      description: "AI助手",
      icon: "🤖",
      theme: { bg: "bg-muted", text: "text-foreground", icon_bg: "bg-card" },
    });
  });
});
