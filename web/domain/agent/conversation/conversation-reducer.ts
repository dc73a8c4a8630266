// The only place that changes a conversation's state. Streamed text is kept in `streamingText`
// so that a delta changes one field and copies neither the entry list nor the id set; other
// actions copy the list, the entry and its blocks only where something changed.
import type { StoredMessage } from "../../../lib/agent-client/types";
import { createTagLogger } from "../../../lib/tag-logger";
import { convertHistory } from "./convert-history";
import { makeId } from "./make-id";
import {
  initialConversationState,
  toolStatusOf,
  type AgentStatus,
  type AssistantEntry,
  type AssistantEntryStatus,
  type ContentBlock,
  type ConversationEntry,
  type ConversationError,
  type ConversationState,
  type ErrorMessage,
  type ToolBlock,
  type ToolCallMessage,
  type ToolResultMessage,
  type UserEntry,
  type UserEntryStatus,
} from "./types";

export type ConversationAction =
  | { type: "RESET" }
  | { type: "RESTORE"; state: ConversationState }
  | { type: "LOAD_HISTORY"; messages: readonly StoredMessage[] }
  | { type: "USER_CONVERSATION_ADD"; conversation: UserEntry }
  | { type: "USER_CONVERSATION_STATUS"; status: UserEntryStatus; errorCode?: string }
  | { type: "ASSISTANT_CONVERSATION_START"; id: string }
  | { type: "ASSISTANT_CONVERSATION_STATUS"; status: AssistantEntryStatus }
  | { type: "ASSISTANT_CONVERSATION_MESSAGE_START"; messageId: string }
  | { type: "ASSISTANT_CONVERSATION_FINISH" }
  // A turn that went on while nobody listened (the user looked at another conversation) gets an
  // entry to stream into again: the last assistant entry when the list ends with one, else a new one.
  | { type: "ASSISTANT_CONVERSATION_RESUME" }
  | { type: "TEXT_BLOCK_DELTA"; text: string }
  | { type: "TEXT_BLOCK_FINISH" }
  | { type: "TOOL_BLOCK_PLANNING"; toolCallId: string; toolName: string }
  | { type: "TOOL_BLOCK_ADD"; message: ToolCallMessage }
  | { type: "TOOL_BLOCK_RESULT"; message: ToolResultMessage }
  | { type: "ERROR_CONVERSATION_ADD"; message: ErrorMessage }
  | { type: "ERROR_ADD"; error: ConversationError }
  | { type: "ERRORS_CLEAR" }
  | { type: "AGENT_STATUS"; status: AgentStatus };

const log = createTagLogger("Reducer");

// The entry that changes is nearly always one of the last, so searches run from the end.
function indexOfEntry(list: readonly ConversationEntry[], id: string): number {
  for (let i = list.length - 1; i >= 0; --i) if (list[i]!.id === id) return i;
  return -1;
}

function indexOfBlock(blocks: readonly ContentBlock[], matches: (block: ContentBlock) => boolean): number {
  for (let i = blocks.length - 1; i >= 0; --i) if (matches(blocks[i]!)) return i;
  return -1;
}

function replaced<T>(list: readonly T[], index: number, item: T): T[] {
  const copy = list.slice();
  copy[index] = item;
  return copy;
}

function assistantAt(state: ConversationState, id: string | null): { index: number; entry: AssistantEntry } | null {
  if (id === null) return null;
  const index = indexOfEntry(state.conversations, id);
  const entry = state.conversations[index];
  return entry?.type === "assistant" ? { index, entry } : null;
}

// Every state is built here, in one shape: V8 keeps the reducer's property reads monomorphic, and
// building the object outright costs a fraction of an object spread.
function update(state: ConversationState, patch: Partial<ConversationState>): ConversationState {
  return {
    conversations: patch.conversations ?? state.conversations,
    conversationIds: patch.conversationIds ?? state.conversationIds,
    pendingToolCalls: patch.pendingToolCalls ?? state.pendingToolCalls,
    streamingConversationId: patch.streamingConversationId === undefined ? state.streamingConversationId : patch.streamingConversationId,
    currentTextBlockId: patch.currentTextBlockId === undefined ? state.currentTextBlockId : patch.currentTextBlockId,
    streamingText: patch.streamingText ?? state.streamingText,
    errors: patch.errors ?? state.errors,
    agentStatus: patch.agentStatus ?? state.agentStatus,
  };
}

