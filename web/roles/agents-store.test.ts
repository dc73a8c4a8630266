// The agents store inside a scripted desktop shell: role commands answered by the bridge, cloud
// requests carried by the shell's HTTP service to the cloud backend stand-in.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installScriptedBridge, type HttpScript, type ScriptedBridge } from "../lib/testing/scripted-bridge";
import { agentsStore } from "./agents-store";
import { mcpConfigCache } from "./mcp-servers";
import { useSignedInCloud } from "../lib/testing/signed-in-cloud";
import type { AgentRole, CustomRole } from "../domain/agent-role";

const TOKEN = "store-token";
const CACHE_KEY = "tolvane_agents_cache";
const NOW = 1_750_000_000_000;

const customRole = (id: string, name: string, mcp_servers: string[] = []): CustomRole => ({
  id,
  name,
  description: "",
  icon: "🐱",
  system_prompt: "",
  greeting: null,
  mcp_servers,
  allowed_tools: [],
  disallowed_tools: [],
  theme: null,
  created_at: 1,
  updated_at: 1,
});

const cachedRole = (id: number, name: string) => ({ id, name, icon: "🗂" }) as AgentRole;

const backend = useSignedInCloud({ token: TOKEN, resetPage: () => mcpConfigCache.clear() });
let bridge: ScriptedBridge;
let listCustomRoles: () => CustomRole[];
const initialState = agentsStore.getState();

const store = () => agentsStore.getState();
const names = (roles: AgentRole[]) => roles.map((role) => role.name);
// Integer-like keys come first in an object's key order, so keys are compared as sets.
const keysOf = (map: Record<string, unknown>) => Object.keys(map).sort();
const cloudCalls = (path: string) => backend().requests.filter((request) => request.path === path).length;
const toBackend: HttpScript = async (request) => {
  const answer = await fetch(request.url, { method: request.method, headers: request.headers, body: request.body });
  return { status: answer.status, headers: Object.fromEntries(answer.headers), body: await answer.text() };
};
const writeCache = (agents: AgentRole[], timestamp: number) => localStorage.setItem(CACHE_KEY, JSON.stringify({ agents, timestamp }));

