// How the chat page configures a new agent session for a role, by the road that asks for it, and
// which agent a stored conversation belongs to.
import type { ImageConfig } from "../../lib/agent-client/types";
import type { AgentRole } from "../../domain/agent-role";
import { injectCommonContext, type InjectContextOptions } from "../../chat/inject-common-context";

// The four roads by which the page creates an agent session.
export type SessionRoad = "conversation" | "mention" | "immersive" | "planner";

export interface SessionConfigOptions {
  now?: number;
  // Immersive road only.
  draftId?: string;
  selectionTopicId?: string;
}

// The session name starts with the role id and "_" (the planner's prefix aside), which is how a
// stored conversation finds its agent again.
function sessionName(roleId: string, road: SessionRoad, now: number, draftId: string): string {
  switch (road) {
    case "conversation":
    case "mention":
      return `${roleId}_${now}`;
    case "immersive":
      return `${roleId}_draft${draftId}_${now}`;
    case "planner":
      return `locked-planner_${roleId}_${now}`;
  }
}

function sessionDescription(roleName: string, road: SessionRoad): string {
  switch (road) {
    case "conversation":
    case "mention":
      return `与${roleName}协作中`;
    case "immersive":
      return `沉浸式 · ${roleName}`;
    case "planner":
      return `与 ${roleName} 协作 · 沉浸式空状态`;
  }
}

const isSet = (value: unknown) => value !== undefined && value !== null;

// The road's configuration for the role, before the common context is added.
export function sessionConfig(role: AgentRole, road: SessionRoad, options: SessionConfigOptions = {}): ImageConfig {
  const roleId = String(role.id);
  const now = options.now ?? Date.now();
  // A handed-over conversation already says who is asked; the role-id line is left out there.
  const prompt = road === "mention" ? role.systemPrompt : `你的角色id是${roleId}\n${role.systemPrompt}`;
  const config: ImageConfig = {
    roleId,
    name: sessionName(roleId, road, now, options.draftId ?? ""),
    description: sessionDescription(role.name, road),
    systemPrompt: prompt,
  };
  if (role.mcpServers && Object.keys(role.mcpServers).length > 0) config.mcpServers = role.mcpServers;
  if (role.disallowedTools && role.disallowedTools.length > 0) config.disallowedTools = role.disallowedTools;
  if (isSet(role.tools)) config.tools = role.tools;
  if (isSet(role.llmConfig) && road !== "mention") config.llmConfig = role.llmConfig;
  return config;
}

function contextOptions(road: SessionRoad, options: SessionConfigOptions): InjectContextOptions {
  if (road !== "immersive") return {};
  return { draftId: options.draftId, selectionTopicId: options.selectionTopicId, prefetchContext: false };
}

// The same, completed by injectCommonContext with the road's options.
export async function buildSessionConfig(role: AgentRole, road: SessionRoad, options: SessionConfigOptions = {}): Promise<ImageConfig> {
  const config = sessionConfig(role, road, options);
  await injectCommonContext(config, contextOptions(road, options));
  return config;
}

export const DEFAULT_AGENT: AgentRole = {
  id: "",
  name: "助手",
  description: "AI助手",
  greeting: "",
  systemPrompt: "",
  icon: "🤖",
  theme: { bg: "bg-muted", text: "text-foreground", icon_bg: "bg-card" },
  mcpServers: {},
  scriptTools: [],
};

// The agent shown for a conversation: agentsMap (which keeps hidden roles too) by the role id in
// the name, then the first agent, then the default.
export function agentForConversation(
  image: { name?: string } | null | undefined,
  agentsMap: Record<string, AgentRole>,
  agents: AgentRole[],
): AgentRole {
  const name = image?.name ?? "";
  const roleId = name.split("_")[0] ?? "";
  const known = roleId !== "" && Object.hasOwn(agentsMap, roleId) ? agentsMap[roleId] : undefined;
  return known ?? agents[0] ?? DEFAULT_AGENT;
}
