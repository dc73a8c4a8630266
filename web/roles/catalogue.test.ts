// The catalogue against the cloud backend stand-in, outside the desktop shell.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  DEFAULT_ROLE_THEME,
  buildAgentsMap,
  customRoleToAgentRole,
  getAgentRoles,
  getAvailableTools,
  loadMcpConfigCache,
} from "./catalogue";
import { buildMcpServers, mcpConfigCache } from "./mcp-servers";
import { useSignedInCloud } from "../lib/testing/signed-in-cloud";
import type { AgentRole, CloudMcpEntry, CustomRole } from "../domain/agent-role";

const TOKEN = "catalogue-token";
const SIDECAR_HEADERS = { Accept: "application/json, text/event-stream", "Content-Type": "application/json" };
const local = (port: number) => ({ type: "http", url: `http://127.0.0.1:${port}/mcp`, headers: SIDECAR_HEADERS });

const backend = useSignedInCloud({ token: TOKEN, resetPage: () => mcpConfigCache.clear() });

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "debug").mockImplementation(() => {});
});

afterEach(() => vi.restoreAllMocks());

describe("getAgentRoles", () => {
  it("maps the cloud's roles, filling what a role leaves out", async () => {
    // The stand-in's own two roles: the first sets every field, the second only the required ones.
    const [{ mcps: _fullMcps, ...fullFields }, { mcps: _bareMcps, ...bareFields }] = backend().state.agentRoles as [Record<string, unknown>, Record<string, unknown>];

    const [full, bare] = await getAgentRoles();

    expect(backend().requests.at(-1)).toMatchObject({ method: "GET", path: "/agent/agentRole/active-roles" });
    expect(backend().requests.at(-1)?.headers.authorization).toBe(`Bearer ${TOKEN}`);
    expect(full).toEqual({ ...fullFields, mcpServers: { "xiaohongshu-mcp": local(18060) } });
    expect(bare).toEqual({ ...bareFields, greeting: "", icon: "🤖", theme: DEFAULT_ROLE_THEME, mcpServers: {}, scriptTools: [] });
  });

  it.each([
    ["fake-chat-20250101", true],
    ["fake-chat-20250101-thinking", true],
    ["fake-chat", false],
    ["fake-chat-2025010", false],
    ["fake-chat-202501011", false],
    ["fakechat20250101", false],
    ["", false],
  ])("model %j is kept: %s", async (model, kept) => {
    backend().state.agentRoles = [{ id: 7, name: "r", llmConfig: { model, maxTokens: 4096 } }];

    const [role] = await getAgentRoles();

    expect(role?.llmConfig).toEqual(kept ? { model, maxTokens: 4096 } : { maxTokens: 4096 });
    expect(console.warn).toHaveBeenCalledTimes(kept ? 0 : 1);
  });

  it("answers an empty list when the answer has no data", async () => {
    backend().script({ path: "/agent/agentRole/active-roles", body: { code: 200, msg: "ok" } });
    await expect(getAgentRoles()).resolves.toEqual([]);
  });
});

describe("buildMcpServers", () => {
  const stdio = { type: "stdio", command: "node", args: ["tool.js"] };
  it.each<[string, CloudMcpEntry, unknown]>([
    ["an image sidecar without url goes to the image editor", { mcpKey: "image-tools", mcpType: "sidecar", config: {} }, local(18061)],
    ["a known sidecar without url goes to its own port", { mcpKey: "memory-mcp", mcpType: "sidecar", config: "" }, local(18064)],
    ["the role sidecar without url goes to its own port", { mcpKey: "role-mcp", mcpType: "sidecar", config: {} }, local(18063)],
    ["any other sidecar without url goes to the Xiaohongshu port", { mcpKey: "notes-mcp", mcpType: "sidecar", config: "" }, local(18060)],
    [
      "a sidecar's own url and headers win",
      { mcpKey: "xhs", mcpType: "sidecar", config: JSON.stringify({ url: "http://127.0.0.1:9/mcp", headers: { Accept: "x", "X-Key": "k" } }) },
      { type: "http", url: "http://127.0.0.1:9/mcp", headers: { Accept: "x", "Content-Type": "application/json", "X-Key": "k" } },
    ],
    ["a non-object config counts as empty", { mcpKey: "xhs", mcpType: "sidecar", config: 5 }, local(18060)],
    ["a stdio server is taken as it is", { mcpKey: "fs", mcpType: "remote", config: stdio }, stdio],
    ["an sse server given as JSON text is parsed", { mcpKey: "s", config: '{"type":"sse","url":"http://h/sse"}' }, { type: "sse", url: "http://h/sse" }],
    ["a script tool gets no place", { mcpKey: "sc", mcpType: "script", config: stdio }, undefined],
    ["an unknown server type is skipped", { mcpKey: "w", mcpType: "remote", config: { type: "websocket" } }, undefined],
    ["a config without type is skipped", { mcpKey: "w", mcpType: "remote", config: {} }, undefined],
    ["config text that does not parse is skipped", { mcpKey: "b", mcpType: "sidecar", config: "{oops" }, undefined],
    ["config text that parses to no object is skipped", { mcpKey: "b", mcpType: "sidecar", config: "null" }, undefined],
  ])("%s", (_label, entry, expected) => {
    const servers = buildMcpServers([entry]);
    expect(servers).toEqual(expected === undefined ? {} : { [entry.mcpKey!]: expected });
  });

  it("skips entries without a key and lets a later entry replace an earlier one", () => {
    const servers = buildMcpServers([
      { mcpType: "sidecar", config: {} },
      { mcpKey: "a", config: { type: "http", url: "http://first" } },
      { mcpKey: "b", mcpType: "sidecar", config: {} },
      { mcpKey: "a", config: { type: "http", url: "http://second" } },
      { mcpKey: "b", config: "{broken" },
    ]);
    expect(servers).toEqual({ a: { type: "http", url: "http://second" }, b: local(18060) });
  });
});

