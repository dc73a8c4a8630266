// The page's model of one conversation with an agent, as the message list renders it.
import type { MessageContent } from "../../../lib/agent-client/types";

export type UserEntryStatus = "pending" | "success" | "error" | "interrupted";

export type AssistantEntryStatus = "queued" | "processing" | "thinking" | "streaming" | "completed";

export type ToolBlockStatus = "planning" | "executing" | "success" | "error";

export interface TextBlock {
  type: "text";
  id: string;
  // Empty while the block streams: the growing text lives in the state's `streamingText`.
  content: string;
  timestamp: number;
  status: "streaming" | "completed";
}

export interface ToolBlock {
  type: "tool";
  id: string;
  toolCallId: string;
  // As the server names the tool, possibly "mcp__<server>__<tool>".
  name: string;
  input: Record<string, unknown>;
  timestamp: number;
  status: ToolBlockStatus;
  startTime?: number;
  output?: unknown;
  // Seconds, fractional.
  duration?: number;
}

export interface ImageBlock {
  type: "image";
  id: string;
  url: string;
  alt: string;
}

export type ContentBlock = TextBlock | ToolBlock | ImageBlock;

export interface UserEntry {
  type: "user";
  id: string;
  content: MessageContent;
  timestamp: number;
  status: UserEntryStatus;
  errorCode?: string;
}

export interface AssistantEntry {
  type: "assistant";
  id: string;
  // The server's message ids that make up this reply.
  messageIds: string[];
  timestamp: number;
  status: AssistantEntryStatus;
  blocks: ContentBlock[];
}

export interface ErrorEntry {
  type: "error";
  id: string;
  content: string;
  timestamp: number;
  errorCode?: string;
}

export type ConversationEntry = UserEntry | AssistantEntry | ErrorEntry;

export type AgentStatus = "idle" | "thinking" | "responding" | "planning_tool" | "awaiting_tool_result" | "error";

export interface ConversationError {
  message: string;
  code?: string;
  recoverable?: boolean;
}

// States are never changed in place: every action that changes something returns a new state
// that shares whatever it did not change, so the set and the map are read-only here.
export interface ConversationState {
  conversations: ConversationEntry[];
  // Entry ids and every stored message id seen in history; used to drop duplicates.
  conversationIds: ReadonlySet<string>;
  // toolCallId -> id of the assistant entry holding its tool block.
  pendingToolCalls: ReadonlyMap<string, string>;
  streamingConversationId: string | null;
  currentTextBlockId: string | null;
  streamingText: string;
  errors: ConversationError[];
  agentStatus: AgentStatus;
}

// The data of the tool and error events the reducer reads.
export interface ToolCallMessage {
  id: string;
  parentId?: string;
  timestamp: number;
  toolCall: { id: string; name: string; input: Record<string, unknown> };
}

export interface ToolResultMessage {
  toolCallId: string;
  toolName?: string;
  isError?: boolean;
  result?: unknown;
  toolResult?: { output?: unknown };
}

export interface ErrorMessage {
  id: string;
  content: string;
  timestamp: number;
  errorCode?: string;
}

const BUSY_STATUSES: ReadonlySet<AgentStatus> = new Set(["thinking", "responding", "planning_tool", "awaiting_tool_result"]);

export function isBusy(status: AgentStatus): boolean {
  return BUSY_STATUSES.has(status);
}

export function initialConversationState(): ConversationState {
  return {
    conversations: [],
    conversationIds: new Set(),
    pendingToolCalls: new Map(),
    streamingConversationId: null,
    currentTextBlockId: null,
    streamingText: "",
    errors: [],
    agentStatus: "idle",
  };
}

// A state whose set and map belong to nobody else.
export function copyConversationState(state: ConversationState): ConversationState {
  return { ...state, conversationIds: new Set(state.conversationIds), pendingToolCalls: new Map(state.pendingToolCalls) };
}

// A failed tool reports its output as {type: "error-text", ...}; the result event's own error
// flag is not trusted for this.
export function toolStatusOf(output: unknown): "success" | "error" {
  return typeof output === "object" && output !== null && (output as { type?: unknown }).type === "error-text"
    ? "error"
    : "success";
}
