// Turning an agent's answer into a new, empty draft whose topic remembers the answer and the
// conversation it came from.
import { errorText } from "../../lib/error-text";
import { createDraft } from "../../lib/xiaohongshu-api";

const REASON_LIMIT = 200;

// Counted in characters as the user sees them (code points), like titles elsewhere.
export function draftReason(text: string): string {
  const characters = Array.from(text.trim());
  return characters.length > REASON_LIMIT ? `${characters.slice(0, REASON_LIMIT).join("")}...` : characters.join("");
}

export interface OpenAsDraftDeps {
  // Called with the new draft's id once it is stored.
  onCreated: (draftId: string) => void;
  alert: (message: string) => void;
}

export async function openAnswerAsDraft(text: string, conversationId: string | null, deps: OpenAsDraftDeps): Promise<void> {
  const source = `chat-session:${conversationId || "unknown"}`;
  try {
    const result = await createDraft({
      title: "",
      content: "",
      images: [],
      tags: [],
      metadata: { topic: { reason: draftReason(text), source } },
    });
    if (result.success) deps.onCreated(String(result.data.id));
    else deps.alert(result.message || "创建草稿失败");
  } catch (error) {
    deps.alert(`创建草稿失败：${errorText(error)}`);
  }
}
