// What other parts of the page use of the role catalogue.
export { agentsStore, type AgentsState } from "./agents-store";
export { AGENTS_CACHE_FRESH_MS, readAgentsCache, writeAgentsCache, type AgentsCache } from "./agents-cache";
export {
  DEFAULT_ROLE_THEME,
  buildAgentsMap,
  customRoleToAgentRole,
  fetchAgentRolesWithRetry,
  getAgentRoles,
  getAvailableTools,
  loadMcpConfigCache,
} from "./catalogue";
export { SIDECAR_MCP_PORTS, buildMcpServers, buildSidecarMcpConfig, mcpConfigCache } from "./mcp-servers";
export { createCustomRole, deleteCustomRole, getCustomRoles, saveRoleIcon, updateCustomRole } from "./role-commands";
export {
  addRoleToBlacklist,
  getRoleBlacklist,
  isRoleBlacklisted,
  removeRoleFromBlacklist,
  saveRoleBlacklist,
  toggleRoleBlacklist,
} from "./role-blacklist";
export type * from "./types";
