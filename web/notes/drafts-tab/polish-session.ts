// "AI润色发布": the agent session that polishes a draft and publishes it, and the message that
// asks it to.
import type { ImageConfig } from "../../agent-client/types";
import { injectCommonContext } from "../../chat/inject-common-context";
import type { DraftId } from "../../lib/xiaohongshu-api";
import type { AgentRole } from "../../roles/types";

function hasSome(value: unknown): boolean {
  if (value === undefined || value === null) return false;
  if (Array.isArray(value)) return value.length > 0;
  if (typeof value === "object") return Object.keys(value).length > 0;
  return true;
}

/** The session's configuration before the common context completes its prompt. */
export function polishSessionConfig(agent: AgentRole, now = Date.now()): ImageConfig {
  const roleId = String(agent.id);
  const config: ImageConfig = {
    roleId,
    name: `${roleId}_${now}`,
    description: `与${agent.name}协作中`,
    systemPrompt: agent.systemPrompt,
  };
  if (hasSome(agent.mcpServers)) config.mcpServers = agent.mcpServers;
  if (hasSome(agent.disallowedTools)) config.disallowedTools = agent.disallowedTools;
  if (hasSome(agent.tools)) config.tools = agent.tools;
  return config;
}

export async function buildPolishSession(agent: AgentRole, now = Date.now()): Promise<ImageConfig> {
  const config = polishSessionConfig(agent, now);
  await injectCommonContext(config);
  return config;
}

export const polishMessage = (draftId: DraftId) => `查看并润色id为${draftId}的小红书草稿箱然后发布`;
