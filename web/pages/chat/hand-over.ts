// Handing the current conversation to mentioned agents: the conversation as plain messages, the
// context text in the chosen format, and one new session per agent that receives it.
import type { ImageConfig, ImageRecord, MessageContent, RemoteClient } from "../../lib/agent-client/types";
import type { ConversationEntry } from "../../domain/agent/conversation/types";
import { summarizeConversation } from "../../lib/cloud/conversation-summary";
import { errorText } from "../../lib/error-text";
import { createTagLogger } from "../../lib/tag-logger";
import type { AgentRole } from "../../domain/agent-role";
import type { MentionAgent } from "../../chat/input-pane/types";
import { breakMarkerTerminator } from "../../domain/message-markers";
import type { AgentMessageConfig, ContextFormat, MentionConfirmResult } from "../../chat/mention-result";
import { buildSessionConfig } from "./session-config";

const log = createTagLogger("ChatPage");

export interface ConversationMessage {
  role: "user" | "assistant";
  content: string;
}

export interface PendingMention {
  agents: MentionAgent[];
  content: string;
  conversations: ConversationEntry[];
}

export const BLANK_HAND_OVER = "你好，请继续协助我完成任务。";

// The user's own words only: who sent it, pictures and an earlier hand-over's summary are dropped.
const HIDDEN_IN_USER_TEXT = [/<!--USER_ID:[\s\S]*?-->(?:\r?\n)?/g, /<!--IMG_URL:[\s\S]*?-->/g, /<!--CONTEXT_SUMMARY:[\s\S]*?-->(?:\r?\n)?/g];

function userText(content: MessageContent): string {
  const text =
    typeof content === "string"
      ? content
      : content
          .flatMap((part) => (part.type === "text" ? [part.text] : []))
          .join("\n");
  return HIDDEN_IN_USER_TEXT.reduce((rest, marker) => rest.replace(marker, ""), text).trim();
}

export function conversationAsMessages(entries: readonly ConversationEntry[]): ConversationMessage[] {
  return entries.flatMap((entry): ConversationMessage[] => {
    if (entry.type === "user") {
      const content = userText(entry.content);
      return content === "" ? [] : [{ role: "user", content }];
    }
    if (entry.type === "assistant") {
      const content = entry.blocks
        .flatMap((block) => (block.type === "text" ? [block.content] : []))
        .join("\n")
        .trim();
      return content === "" ? [] : [{ role: "assistant", content }];
    }
    return [];
  });
}

const firstCharacters = (text: string, limit: number) => Array.from(text).slice(0, limit).join("");

const RECENT_COUNT = 3;
const TODO_LIMIT = 5;
const DECISION_LIMIT = 3;
const TODO_WORDS = ["需要", "要做", "TODO"];
const DECISION_WORDS = ["决定", "选择", "确定"];

const mentionsAny = (words: readonly string[]) => (message: ConversationMessage) => words.some((word) => message.content.includes(word));
const bullet = (message: ConversationMessage) => `- ${firstCharacters(message.content, 100)}...`;

export function structuredSummary(messages: readonly ConversationMessage[]): string {
  if (messages.length === 0) return "";
  const sections: [string, string[]][] = [
    ["### 最近对话", messages.slice(-RECENT_COUNT).map((message) => `[${message.role}]: ${firstCharacters(message.content, 150)}...`)],
    ["### 待办事项", messages.filter(mentionsAny(TODO_WORDS)).slice(0, TODO_LIMIT).map(bullet)],
    ["### 决策点", messages.filter(mentionsAny(DECISION_WORDS)).slice(0, DECISION_LIMIT).map(bullet)],
  ];
  return (
    "## 对话上下文摘要\n\n" +
    sections
      .filter(([, lines]) => lines.length > 0)
      .map(([heading, lines]) => `${heading}\n${lines.join("\n")}\n\n`)
      .join("")
  );
}

const RAW_COUNT = 10;

export function rawContext(messages: readonly ConversationMessage[]): string {
  return messages
    .slice(-RAW_COUNT)
    .map((message) => `[${message.role}]: ${message.content}`)
    .join("\n\n");
}

