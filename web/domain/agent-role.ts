// One model of an agent role for the whole page, whether it came from the cloud or from the
// user's own role folders.

// Cloud roles carry numeric ids; custom roles carry UUID texts. Wherever ids are compared they
// are compared as texts.
export type RoleId = string | number;

// Every value is a style class name such as "bg-slate-50".
export interface RoleTheme {
  bg: string;
  text: string;
  border?: string | null;
  icon_bg: string;
  active_indicator?: string | null;
}

// A custom role as the native role store answers it (snake_case, timestamps in whole seconds).
// An absent greeting or theme arrives as null.
export interface CustomRole {
  id: string;
  name: string;
  description: string;
  icon: string;
  system_prompt: string;
  greeting?: string | null;
  mcp_servers: string[];
  allowed_tools: string[];
  disallowed_tools: string[];
  theme?: RoleTheme | null;
  created_at: number;
  updated_at: number;
}

// What the editor hands over for a new role; the id and the timestamps are made on the way.
export interface NewCustomRole {
  id?: string;
  name: string;
  description: string;
  icon: string;
  system_prompt: string;
  greeting?: string | null;
  mcp_servers?: string[];
  allowed_tools?: string[];
  disallowed_tools?: string[];
  theme?: RoleTheme | null;
}

// The entry the agent server gets for a tool served over HTTP (the local sidecars among them).
export interface HttpMcpServerConfig {
  type: "http";
  url: string;
  headers: Record<string, string>;
}

// Configurations taken from the cloud pass through as the cloud wrote them.
export type McpServerConfig = HttpMcpServerConfig | Record<string, unknown>;

export type McpServers = Record<string, McpServerConfig>;

// An MCP configuration as the cloud sends it: an object, or the same as JSON text.
export type RawMcpConfig = Record<string, unknown> | string;

export interface CloudMcpEntry {
  mcpKey?: string;
  mcpType?: string;
  config?: unknown;
}

export interface LlmConfig {
  model?: string;
  [field: string]: unknown;
}

// An official role as the cloud answers it; only these fields are read.
export interface OfficialRoleRecord {
  id: RoleId;
  name: string;
  description?: string;
  greeting?: string;
  systemPrompt?: string;
  icon?: string;
  theme?: RoleTheme;
  mcps?: CloudMcpEntry[];
  scriptTools?: unknown[];
  disallowedTools?: string[];
  tools?: unknown;
  suggestedPrompts?: string[];
  llmConfig?: LlmConfig;
}

export interface AgentRole {
  id: RoleId;
  name: string;
  description: string;
  greeting: string;
  systemPrompt: string;
  icon: string;
  theme: RoleTheme;
  mcpServers: McpServers;
  scriptTools: unknown[];
  disallowedTools?: string[];
  tools?: unknown;
  llmConfig?: LlmConfig;
  suggestedPrompts?: string[];
  isCustom?: true;
}

export interface BuiltinTool {
  id: string;
  name: string;
  description: string;
}

export interface McpTool {
  id: string;
  name: string;
  description: string;
  // "sidecar" marks a tool served by one of the local sidecars.
  type: string;
  config?: RawMcpConfig | null;
  internalTools: { name: string; description: string }[];
}

export interface AvailableTools {
  builtinTools: BuiltinTool[];
  mcpTools: McpTool[];
  presets: unknown[];
}