describe("available tools and the configuration cache", () => {
  it("answers the empty tools answer when there is no data", async () => {
    backend().script({ path: "/agent/agentRole/available-tools", body: { code: 200 } });
    await expect(getAvailableTools()).resolves.toEqual({ builtinTools: [], mcpTools: [], presets: [] });
  });

  it("caches every tool's config by id, skipping tools without one", async () => {
    backend().state.availableTools = {
      builtinTools: [],
      mcpTools: [
        { id: "xiaohongshu-mcp", config: { type: "http", url: "http://a/mcp" } },
        { id: "image-editor-mcp", config: '{"type":"http","url":"http://b/mcp"}' },
        { id: "memory-mcp" },
      ],
    };
    mcpConfigCache.set("stale", "{}");

    await loadMcpConfigCache();

    expect(Object.fromEntries(mcpConfigCache)).toEqual({
      "xiaohongshu-mcp": { type: "http", url: "http://a/mcp" },
      "image-editor-mcp": '{"type":"http","url":"http://b/mcp"}',
    });
  });

  it("keeps the earlier contents when the cloud fails, without throwing", async () => {
    mcpConfigCache.set("kept", "{}");
    backend().script({ path: "/agent/agentRole/available-tools", code: 500, message: "服务繁忙" });

    await expect(loadMcpConfigCache()).resolves.toBeUndefined();

    expect([...mcpConfigCache.keys()]).toEqual(["kept"]);
    expect(console.error).toHaveBeenCalledWith("加载MCP配置失败:", "服务繁忙");
  });
});

describe("customRoleToAgentRole", () => {
  const role = (fields: Partial<CustomRole>): CustomRole => ({
    id: "c-1",
    name: "我的助手",
    description: "描述",
    icon: "role/user/c-1/icon.png",
    system_prompt: "提示词",
    greeting: null,
    mcp_servers: [],
    allowed_tools: ["Read"],
    disallowed_tools: ["WebSearch"],
    theme: null,
    created_at: 1,
    updated_at: 2,
    ...fields,
  });

  it("converts the record", () => {
    expect(customRoleToAgentRole(role({ greeting: "嗨" }))).toEqual({
      id: "c-1",
      name: "我的助手",
      description: "描述",
      greeting: "嗨",
      systemPrompt: "提示词",
      icon: "role/user/c-1/icon.png",
      theme: DEFAULT_ROLE_THEME,
      mcpServers: {},
      scriptTools: [],
      disallowedTools: ["WebSearch"],
      isCustom: true,
    });
    expect(customRoleToAgentRole(role({ greeting: null })).greeting).toBe("");
  });

  it.each([
    ["role-mcp", 18063],
    ["memory-mcp", 18064],
    ["image-editor-mcp", 18061],
    ["xiaohongshu-mcp", 18060],
    ["someone-elses-mcp", 18060],
  ])("without a cached config %s is reached on local port %i", (name, port) => {
    expect(customRoleToAgentRole(role({ mcp_servers: [name] })).mcpServers).toEqual({ [name]: local(port) });
  });

  it("prefers a cached config and falls back to the local port when it cannot be read", () => {
    mcpConfigCache.set("as-object", { type: "sse", url: "http://o/sse" });
    mcpConfigCache.set("as-text", '{"type":"http","url":"http://t/mcp"}');
    mcpConfigCache.set("role-mcp", "{not json");
    mcpConfigCache.set("memory-mcp", "[]");

    const { mcpServers } = customRoleToAgentRole(role({ mcp_servers: ["as-object", "as-text", "role-mcp", "memory-mcp"] }));

    expect(mcpServers).toEqual({
      "as-object": { type: "sse", url: "http://o/sse" },
      "as-text": { type: "http", url: "http://t/mcp" },
      "role-mcp": local(18063),
      "memory-mcp": local(18064),
    });
    expect(console.warn).toHaveBeenCalledWith("解析MCP配置失败: role-mcp");
  });

  it.each([
    ["no theme", null, DEFAULT_ROLE_THEME],
    [
      "no border or indicator",
      { bg: "bg-a", text: "text-a", icon_bg: "bg-b", border: null },
      { bg: "bg-a", text: "text-a", icon_bg: "bg-b", border: "border-slate-100", active_indicator: "bg-slate-600" },
    ],
    [
      "a whole theme",
      { bg: "bg-a", text: "text-a", border: "border-a", icon_bg: "bg-b", active_indicator: "bg-c" },
      { bg: "bg-a", text: "text-a", border: "border-a", icon_bg: "bg-b", active_indicator: "bg-c" },
    ],
  ])("theme with %s", (_label, theme, expected) => {
    expect(customRoleToAgentRole(role({ theme })).theme).toEqual(expected);
  });
});

describe("buildAgentsMap", () => {
  it("keys roles by id and by name, the later role winning a clash", () => {
    const official = { id: 42, name: "文案写手" } as AgentRole;
    const custom = { id: "c-9", name: "文案写手", isCustom: true } as AgentRole;

    const map = buildAgentsMap([official, custom]);

    expect(map).toEqual({ "42": official, "c-9": custom, 文案写手: custom });
  });
});
