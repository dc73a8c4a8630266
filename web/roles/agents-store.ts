// Every agent the page knows: the official roles (from the cloud, or from the local cache while
// the cloud has not answered) followed by the user's custom roles. Kept in memory only; the
// cache of the official roles is its persistence.
import { create } from "zustand";
import { errorText } from "../lib/error-text";
import { describeError } from "../lib/cloud/request";
import { cachedAgents, isAgentsCacheFresh, readAgentsCache, writeAgentsCache } from "./agents-cache";
import { buildAgentsMap, customRoleToAgentRole, fetchAgentRolesWithRetry, loadMcpConfigCache } from "./catalogue";
import { getCustomRoles } from "./role-commands";
import { getRoleBlacklist, withoutHidden } from "./role-blacklist";
import type { AgentRole, CustomRole, RoleId } from "../domain/agent-role";

export interface AgentsState {
  officialAgents: AgentRole[];
  // As the native side answers them, newest first.
  customAgents: CustomRole[];
  agents: AgentRole[];
  // `agents` without the hidden roles. Hidden roles stay in `agents` and `agentsMap`, so a
  // conversation with one still finds its agent.
  availableAgents: AgentRole[];
  // By id and by name.
  agentsMap: Record<string, AgentRole>;
  isLoading: boolean;
  isLoaded: boolean;
  // True until a cloud fetch has succeeded.
  isFromCache: boolean;
  blacklistedRoles: string[];
  fetchAgents(): Promise<void>;
  fetchCustomAgents(): Promise<void>;
  refreshAgents(): Promise<void>;
  // Answers whether the cache filled the store; freshness is not looked at.
  loadFromCache(): boolean;
  refreshBlacklist(): void;
  getAvailableAgents(): AgentRole[];
  getAgentById(id: RoleId): AgentRole | undefined;
}

type RoleLists = Pick<AgentsState, "officialAgents" | "customAgents" | "agents" | "availableAgents" | "agentsMap">;

export const agentsStore = create<AgentsState>()((set, get) => {
  // The two source lists and everything derived from them always change in one step, so no
  // failure on the way leaves `agents` describing other lists than the store holds.
  const composed = (officialAgents: AgentRole[], customAgents: CustomRole[]): RoleLists => {
    const agents = [...officialAgents, ...customAgents.map(customRoleToAgentRole)];
    return {
      officialAgents,
      customAgents,
      agents,
      availableAgents: withoutHidden(agents, get().blacklistedRoles),
      agentsMap: buildAgentsMap(agents),
    };
  };

  const fillFromCache = (official: AgentRole[]) => {
    set({ ...composed(official, get().customAgents), isLoaded: true, isFromCache: true });
  };

  return {
    officialAgents: [],
    customAgents: [],
    agents: [],
    availableAgents: [],
    agentsMap: {},
    isLoading: false,
    isLoaded: false,
    isFromCache: false,
    blacklistedRoles: getRoleBlacklist(),

    async fetchAgents() {
      if (get().isLoading) return;
      const cache = readAgentsCache();
      const cached = cachedAgents(cache);
      if (cached.length > 0 && !get().isLoaded) fillFromCache(cached);
      if (isAgentsCacheFresh(cache) && get().isFromCache) {
        await loadMcpConfigCache();
        await get().fetchCustomAgents();
        return;
      }
      set({ isLoading: true });
      try {
        try {
          const [official] = await Promise.all([fetchAgentRolesWithRetry(), loadMcpConfigCache()]);
          set({ ...composed(official, get().customAgents), isLoaded: true, isFromCache: false });
          writeAgentsCache(official);
        } catch (error) {
          if (get().officialAgents.length > 0) console.warn("[fetchAgents] 后台刷新失败, 沿用缓存:", errorText(error));
          else console.error("获取智能体角色失败:", describeError(error));
        }
        // The user's own roles live on this machine: they are listed whatever the cloud answered,
        // so they stay usable offline and the start-up screen has something to show.
        await get().fetchCustomAgents();
      } finally {
        set({ isLoading: false });
      }
    },

    async fetchCustomAgents() {
      try {
        const customAgents = await getCustomRoles();
        set(composed(get().officialAgents, customAgents));
      } catch (error) {
        console.error("获取自定义角色失败:", error);
      }
    },

    async refreshAgents() {
      await get().fetchAgents();
      await get().fetchCustomAgents();
    },

    loadFromCache() {
      const cached = cachedAgents(readAgentsCache());
      if (cached.length === 0) return false;
      fillFromCache(cached);
      return true;
    },

    refreshBlacklist() {
      const blacklistedRoles = getRoleBlacklist();
      set({ blacklistedRoles, availableAgents: withoutHidden(get().agents, blacklistedRoles) });
    },

    getAvailableAgents: () => get().availableAgents,

    getAgentById: (id) => get().agentsMap[String(id)],
  };
});