// The path of every streamed delta: one field changes, nothing is searched or copied.
function withStreamingText(state: ConversationState, streamingText: string): ConversationState {
  return {
    conversations: state.conversations,
    conversationIds: state.conversationIds,
    pendingToolCalls: state.pendingToolCalls,
    streamingConversationId: state.streamingConversationId,
    currentTextBlockId: state.currentTextBlockId,
    streamingText,
    errors: state.errors,
    agentStatus: state.agentStatus,
  };
}

const NOT_STREAMING = { streamingConversationId: null, currentTextBlockId: null, streamingText: "" } as const;

function withId(ids: ReadonlySet<string>, id: string): Set<string> {
  return new Set(ids).add(id);
}

function withCall(calls: ReadonlyMap<string, string>, toolCallId: string, entryId: string): Map<string, string> {
  return new Map(calls).set(toolCallId, entryId);
}

// The list with one more entry, and the id set recording it.
function appended(state: ConversationState, entry: ConversationEntry): Pick<ConversationState, "conversations" | "conversationIds"> {
  return { conversations: [...state.conversations, entry], conversationIds: withId(state.conversationIds, entry.id) };
}

// Moves the streamed text into its block and closes the block; unchanged when there is none.
function finishText(state: ConversationState): ConversationState {
  if (state.currentTextBlockId === null) return state;
  const target = assistantAt(state, state.streamingConversationId);
  if (!target) return state;
  const blockId = state.currentTextBlockId;
  const blockIndex = indexOfBlock(target.entry.blocks, (block) => block.id === blockId);
  const block = target.entry.blocks[blockIndex];
  if (block?.type !== "text") return state;
  const blocks = replaced(target.entry.blocks, blockIndex, { ...block, content: state.streamingText, status: "completed" });
  return update(state, {
    conversations: replaced(state.conversations, target.index, { ...target.entry, blocks }),
    currentTextBlockId: null,
    streamingText: "",
  });
}

function finishAssistant(state: ConversationState): ConversationState {
  if (state.streamingConversationId === null) return state;
  const finished = finishText(state);
  const target = assistantAt(finished, finished.streamingConversationId);
  if (!target) {
    log.warn("ASSISTANT_CONVERSATION_FINISH - conversation not found in array!", { id: state.streamingConversationId });
    return update(finished, NOT_STREAMING);
  }
  return update(finished, {
    conversations: replaced(finished.conversations, target.index, { ...target.entry, status: "completed" }),
    ...NOT_STREAMING,
  });
}

function appendDelta(state: ConversationState, text: string): ConversationState {
  if (state.streamingConversationId === null) {
    log.warn("TEXT_BLOCK_DELTA IGNORED - no streaming conversation!");
    return state;
  }
  if (state.currentTextBlockId !== null) return withStreamingText(state, state.streamingText + text);
  const target = assistantAt(state, state.streamingConversationId);
  if (!target) {
    log.warn("TEXT_BLOCK_DELTA IGNORED - streaming conversation not found!", { id: state.streamingConversationId });
    return state;
  }
  const block: ContentBlock = { type: "text", id: makeId("text"), content: "", timestamp: Date.now(), status: "streaming" };
  return update(state, {
    conversations: replaced(state.conversations, target.index, { ...target.entry, blocks: [...target.entry.blocks, block] }),
    currentTextBlockId: block.id,
    streamingText: text,
  });
}

function lastAssistantIndex(list: readonly ConversationEntry[]): number {
  for (let i = list.length - 1; i >= 0; --i) if (list[i]!.type === "assistant") return i;
  return -1;
}

