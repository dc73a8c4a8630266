// Turns an image's stored history into conversation entries. Tool calls and results are stored
// as messages of their own; they are shown as tool blocks inside the assistant entry that made
// the call.
import type { StoredMessage } from "../../../lib/agent-client/types";
import { toolStatusOf, type AssistantEntry, type ConversationEntry, type ContentBlock, type ToolBlock } from "./types";

type CallMessage = Extract<StoredMessage, { subtype: "tool-call" }>;
type ResultMessage = Extract<StoredMessage, { subtype: "tool-result" }>;
type AssistantMessage = Extract<StoredMessage, { subtype: "assistant" }>;

export interface ConvertedHistory {
  conversations: ConversationEntry[];
  conversationIds: Set<string>;
  pendingToolCalls: Map<string, string>;
}

function textOf(content: AssistantMessage["content"]): string {
  if (typeof content === "string") return content;
  if (!Array.isArray(content)) return "";
  return content
    .filter((part) => part.type === "text")
    .map((part) => part.text ?? "")
    .join("");
}

function toolBlockOf(call: CallMessage, result: ResultMessage | undefined): ToolBlock {
  const block: ToolBlock = {
    type: "tool",
    id: call.id,
    toolCallId: call.toolCall.id,
    name: call.toolCall.name,
    input: call.toolCall.input,
    timestamp: call.timestamp,
    status: "executing",
  };
  if (!result) return block;
  const output = result.toolResult?.output;
  return { ...block, status: toolStatusOf(output), output, duration: (result.timestamp - call.timestamp) / 1000 };
}

export function convertHistory(messages: readonly StoredMessage[]): ConvertedHistory {
  const conversationIds = new Set<string>();
  const unique: StoredMessage[] = [];
  const seen = new Set<string>();
  for (const message of messages) {
    if (seen.has(message.id)) continue;
    seen.add(message.id);
    unique.push(message);
  }

  const results = new Map<string, ResultMessage>();
  const callsByParent = new Map<string, CallMessage[]>();
  const orphans: CallMessage[] = [];
  for (const message of unique) {
    if (message.subtype === "tool-result") {
      results.set(message.toolCallId, message);
      conversationIds.add(message.id);
    } else if (message.subtype === "tool-call") {
      if (message.parentId === undefined || message.parentId === "") orphans.push(message);
      else {
        const group = callsByParent.get(message.parentId);
        if (group) group.push(message);
        else callsByParent.set(message.parentId, [message]);
      }
      conversationIds.add(message.id);
    }
  }
  const toolBlocksOf = (calls: readonly CallMessage[]) =>
    calls.map((call) => toolBlockOf(call, results.get(call.toolCall.id)));

  const conversations: ConversationEntry[] = [];
  let open: AssistantEntry | null = null;
  const close = () => {
    if (open) conversations.push(open);
    open = null;
  };

  for (const message of unique) {
    switch (message.subtype) {
      case "user":
        conversationIds.add(message.id);
        close();
        conversations.push({ type: "user", id: message.id, content: message.content, timestamp: message.timestamp, status: "success" });
        break;
      case "assistant": {
        conversationIds.add(message.id);
        const text = textOf(message.content);
        const blocks: ContentBlock[] = [];
        if (text !== "") {
          blocks.push({ type: "text", id: `text_${message.id}`, content: text, timestamp: message.timestamp, status: "completed" });
        }
        blocks.push(...toolBlocksOf(callsByParent.get(message.id) ?? []));
        if (open) {
          open.messageIds.push(message.id);
          open.blocks.push(...blocks);
        } else {
          open = {
            type: "assistant",
            id: `assistant_${message.id}`,
            messageIds: [message.id],
            timestamp: message.timestamp,
            status: "completed",
            blocks,
          };
          conversationIds.add(open.id);
        }
        break;
      }
      case "error":
        conversationIds.add(message.id);
        close();
        conversations.push({
          type: "error",
          id: message.id,
          content: message.content,
          timestamp: message.timestamp,
          ...(message.errorCode !== undefined && { errorCode: message.errorCode }),
        });
        break;
      default:
        break;
    }
  }
  close();

  const firstOrphan = orphans[0];
  if (firstOrphan) {
    const entry: AssistantEntry = {
      type: "assistant",
      id: `assistant_orphan_${Date.now()}`,
      messageIds: [],
      timestamp: firstOrphan.timestamp,
      status: "completed",
      blocks: toolBlocksOf(orphans),
    };
    conversations.push(entry);
    conversationIds.add(entry.id);
  }

  // Results that arrive later for history blocks still "executing" have no mapping and are dropped.
  return { conversations, conversationIds, pendingToolCalls: new Map() };
}
