// A compact text form of a conversation state, so that tests compare whole states as short lines.
// Ids the page makes ("tool_<ms>_<random>") are shown as "tool_*".
import type { ContentBlock, ConversationEntry, ConversationState } from "../types";

export const madeId = (id: string) => id.replace(/_\d+_[0-9a-z]+$/, "_*");

function blockLine(block: ContentBlock): string {
  switch (block.type) {
    case "text":
      return `  ${madeId(block.id)} text ${block.status} "${block.content}"`;
    case "tool":
      return `  ${madeId(block.id)} tool ${block.toolCallId} ${block.name} ${JSON.stringify(block.input)} ${block.status}`;
    case "image":
      return `  ${block.id} image ${block.url}`;
  }
}

function entryLines(entry: ConversationEntry): string[] {
  switch (entry.type) {
    case "user":
      return [`user ${madeId(entry.id)} ${entry.status}${entry.errorCode ? ` ${entry.errorCode}` : ""}`];
    case "error":
      return [`error ${entry.id} "${entry.content}"${entry.errorCode ? ` ${entry.errorCode}` : ""}`];
    case "assistant":
      return [`assistant ${madeId(entry.id)} ${entry.status} [${entry.messageIds.join(",")}]`, ...entry.blocks.map(blockLine)];
  }
}

export function entryList(state: Pick<ConversationState, "conversations">): string[] {
  return state.conversations.flatMap(entryLines);
}

export function summary(state: ConversationState) {
  return {
    entries: entryList(state),
    streaming: state.streamingConversationId === null ? null : madeId(state.streamingConversationId),
    text: state.streamingText,
    pending: Object.fromEntries([...state.pendingToolCalls].map(([call, entry]) => [call, madeId(entry)])),
  };
}
