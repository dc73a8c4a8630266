// How the conversation list sorts the account's conversations: closed ones apart, the others
// under the agent whose id starts their name ("<agent id>_<time>").
import type { ImageRecord } from "../lib/agent-client/types";
import type { AgentRole } from "../domain/agent-role";

export interface AgentGroup {
  agent: AgentRole;
  images: ImageRecord[];
}

export interface ConversationSplit {
  active: ImageRecord[];
  closed: ImageRecord[];
}

// The part of the name before the first "_"; a name without one is its own key.
export function agentKeyOf(image: ImageRecord): string {
  const name = image.name ?? "";
  const cut = name.indexOf("_");
  return cut === -1 ? name : name.slice(0, cut);
}

export function splitConversations(images: readonly ImageRecord[], archivedImageIds: readonly string[]): ConversationSplit {
  const archived = new Set(archivedImageIds);
  const active: ImageRecord[] = [];
  const closed: ImageRecord[] = [];
  for (const image of images) (archived.has(image.imageId) ? closed : active).push(image);
  return { active, closed };
}

// One group per agent, in the agents' order, each with its conversations in list order.
// Conversations whose key names no agent belong to no group and are not shown.
export function groupByAgent(active: readonly ImageRecord[], agents: readonly AgentRole[]): AgentGroup[] {
  return agents.map((agent) => ({
    agent,
    images: active.filter((image) => agentKeyOf(image) === String(agent.id)),
  }));
}

// The agent a conversation belongs to: by the map (ids and names), else the first agent whose id
// as text is the key.
export function agentOfImage(
  image: ImageRecord,
  agents: readonly AgentRole[],
  agentsMap: Readonly<Record<string, AgentRole>>,
): AgentRole | undefined {
  const key = agentKeyOf(image);
  return agentsMap[key] ?? agents.find((agent) => String(agent.id) === key);
}

export interface ExpansionState {
  // The last `currentImageId` the list has seen.
  seen: string | null | undefined;
  // Agent ids as texts.
  expanded: ReadonlySet<string>;
}

/**
 * The groups to expand after the list saw `currentImageId`. Only a new value counts: it is
 * remembered at once, and when it names an active conversation its agent becomes the only
 * expanded group. A value that arrived before its conversation was listed expands nothing later.
 */
export function followCurrentImage(
  state: ExpansionState,
  currentImageId: string | null | undefined,
  active: readonly ImageRecord[],
  agents: readonly AgentRole[],
  agentsMap: Readonly<Record<string, AgentRole>>,
): ExpansionState {
  if (currentImageId === state.seen) return state;
  const image = currentImageId ? active.find((entry) => entry.imageId === currentImageId) : undefined;
  const agent = image && agentOfImage(image, agents, agentsMap);
  return { seen: currentImageId, expanded: agent ? new Set([String(agent.id)]) : state.expanded };
}
