// The official roles and tools from the cloud, and custom roles turned into the same shape.
import { cloudRequest, describeError, type CloudAnswer } from "../lib/cloud/request";
import { sleep } from "../lib/sleep";
import { buildMcpServers, customMcpServer, mcpConfigCache } from "./mcp-servers";
import type { AgentRole, AvailableTools, CustomRole, LlmConfig, McpServers, OfficialRoleRecord, RoleTheme } from "../domain/agent-role";

export const DEFAULT_ROLE_THEME: Readonly<Required<RoleTheme>> = {
  bg: "bg-slate-50",
  text: "text-slate-700",
  border: "border-slate-100",
  icon_bg: "bg-slate-100",
  active_indicator: "bg-slate-600",
};

const DEFAULT_ROLE_ICON = "🤖";

// Only model names pinned to a dated release reach the agent server; for anything else it picks
// its own default model.
const DATED_MODEL = /-\d{8}(?:-|$)/;

// Waits before the second and third attempt when the network failed.
const RETRY_DELAYS_MS = [300, 800];

const defaultTheme = (): RoleTheme => ({ ...DEFAULT_ROLE_THEME });

function checkedLlmConfig(role: OfficialRoleRecord): LlmConfig | undefined {
  const config = role.llmConfig;
  if (typeof config !== "object" || config === null) return undefined;
  const copy: LlmConfig = { ...config };
  if (copy.model !== undefined && !DATED_MODEL.test(String(copy.model))) {
    console.warn(`[getAgentRoles] 角色「${role.name}」的模型 ${String(copy.model)} 不带日期版本，已改用默认模型`);
    delete copy.model;
  }
  return copy;
}

function officialRoleToAgentRole(role: OfficialRoleRecord): AgentRole {
  const agent: AgentRole = {
    id: role.id,
    name: role.name,
    description: role.description ?? "",
    greeting: role.greeting ?? "",
    systemPrompt: role.systemPrompt ?? "",
    icon: role.icon ?? DEFAULT_ROLE_ICON,
    theme: role.theme ?? defaultTheme(),
    mcpServers: buildMcpServers(role.mcps ?? []),
    scriptTools: role.scriptTools ?? [],
  };
  if (role.disallowedTools !== undefined) agent.disallowedTools = role.disallowedTools;
  if (role.tools !== undefined) agent.tools = role.tools;
  if (role.suggestedPrompts !== undefined) agent.suggestedPrompts = role.suggestedPrompts;
  const llmConfig = checkedLlmConfig(role);
  if (llmConfig !== undefined) agent.llmConfig = llmConfig;
  return agent;
}

export async function getAgentRoles(): Promise<AgentRole[]> {
  const answer = await cloudRequest<CloudAnswer<OfficialRoleRecord[]>>({ url: "/agent/agentRole/active-roles", method: "get" });
  return (answer.data ?? []).map(officialRoleToAgentRole);
}

export async function getAvailableTools(): Promise<AvailableTools> {
  const answer = await cloudRequest<CloudAnswer<AvailableTools>>({ url: "/agent/agentRole/available-tools", method: "get" });
  return answer.data ?? { builtinTools: [], mcpTools: [], presets: [] };
}

function isNetworkError(error: unknown): boolean {
  const { code, message } = (error ?? {}) as { code?: unknown; message?: unknown };
  return code === "ERR_NETWORK" || message === "Network Error";
}

// Right after start-up the network can still be coming up; only such failures are tried again.
export async function fetchAgentRolesWithRetry(maxAttempts = 3): Promise<AgentRole[]> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await getAgentRoles();
    } catch (error) {
      if (attempt >= maxAttempts || !isNetworkError(error)) throw error;
      const delay = RETRY_DELAYS_MS[attempt - 1] ?? RETRY_DELAYS_MS[RETRY_DELAYS_MS.length - 1]!;
      const code = (error as { code?: string }).code ?? "Network Error";
      console.warn(`[fetchAgents] attempt ${attempt}/${maxAttempts} got ${code}, retrying in ${delay}ms`);
      await sleep(delay);
    }
  }
}

// Refills the configurations that custom roles look up by server name. On failure the cache
// keeps what it had.
export async function loadMcpConfigCache(): Promise<void> {
  try {
    const tools = await getAvailableTools();
    mcpConfigCache.clear();
    for (const tool of tools.mcpTools ?? []) {
      if (tool.config != null) mcpConfigCache.set(String(tool.id), tool.config);
    }
  } catch (error) {
    console.error("加载MCP配置失败:", describeError(error));
  }
}

function customTheme(theme: RoleTheme | null | undefined): RoleTheme {
  if (!theme) return defaultTheme();
  return {
    bg: theme.bg,
    text: theme.text,
    border: theme.border ?? DEFAULT_ROLE_THEME.border,
    icon_bg: theme.icon_bg,
    active_indicator: theme.active_indicator ?? DEFAULT_ROLE_THEME.active_indicator,
  };
}

// A custom role's `allowed_tools` only steers the editor; it has no place here.
export function customRoleToAgentRole(customRole: CustomRole): AgentRole {
  const mcpServers: McpServers = {};
  for (const name of customRole.mcp_servers) mcpServers[name] = customMcpServer(name);
  return {
    id: customRole.id,
    name: customRole.name,
    description: customRole.description,
    greeting: customRole.greeting ?? "",
    systemPrompt: customRole.system_prompt,
    icon: customRole.icon,
    theme: customTheme(customRole.theme),
    mcpServers,
    scriptTools: [],
    disallowedTools: customRole.disallowed_tools,
    isCustom: true,
  };
}

// By id and by name; a later role wins a clash, so a custom role named like an official one
// takes that name.
export function buildAgentsMap(list: AgentRole[]): Record<string, AgentRole> {
  const map: Record<string, AgentRole> = {};
  for (const role of list) {
    map[String(role.id)] = role;
    map[role.name] = role;
  }
  return map;
}
