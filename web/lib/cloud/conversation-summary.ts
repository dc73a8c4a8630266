// The cloud's summary of a conversation, used when a conversation is handed to other agents.
import { cloudRequest, type CloudAnswer } from "./request";

export interface ConversationSummaryRequest {
  messages: { role: string; content: string }[];
}

export function summarizeConversation(body: ConversationSummaryRequest) {
  return cloudRequest<CloudAnswer<{ summary?: string }>>({ url: "/agent/conversationSummary/summarize", method: "post", data: body });
}