function planTool(state: ConversationState, toolCallId: string, toolName: string): ConversationState {
  const base = finishText(state);
  const now = Date.now();
  const block: ToolBlock = {
    type: "tool",
    id: makeId("tool"),
    toolCallId,
    name: toolName,
    input: {},
    timestamp: now,
    status: "planning",
    startTime: now,
  };
  const streaming = assistantAt(base, base.streamingConversationId);
  if (streaming) {
    return update(base, {
      conversations: replaced(base.conversations, streaming.index, { ...streaming.entry, blocks: [...streaming.entry.blocks, block] }),
      pendingToolCalls: withCall(base.pendingToolCalls, toolCallId, streaming.entry.id),
    });
  }
  // After the end of a turn the agent may still plan a tool for it: it goes into the last reply
  // rather than into a new bubble.
  const lastIndex = lastAssistantIndex(base.conversations);
  const last = base.conversations[lastIndex];
  if (last?.type === "assistant") {
    log.debug("TOOL_BLOCK_PLANNING - reopening last assistant conversation instead of creating new bubble", { id: last.id });
    return update(base, {
      conversations: replaced(base.conversations, lastIndex, { ...last, status: "streaming", blocks: [...last.blocks, block] }),
      pendingToolCalls: withCall(base.pendingToolCalls, toolCallId, last.id),
      streamingConversationId: last.id,
    });
  }
  const entry: AssistantEntry = {
    type: "assistant",
    id: makeId("assistant"),
    messageIds: [],
    timestamp: now,
    status: "streaming",
    blocks: [block],
  };
  return update(base, {
    ...appended(base, entry),
    pendingToolCalls: withCall(base.pendingToolCalls, toolCallId, entry.id),
    streamingConversationId: entry.id,
  });
}

function addToolCall(state: ConversationState, message: ToolCallMessage): ConversationState {
  const base = finishText(state);
  const call = message.toolCall;

  // A call announced by "tool_use_start" fills in its planned block.
  const planned = assistantAt(base, base.pendingToolCalls.get(call.id) ?? null);
  if (planned) {
    const blockIndex = indexOfBlock(planned.entry.blocks, (block) => block.type === "tool" && block.toolCallId === call.id);
    const block = planned.entry.blocks[blockIndex];
    if (block?.type === "tool") {
      const blocks = replaced(planned.entry.blocks, blockIndex, { ...block, input: call.input, status: "executing" });
      return update(base, { conversations: replaced(base.conversations, planned.index, { ...planned.entry, blocks }) });
    }
  }

  const block: ToolBlock = {
    type: "tool",
    id: message.id,
    toolCallId: call.id,
    name: call.name,
    input: call.input,
    timestamp: message.timestamp,
    status: "executing",
    startTime: Date.now(),
  };
  const parentId = message.parentId;
  let target: { index: number; entry: AssistantEntry } | null = null;
  if (parentId !== undefined && parentId !== "") {
    for (let i = base.conversations.length - 1; i >= 0 && !target; --i) {
      const entry = base.conversations[i]!;
      if (entry.type === "assistant" && entry.messageIds.includes(parentId)) target = { index: i, entry };
    }
  }
  target ??= assistantAt(base, base.streamingConversationId);
  if (target) {
    return update(base, {
      conversations: replaced(base.conversations, target.index, { ...target.entry, blocks: [...target.entry.blocks, block] }),
      pendingToolCalls: withCall(base.pendingToolCalls, call.id, target.entry.id),
    });
  }
  const entry: AssistantEntry = {
    type: "assistant",
    id: `assistant_for_${message.id}`,
    messageIds: parentId !== undefined && parentId !== "" ? [parentId] : [],
    timestamp: message.timestamp,
    status: "streaming",
    blocks: [block],
  };
  return update(base, {
    ...appended(base, entry),
    pendingToolCalls: withCall(base.pendingToolCalls, call.id, entry.id),
    streamingConversationId: entry.id,
  });
}

function addToolResult(state: ConversationState, message: ToolResultMessage): ConversationState {
  const target = assistantAt(state, state.pendingToolCalls.get(message.toolCallId) ?? null);
  const blockIndex = target
    ? indexOfBlock(target.entry.blocks, (block) => block.type === "tool" && block.toolCallId === message.toolCallId)
    : -1;
  const block = target?.entry.blocks[blockIndex];
  if (!target || block?.type !== "tool") {
    log.warn("TOOL_BLOCK_RESULT - no tool block for this call, result dropped", { toolCallId: message.toolCallId });
    return state;
  }
  const output = message.toolResult?.output;
  const done: ToolBlock = {
    ...block,
    status: toolStatusOf(output),
    output,
    duration: block.startTime === undefined ? 0 : (Date.now() - block.startTime) / 1000,
  };
  const pendingToolCalls = new Map(state.pendingToolCalls);
  pendingToolCalls.delete(message.toolCallId);
  return update(state, {
    conversations: replaced(state.conversations, target.index, { ...target.entry, blocks: replaced(target.entry.blocks, blockIndex, done) }),
    pendingToolCalls,
  });
}

