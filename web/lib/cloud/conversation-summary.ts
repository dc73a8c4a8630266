// The cloud's summary of a conversation, used when a conversation is handed to other agents.
import { cloudRequest, type CloudAnswer } from "./request";

export interface ConversationSummaryRequest {
  messages: { role: string; content: string }[];
}

// A hand-over repeated at once (to another agent, or after a failure) asks the same again: the
// duplicate-submit guard would refuse it and the hand-over would fail.
export function summarizeConversation(body: ConversationSummaryRequest) {
  return cloudRequest<CloudAnswer<{ summary?: string }>>({
    url: "/agent/conversationSummary/summarize",
    method: "post",
    data: body,
    headers: { repeatSubmit: false },
  });
}