beforeEach(() => {
  agentsStore.setState(initialState, true);
  listCustomRoles = () => [customRole("c-2", "新角色", ["image-editor-mcp", "role-mcp"]), customRole("c-1", "旧角色")];
  bridge = installScriptedBridge({ http: toBackend, commands: { get_custom_roles: () => listCustomRoles() } });
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("fetchAgents", () => {
  it("without a cache loads the cloud's roles, then the custom roles, and caches the official ones", async () => {
    expect(store().loadFromCache()).toBe(false);

    await store().fetchAgents();

    const state = store();
    expect(names(state.officialAgents)).toEqual(["小红书运营助手", "文案写手"]);
    expect(state.customAgents).toEqual(listCustomRoles());
    expect(names(state.agents)).toEqual(["小红书运营助手", "文案写手", "新角色", "旧角色"]);
    expect(state.availableAgents).toEqual(state.agents);
    expect(keysOf(state.agentsMap)).toEqual(["1", "小红书运营助手", "2", "文案写手", "c-2", "新角色", "c-1", "旧角色"].sort());
    expect(state).toMatchObject({ isLoading: false, isLoaded: true, isFromCache: false });
    // The tools answer was loaded before the custom roles were converted.
    expect(state.agentsMap["c-2"]?.mcpServers).toEqual({
      "image-editor-mcp": { type: "http", url: "http://127.0.0.1:18061/mcp" },
      "role-mcp": {
        type: "http",
        url: "http://127.0.0.1:18063/mcp",
        headers: { Accept: "application/json, text/event-stream", "Content-Type": "application/json" },
      },
    });
    expect(JSON.parse(localStorage.getItem(CACHE_KEY) ?? "{}")).toEqual({ agents: state.officialAgents, timestamp: NOW });
  });

  it.each([
    ["299 s", 299_000, false],
    ["300 s", 300_000, true],
  ])("with a cache %s old the cloud is asked: %s", async (_label, age, asked) => {
    writeCache([cachedRole(9, "缓存角色")], NOW - age);
    expect(store().loadFromCache()).toBe(true);

    await store().fetchAgents();

    expect(cloudCalls("/agent/agentRole/active-roles")).toBe(asked ? 1 : 0);
    expect(cloudCalls("/agent/agentRole/available-tools")).toBe(1);
    expect(bridge.callsOf("get_custom_roles")).toHaveLength(1);
    expect(names(store().officialAgents)).toEqual(asked ? ["小红书运营助手", "文案写手"] : ["缓存角色"]);
    expect(names(store().agents).slice(-2)).toEqual(["新角色", "旧角色"]);
    expect(store().isFromCache).toBe(!asked);
  });

  it("fills an empty store from a fresh cache and asks only for the custom roles", async () => {
    writeCache([cachedRole(9, "缓存角色")], NOW - 1000);

    await store().fetchAgents();

    expect(cloudCalls("/agent/agentRole/active-roles")).toBe(0);
    expect(names(store().agents)).toEqual(["缓存角色", "新角色", "旧角色"]);
    expect(store()).toMatchObject({ isLoaded: true, isFromCache: true });
  });

  it("asks the cloud again once a cloud fetch has succeeded, however fresh the cache", async () => {
    await store().fetchAgents();
    await store().fetchAgents();
    expect(cloudCalls("/agent/agentRole/active-roles")).toBe(2);
  });

  it("does nothing when called while a fetch runs", async () => {
    const first = store().fetchAgents();
    expect(store().isLoading).toBe(true);

    await store().fetchAgents();
    await first;

    expect(cloudCalls("/agent/agentRole/active-roles")).toBe(1);
    expect(bridge.callsOf("get_custom_roles")).toHaveLength(1);
    expect(store().isLoading).toBe(false);
  });

  it("keeps the cached roles and still lists the custom ones when the cloud refuses", async () => {
    writeCache([cachedRole(9, "缓存角色")], NOW - 600_000);
    store().loadFromCache();
    backend().script({ path: "/agent/agentRole/active-roles", code: 500, message: "服务繁忙" });

    await store().fetchAgents();

    expect(names(store().agents)).toEqual(["缓存角色", "新角色", "旧角色"]);
    expect(store()).toMatchObject({ isLoading: false, isLoaded: true, isFromCache: true });
    expect(console.warn).toHaveBeenCalledWith("[fetchAgents] 后台刷新失败, 沿用缓存:", "服务繁忙");
    expect(bridge.callsOf("get_custom_roles")).toHaveLength(1);
  });

  it("with nothing cached lists the custom roles alone when the cloud refuses", async () => {
    backend().script({ path: "/agent/agentRole/active-roles", code: 500, message: "服务繁忙" });

    await store().fetchAgents();

    expect(store()).toMatchObject({ officialAgents: [], isLoading: false, isLoaded: false });
    expect(names(store().agents)).toEqual(["新角色", "旧角色"]);
    expect(names(store().availableAgents)).toEqual(["新角色", "旧角色"]);
    expect(keysOf(store().agentsMap)).toEqual(["c-2", "新角色", "c-1", "旧角色"].sort());
    expect(console.error).toHaveBeenCalledWith("获取智能体角色失败:", expect.stringContaining("服务繁忙"));
  });

  it("leaves an empty store empty and not loading when the cloud refuses and no custom role exists", async () => {
    backend().script({ path: "/agent/agentRole/active-roles", code: 500, message: "服务繁忙" });
    listCustomRoles = () => [];

    await store().fetchAgents();

    expect(store()).toMatchObject({ agents: [], officialAgents: [], isLoading: false, isLoaded: false });
  });

  it("shows newly fetched official roles beside the last custom roles when listing them fails", async () => {
    await store().fetchAgents();
    backend().state.agentRoles = [{ id: 3, name: "新官方角色" }];
    listCustomRoles = () => {
      throw "读取角色目录失败: denied";
    };

    await store().fetchAgents();

    expect(names(store().agents)).toEqual(["新官方角色", "新角色", "旧角色"]);
    expect(keysOf(store().agentsMap)).toEqual(["3", "新官方角色", "c-2", "新角色", "c-1", "旧角色"].sort());
    expect(console.error).toHaveBeenCalledWith("获取自定义角色失败:", "读取角色目录失败: denied");
  });
});

describe("fetchCustomAgents", () => {
  it("replaces the custom roles, keeping the official ones first", async () => {
    await store().fetchAgents();
    listCustomRoles = () => [customRole("c-3", "第三个")];

    await store().fetchCustomAgents();

    expect(names(store().agents)).toEqual(["小红书运营助手", "文案写手", "第三个"]);
    expect(store().agentsMap["c-1"]).toBeUndefined();
  });

  it.each([
    ["the native side refuses", () => {
      throw "读取角色目录失败: denied";
    }],
    ["the answer is no list", () => null as unknown as CustomRole[]],
  ])("keeps the store as it was when %s", async (_label, failing) => {
    await store().fetchAgents();
    const before = store();
    listCustomRoles = failing;

    await store().fetchCustomAgents();

    const after = store();
    for (const key of ["officialAgents", "customAgents", "agents", "availableAgents", "agentsMap"] as const) {
      expect(after[key]).toBe(before[key]);
    }
    expect(console.error).toHaveBeenCalledWith("获取自定义角色失败:", expect.anything());
  });
});

describe("hidden roles", () => {
  it("leave the available list only; their conversations still find the agent", async () => {
    await store().fetchAgents();
    localStorage.setItem("tolvane_role_blacklist", JSON.stringify({ blacklistedRoles: ["1", "c-1"], updatedAt: NOW }));

    store().refreshBlacklist();

    expect(store().blacklistedRoles).toEqual(["1", "c-1"]);
    expect(names(store().getAvailableAgents())).toEqual(["文案写手", "新角色"]);
    expect(store().agents).toHaveLength(4);
    expect(store().getAgentById(1)?.name).toBe("小红书运营助手");
    expect(store().getAgentById("c-1")?.name).toBe("旧角色");
  });

  it("are read once when the store is loaded", async () => {
    localStorage.setItem("tolvane_role_blacklist", JSON.stringify({ blacklistedRoles: [2], updatedAt: NOW }));
    vi.resetModules();
    const { agentsStore: fresh } = await import("./agents-store");
    (await import("../lib/cloud/request")).cloudClient.defaults.baseURL = backend().apiBase;

    await fresh.getState().fetchAgents();

    expect(fresh.getState().blacklistedRoles).toEqual(["2"]);
    expect(names(fresh.getState().availableAgents)).toEqual(["小红书运营助手", "新角色", "旧角色"]);
  });
});

describe("loadFromCache", () => {
  it.each([
    ["a missing cache", null],
    ["an unreadable cache", "{oops"],
    ["an empty role list", JSON.stringify({ agents: [], timestamp: NOW })],
    ["a cache without a list", JSON.stringify({ timestamp: NOW })],
  ])("answers false and changes nothing for %s", (_label, raw) => {
    if (raw !== null) localStorage.setItem(CACHE_KEY, raw);
    expect(store().loadFromCache()).toBe(false);
    expect(store()).toMatchObject({ agents: [], isLoaded: false, isFromCache: false });
  });
});
