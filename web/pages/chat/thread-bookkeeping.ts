// The agent threads of a draft as plain data: which sessions to try, and what the draft's metadata
// holds after an operation. Nothing here talks to a server or a store.
import type { AgentThreads } from "../../notes/draft-brief";

type Slot = AgentThreads[string];

const unique = (ids: readonly string[]) => [...new Set(ids)];

// The slot's active thread first, then its threads from newest to oldest.
export function threadsToTry(slot: Slot | undefined): string[] {
  if (!slot) return [];
  const newestFirst = [...slot.threads].reverse();
  return unique(slot.activeThreadId ? [slot.activeThreadId, ...newestFirst] : newestFirst);
}

// What a new agent may inherit: the current agent's threads first, then every other agent's
// (the chosen one's aside), each session once.
export function forkSources(agentThreads: AgentThreads | undefined, currentAgentId: string | undefined, agentId: string): string[] {
  const threads = agentThreads ?? {};
  const current = currentAgentId !== undefined && currentAgentId !== agentId ? threadsToTry(threads[currentAgentId]) : [];
  const others = Object.entries(threads)
    .filter(([id]) => id !== agentId && id !== currentAgentId)
    .flatMap(([, slot]) => threadsToTry(slot));
  return unique([...current, ...others]);
}

// Without its dead threads; a slot left empty goes, a dead active thread gives way to the last.
function cleanSlot(slot: Slot, dead: ReadonlySet<string>): Slot | null {
  const threads = slot.threads.filter((id) => !dead.has(id));
  if (threads.length === 0) return null;
  const active = slot.activeThreadId;
  const activeThreadId = active !== undefined && threads.includes(active) ? active : threads[threads.length - 1];
  return { threads, activeThreadId };
}

export function withoutDeadThreads(agentThreads: AgentThreads | undefined, dead: ReadonlySet<string>): AgentThreads {
  const cleaned: AgentThreads = {};
  for (const [agentId, slot] of Object.entries(agentThreads ?? {})) {
    const kept = cleanSlot(slot, dead);
    if (kept) cleaned[agentId] = kept;
  }
  return cleaned;
}

// A thread that started again: the chosen agent's slot loses its dead threads and points at it.
export function withResumedThread(agentThreads: AgentThreads | undefined, agentId: string, winner: string, dead: ReadonlySet<string>): AgentThreads {
  const threads = { ...(agentThreads ?? {}) };
  const slot = threads[agentId];
  const kept = (slot?.threads ?? []).filter((id) => !dead.has(id));
  threads[agentId] = { threads: kept.includes(winner) ? kept : [...kept, winner], activeThreadId: winner };
  return threads;
}

// A new session for the agent: appended to its slot and made active; dead threads everywhere go.
export function withNewThread(agentThreads: AgentThreads | undefined, dead: ReadonlySet<string>, agentId: string, sessionId: string): AgentThreads {
  const threads = withoutDeadThreads(agentThreads, dead);
  const slot = threads[agentId];
  threads[agentId] = { threads: [...(slot?.threads ?? []).filter((id) => id !== sessionId), sessionId], activeThreadId: sessionId };
  return threads;
}

// The slot without the thread; when it was active, the last remaining one takes over.
export function withoutThread(agentThreads: AgentThreads | undefined, agentId: string, threadId: string): AgentThreads {
  const threads = { ...(agentThreads ?? {}) };
  const slot = threads[agentId];
  if (!slot) return threads;
  const kept = cleanSlot(slot, new Set([threadId]));
  if (kept) threads[agentId] = kept;
  else delete threads[agentId];
  return threads;
}

export function withActiveThread(agentThreads: AgentThreads | undefined, agentId: string, threadId: string): AgentThreads {
  const threads = { ...(agentThreads ?? {}) };
  const slot = threads[agentId];
  if (slot) threads[agentId] = { ...slot, activeThreadId: threadId };
  return threads;
}

// The immersive pane's session: the current agent's active (else last) thread of the bound draft.
export function paneSession(agentThreads: AgentThreads | undefined, currentAgentId: string | undefined): string | null {
  if (!agentThreads || currentAgentId === undefined || !Object.hasOwn(agentThreads, currentAgentId)) return null;
  const slot = agentThreads[currentAgentId];
  return slot?.activeThreadId || slot?.threads[slot.threads.length - 1] || null;
}

export interface ThreadOutcome {
  name: string;
  rebuilt: boolean;
  newThread: boolean;
  copiedMessageCount: number;
}

// The one toast that says how a new session came about; the first that applies wins.
export function outcomeToast({ name, rebuilt, newThread, copiedMessageCount }: ThreadOutcome): string {
  if (rebuilt) return `${name} 会话已重建 · 笔记沉淀的偏好/对标 AI 仍能拉到`;
  if (newThread) return `已为 ${name} 新开一条对话`;
  if (copiedMessageCount > 0) return `已切到 ${name}, 继承了 ${copiedMessageCount} 条对话历史`;
  return `已切到 ${name}`;
}

export function resumedToast(name: string, resumedActive: boolean, deadCount: number): { kind: "success" | "warn"; text: string } {
  if (resumedActive) return { kind: "success", text: `已切回 ${name}` };
  return { kind: "warn", text: `已切回 ${name} · 上一条对话已失效, 改用旧的一条 (清掉 ${deadCount} 条死会话)` };
}

// The stored topic a draft came from, when its source names one.
export function selectionTopicIdOf(topicSource: string | undefined): string | undefined {
  const prefix = "selection-topic:";
  return topicSource?.startsWith(prefix) ? topicSource.slice(prefix.length) : undefined;
}
