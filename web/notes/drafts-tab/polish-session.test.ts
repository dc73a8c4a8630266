import { beforeEach, describe, expect, it } from "vitest";

import { USER_ASSETS_EXPLAINER } from "../../chat/inject-common-context";
import { testAgentRole } from "../../roles/test-support/agent-role";
import { buildPolishSession, polishMessage, polishSessionConfig } from "./polish-session";

const XHS = { "xiaohongshu-mcp": { type: "http", url: "http://127.0.0.1:18060/mcp", headers: {} } };

beforeEach(() => localStorage.clear());

describe("the session that polishes a draft", () => {
  it.each([
    [
      "a role with tools passes them on",
      testAgentRole(7, "文案写手", { systemPrompt: "你是一名文案写手。", mcpServers: XHS, disallowedTools: ["WebFetch"], tools: ["Read"], llmConfig: { model: "m" } }),
      { roleId: "7", name: "7_1700000000000", description: "与文案写手协作中", systemPrompt: "你是一名文案写手。", mcpServers: XHS, disallowedTools: ["WebFetch"], tools: ["Read"] },
    ],
    [
      "empty tool lists are left out",
      testAgentRole("c-1", "空白角色", { systemPrompt: "只聊天。", disallowedTools: [], tools: [] }),
      { roleId: "c-1", name: "c-1_1700000000000", description: "与空白角色协作中", systemPrompt: "只聊天。" },
    ],
  ])("%s", (_case, agent, expected) => {
    expect(polishSessionConfig(agent, 1_700_000_000_000)).toEqual(expected);
  });

  it("the common context completes the prompt", async () => {
    const config = await buildPolishSession(testAgentRole("c-1", "空白角色", { systemPrompt: "只聊天。" }), 5);
    expect(config.systemPrompt).toBe("只聊天。" + USER_ASSETS_EXPLAINER);
  });

  it.each([
    [42, "查看并润色id为42的小红书草稿箱然后发布"],
    ["7", "查看并润色id为7的小红书草稿箱然后发布"],
  ])("the message for draft %j", (draftId, message) => {
    expect(polishMessage(draftId)).toBe(message);
  });
});
