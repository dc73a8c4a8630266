// The last official role list fetched from the cloud, so that the page can show roles at once
// after a restart and does not ask the cloud again within five minutes.
import type { AgentRole } from "../domain/agent-role";

const AGENTS_CACHE_KEY = "tolvane_agents_cache";
export const AGENTS_CACHE_FRESH_MS = 300_000;

export interface AgentsCache {
  agents: AgentRole[];
  timestamp: number;
}

// Null when the key is missing or unreadable.
export function readAgentsCache(): AgentsCache | null {
  try {
    const raw = localStorage.getItem(AGENTS_CACHE_KEY);
    if (!raw) return null;
    const cache = JSON.parse(raw) as AgentsCache | null;
    return typeof cache === "object" && cache !== null ? cache : null;
  } catch {
    return null;
  }
}

// A full or refused storage only costs the next start its head start.
export function writeAgentsCache(agents: AgentRole[]): void {
  try {
    const cache: AgentsCache = { agents, timestamp: Date.now() };
    localStorage.setItem(AGENTS_CACHE_KEY, JSON.stringify(cache));
  } catch {
    // nothing to do
  }
}

export function cachedAgents(cache: AgentsCache | null): AgentRole[] {
  return cache && Array.isArray(cache.agents) ? cache.agents : [];
}

export function isAgentsCacheFresh(cache: AgentsCache | null, now = Date.now()): boolean {
  return cache !== null && typeof cache.timestamp === "number" && now - cache.timestamp < AGENTS_CACHE_FRESH_MS;
}