// The context marker (its text made safe for a marker), the user's text and the agent's own
// instruction; a message that would say nothing gets a neutral opener.
export function handOverMessage(format: ContextFormat, contextText: string, text: string, config?: AgentMessageConfig): MessageContent {
  let message = "";
  if (contextText.trim() !== "") message += `<!--CONTEXT_${format.toUpperCase()}:${breakMarkerTerminator(contextText)}-->\n`;
  message += text;
  if (config?.useCustomMessage && config.customMessage.trim() !== "") message += `\n\n【附加指令】${config.customMessage}`;
  return message.trim() === "" ? BLANK_HAND_OVER : message;
}

// What the page toasts for an agent whose hand-over failed.
export function handOverFailureText(agentName: string, reason: string): string {
  return `转交给「${agentName}」失败：${reason}`;
}

export interface HandOverDeps {
  agentsMap: Record<string, AgentRole>;
  createImage: (config: ImageConfig) => Promise<ImageRecord>;
  client: RemoteClient | null;
  // Called once per agent whose hand-over failed, with the agent's name and the reason.
  onAgentFailed: (agentName: string, reason: string) => void;
}

async function contextText(conversations: readonly ConversationEntry[], result: MentionConfirmResult): Promise<string> {
  if (conversations.length === 0) return "";
  const messages = conversationAsMessages(conversations);
  switch (result.contextFormat) {
    case "summary": {
      const answer = await summarizeConversation({ messages });
      return answer?.data?.summary ?? "";
    }
    case "structured":
      return structuredSummary(messages);
    case "raw":
      return rawContext(messages);
    case "custom":
      return result.customContext ?? "";
  }
}

// Sent straight through the client: the new session is not the one on screen.
async function send(client: RemoteClient | null, imageId: string, content: MessageContent): Promise<void> {
  if (!client) throw new Error("智能体服务未连接");
  const reply = await client.request<{ success?: unknown; error?: unknown; message?: unknown }>("message_send_request", { imageId, content });
  const data = reply.data ?? {};
  if (data.error !== undefined && data.error !== null && data.error !== "") throw new Error(String(data.error));
  if (data.success === false) throw new Error(typeof data.message === "string" && data.message !== "" ? data.message : "发送被拒绝");
}

const roleOf = (agentsMap: Record<string, AgentRole>, id: string) => (Object.hasOwn(agentsMap, id) ? agentsMap[id] : undefined);

// Steps 1 and 2 of the hand-over; resolves when every agent was tried, never rejects.
export async function processMentionSend(pending: PendingMention, result: MentionConfirmResult, deps: HandOverDeps): Promise<void> {
  let context: string;
  try {
    context = await contextText(pending.conversations, result);
  } catch (error) {
    // Without the context the agents would start blind; none of them is asked.
    const reason = errorText(error);
    log.error("processMentionSend failed:", reason);
    for (const agent of pending.agents) deps.onAgentFailed(agent.name, reason);
    return;
  }
  const format = result.contextFormat;
  for (const agent of pending.agents) {
    const id = String(agent.id);
    const role = roleOf(deps.agentsMap, id);
    if (!role) continue;
    const name = agent.name || role.name;
    const entry = result.agentConfigs.find((candidate) => String(candidate.agent.id) === id);
    let imageId: string | undefined;
    try {
      const record = await deps.createImage(await buildSessionConfig(role, "mention"));
      imageId = typeof record?.imageId === "string" && record.imageId !== "" ? record.imageId : undefined;
    } catch (error) {
      log.error("processMentionSend failed:", errorText(error));
      deps.onAgentFailed(name, errorText(error));
      continue;
    }
    if (!imageId) {
      log.error("processMentionSend failed:", `no session for ${name}`);
      deps.onAgentFailed(name, "未能创建会话");
      continue;
    }
    try {
      await send(deps.client, imageId, handOverMessage(format, context, pending.content, entry));
    } catch (error) {
      log.error("Send failed:", errorText(error));
      deps.onAgentFailed(name, errorText(error));
    }
  }
}
