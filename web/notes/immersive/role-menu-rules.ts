// What the immersive pane's role menu offers and how it names things: the agents on offer, the
// thread names and ages, and the labels of the role button.
import type { ImageRecord } from "../../lib/agent-client/types";
import { recordTime } from "../../chat";
import type { AgentRole, RoleId } from "../../domain/agent-role";
import type { AgentThreads } from "../draft-brief";
import { ageText, DAY } from "./age-text";

// The agent that plans topics on an empty canvas; it never works on a bound draft.
export const PLANNER_AGENT_NAME = "小红书选题策划师";

export type RoleMenuMode = "locked" | "switch";

export interface OfferedAgents {
  mode: RoleMenuMode;
  agents: AgentRole[];
}

export function offeredAgents(agents: readonly AgentRole[], hasDraft: boolean, lockedAgentName: string | undefined): OfferedAgents {
  const locked = lockedAgentName ? agents.find((agent) => agent.name === lockedAgentName) : undefined;
  if (!hasDraft && locked) return { mode: "locked", agents: [locked] };
  if (hasDraft) return { mode: "switch", agents: agents.filter((agent) => agent.name !== PLANNER_AGENT_NAME) };
  return { mode: "switch", agents: [...agents] };
}

export const menuHeader = ({ mode, agents }: OfferedAgents): string => (mode === "locked" ? "锁定角色 · 历史对话" : `切换角色 · ${agents.length}`);

// Sessions made by the pane are described "沉浸式 · …" by default; such a name says nothing.
const GENERATED_PREFIX = "沉浸式 · ";

export function threadName(record: Pick<ImageRecord, "description"> | undefined, index: number): string {
  const description = record?.description;
  if (typeof description === "string" && description !== "" && !description.startsWith(GENERATED_PREFIX)) return description;
  return `对话 ${index + 1}`;
}

// Older than a week, a thread shows its month and day.
export function threadAge(at: number, now: number): string {
  if (now - at < 7 * DAY) return ageText(at, now);
  const date = new Date(at);
  return `${date.getMonth() + 1}月${date.getDate()}日`;
}

// The session's last change, else its creation, as the record's time fields give it; null
// when none of them holds a time.
export function threadTime(record: ImageRecord | undefined): number | null {
  return (record && recordTime(record)) ?? null;
}

export interface ThreadRow {
  id: string;
  name: string;
  age: string | null;
  active: boolean;
}

export function activeThreadOf(slot: AgentThreads[string] | undefined): string | null {
  if (!slot || slot.threads.length === 0) return null;
  return slot.activeThreadId && slot.threads.includes(slot.activeThreadId) ? slot.activeThreadId : (slot.threads.at(-1) ?? null);
}

// Newest first, as the user last left them; the active mark only for the current agent.
export function threadRows(
  slot: AgentThreads[string] | undefined,
  records: ReadonlyMap<string, ImageRecord>,
  isCurrentAgent: boolean,
  now: number,
): ThreadRow[] {
  if (!slot) return [];
  const active = isCurrentAgent ? activeThreadOf(slot) : null;
  return slot.threads
    .map((id, index) => {
      const record = records.get(id);
      const time = threadTime(record);
      return { id, name: threadName(record, index), age: time === null ? null : threadAge(time, now), active: id === active };
    })
    .reverse();
}

export interface RoleButtonText {
  label: string;
  tooltip: string;
}

export function roleButtonText(mode: RoleMenuMode, current: Pick<AgentRole, "name"> | null, hasAgents: boolean): RoleButtonText {
  if (mode === "locked" && current) {
    return { label: current.name, tooltip: `「${current.name}」锁定中 (挑笔记后可换角色). 点击看历史对话 / 新开对话.` };
  }
  if (current) return { label: current.name, tooltip: `切换角色 (当前: ${current.name})` };
  return { label: hasAgents ? "选个角色" : "暂无角色", tooltip: "选择角色开始协作" };
}

export const sameRole = (a: RoleId | null | undefined, b: RoleId | null | undefined): boolean =>
  a !== null && a !== undefined && b !== null && b !== undefined && String(a) === String(b);
