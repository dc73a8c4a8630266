// How a role's tools become the MCP server entries handed to the agent server. Sidecar tools are
// reached over HTTP on their fixed local ports; the agent server calls them itself.
import { isPlainObject } from "../lib/plain-object";
import type { CloudMcpEntry, HttpMcpServerConfig, McpServerConfig, McpServers, RawMcpConfig } from "../domain/agent-role";

export const SIDECAR_MCP_PORTS: Readonly<Record<string, number>> = {
  "xiaohongshu-mcp": 18060,
  "image-editor-mcp": 18061,
  "role-mcp": 18063,
  "memory-mcp": 18064,
};

const FALLBACK_SIDECAR_PORT = 18060;
const XIAOHONGSHU_MCP_URL = "http://127.0.0.1:18060/mcp";
const IMAGE_EDITOR_MCP_URL = "http://127.0.0.1:18061/mcp";
const PASSTHROUGH_TYPES = new Set(["stdio", "http", "sse"]);

// MCP tool id to the configuration the cloud gave for it (object or JSON text). Custom roles name
// their servers by these ids; `loadMcpConfigCache` fills it.
export const mcpConfigCache = new Map<string, RawMcpConfig>();

function sidecarHeaders(): Record<string, string> {
  return { Accept: "application/json, text/event-stream", "Content-Type": "application/json" };
}

export function buildSidecarMcpConfig(name: string): HttpMcpServerConfig {
  const port = SIDECAR_MCP_PORTS[name] ?? FALLBACK_SIDECAR_PORT;
  return { type: "http", url: `http://127.0.0.1:${port}/mcp`, headers: sidecarHeaders() };
}

// JSON text is parsed (empty text counts as "{}"), an object is taken as it is, anything else is
// an empty configuration. Text that does not parse to an object is broken: null.
function readCloudConfig(config: unknown): Record<string, unknown> | null {
  if (typeof config === "string") {
    try {
      const parsed: unknown = JSON.parse(config === "" ? "{}" : config);
      return isPlainObject(parsed) ? parsed : null;
    } catch {
      return null;
    }
  }
  return isPlainObject(config) ? config : {};
}

// Without a url of its own, a sidecar we know by name is reached on its own port ("memory-mcp" on
// the Xiaohongshu port would call the wrong service); any other goes by its key.
function defaultSidecarUrl(mcpKey: string): string {
  if (Object.hasOwn(SIDECAR_MCP_PORTS, mcpKey)) return buildSidecarMcpConfig(mcpKey).url;
  return mcpKey.includes("image") ? IMAGE_EDITOR_MCP_URL : XIAOHONGSHU_MCP_URL;
}

function sidecarEntry(mcpKey: string, config: Record<string, unknown>): HttpMcpServerConfig {
  const givenUrl = typeof config.url === "string" && config.url !== "" ? config.url : null;
  const url = givenUrl ?? defaultSidecarUrl(mcpKey);
  const extra = isPlainObject(config.headers) ? (config.headers as Record<string, string>) : {};
  return { type: "http", url, headers: { ...sidecarHeaders(), ...extra } };
}

// An official role's MCP entries, in list order; a later entry with the same key replaces an
// earlier one. Script tools and broken or unknown configurations get no place in the map.
export function buildMcpServers(mcps: CloudMcpEntry[]): McpServers {
  const servers: McpServers = {};
  for (const entry of mcps) {
    const key = entry?.mcpKey;
    if (!key) continue;
    if (entry.mcpType === "script") {
      console.debug(`[buildMcpServers] 脚本工具不作为 MCP 服务: ${key}`);
      continue;
    }
    const config = readCloudConfig(entry.config);
    if (config === null) {
      console.warn(`解析 MCP 配置失败: ${key}`);
      continue;
    }
    if (entry.mcpType === "sidecar") {
      servers[key] = sidecarEntry(key, config);
    } else if (typeof config.type === "string" && PASSTHROUGH_TYPES.has(config.type)) {
      servers[key] = config;
    } else {
      console.warn(`[buildMcpServers] 跳过无效 MCP: ${key}`);
    }
  }
  return servers;
}

// A custom role's server: the cloud's configuration when one is cached under its name, else the
// sidecar's local address. A cached configuration that cannot be read falls back to the latter.
export function customMcpServer(name: string): McpServerConfig {
  const cached = mcpConfigCache.get(name);
  if (cached === undefined) return buildSidecarMcpConfig(name);
  if (typeof cached !== "string") return cached;
  try {
    const parsed: unknown = JSON.parse(cached);
    if (isPlainObject(parsed)) return parsed;
  } catch {
    // reported below
  }
  console.warn(`解析MCP配置失败: ${name}`);
  return buildSidecarMcpConfig(name);
}