function resumeAssistant(state: ConversationState): ConversationState {
  if (assistantAt(state, state.streamingConversationId)) return state;
  const lastIndex = state.conversations.length - 1;
  const last = state.conversations[lastIndex];
  if (last?.type === "assistant") {
    return update(state, {
      conversations: replaced(state.conversations, lastIndex, { ...last, status: "streaming" }),
      ...NOT_STREAMING,
      streamingConversationId: last.id,
    });
  }
  const entry: AssistantEntry = {
    type: "assistant",
    id: makeId("assistant"),
    messageIds: [],
    timestamp: Date.now(),
    status: "streaming",
    blocks: [],
  };
  return update(state, { ...appended(state, entry), ...NOT_STREAMING, streamingConversationId: entry.id });
}

export function conversationReducer(state: ConversationState, action: ConversationAction): ConversationState {
  log.debug("Action:", action.type);
  switch (action.type) {
    case "RESET":
      return initialConversationState();
    case "RESTORE":
      return update(action.state, {
        conversationIds: new Set(action.state.conversationIds),
        pendingToolCalls: new Map(action.state.pendingToolCalls),
      });
    case "LOAD_HISTORY":
      return update(state, { ...convertHistory(action.messages), ...NOT_STREAMING });
    case "USER_CONVERSATION_ADD":
      if (state.conversationIds.has(action.conversation.id)) {
        log.warn("USER_CONVERSATION_ADD - ID already exists, skipping!", { id: action.conversation.id });
        return state;
      }
      return update(state, appended(state, action.conversation));
    case "USER_CONVERSATION_STATUS": {
      const list = state.conversations;
      for (let i = list.length - 1; i >= 0; --i) {
        const entry = list[i]!;
        if (entry.type !== "user" || entry.status !== "pending") continue;
        const changed = { ...entry, status: action.status, ...(action.errorCode !== undefined && { errorCode: action.errorCode }) };
        return update(state, { conversations: replaced(list, i, changed) });
      }
      return state;
    }
    case "ASSISTANT_CONVERSATION_START": {
      if (state.conversationIds.has(action.id)) {
        log.warn("ASSISTANT_CONVERSATION_START - ID already exists, skipping!", { id: action.id });
        return state;
      }
      const entry: AssistantEntry = {
        type: "assistant",
        id: action.id,
        messageIds: [],
        timestamp: Date.now(),
        status: "queued",
        blocks: [],
      };
      return update(state, { ...appended(state, entry), ...NOT_STREAMING, streamingConversationId: entry.id });
    }
    case "ASSISTANT_CONVERSATION_STATUS": {
      const target = assistantAt(state, state.streamingConversationId);
      if (!target || target.entry.status === action.status) return state;
      return update(state, { conversations: replaced(state.conversations, target.index, { ...target.entry, status: action.status }) });
    }
    case "ASSISTANT_CONVERSATION_MESSAGE_START": {
      const target = assistantAt(state, state.streamingConversationId);
      if (!target) return state;
      const entry = { ...target.entry, messageIds: [...target.entry.messageIds, action.messageId] };
      return update(state, { conversations: replaced(state.conversations, target.index, entry) });
    }
    case "ASSISTANT_CONVERSATION_FINISH":
      return finishAssistant(state);
    case "ASSISTANT_CONVERSATION_RESUME":
      return resumeAssistant(state);
    case "TEXT_BLOCK_DELTA":
      return appendDelta(state, action.text);
    case "TEXT_BLOCK_FINISH":
      return finishText(state);
    case "TOOL_BLOCK_PLANNING":
      return planTool(state, action.toolCallId, action.toolName);
    case "TOOL_BLOCK_ADD":
      return addToolCall(state, action.message);
    case "TOOL_BLOCK_RESULT":
      return addToolResult(state, action.message);
    case "ERROR_CONVERSATION_ADD": {
      const { id, content, timestamp, errorCode } = action.message;
      if (state.conversationIds.has(id)) {
        log.warn("ERROR_CONVERSATION_ADD - ID already exists, skipping!", { id });
        return state;
      }
      return update(state, appended(state, { type: "error", id, content, timestamp, ...(errorCode !== undefined && { errorCode }) }));
    }
    case "ERROR_ADD":
      return update(state, { errors: [...state.errors, action.error] });
    case "ERRORS_CLEAR":
      return state.errors.length === 0 ? state : update(state, { errors: [] });
    case "AGENT_STATUS":
      return state.agentStatus === action.status ? state : update(state, { agentStatus: action.status });
  }
}
