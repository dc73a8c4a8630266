// The hand-over of a message that mentions agents: remembered until the user confirms it in the
// mention dialog, then handed to each agent. The dialog closes either way; the current
// conversation stays.
import { useCallback, useState } from "react";

import type { ConversationEntry } from "../../domain/agent/conversation/types";
import { toast } from "../../lib/dialogs";
import { createTagLogger } from "../../lib/tag-logger";
import { useMainContext } from "../../domain/main-context";
import type { MentionAgent } from "../../chat/input-pane/types";
import type { MentionConfirmResult } from "../../chat/mention-result";
import { handOverFailureText, processMentionSend, type PendingMention } from "./hand-over";

const log = createTagLogger("ChatPage");

export function useMentionHandOver() {
  const { agentsMap, createImage, veyra } = useMainContext();
  const [pending, setPending] = useState<PendingMention | null>(null);

  const start = useCallback(
    (agents: MentionAgent[], content: string, conversations: ConversationEntry[]) => setPending({ agents, content, conversations }),
    [],
  );
  const cancel = useCallback(() => setPending(null), []);

  const confirm = useCallback(
    async (result: MentionConfirmResult) => {
      if (!pending) return;
      try {
        await processMentionSend(pending, result, {
          agentsMap,
          createImage,
          client: veyra,
          // The composer has already cleared the text; the user must learn it went nowhere.
          onAgentFailed: (agentName, reason) => toast.error(handOverFailureText(agentName, reason)),
        });
      } catch (error) {
        log.error("processMentionSend failed:", error);
      } finally {
        setPending(null);
      }
    },
    [pending, agentsMap, createImage, veyra],
  );

  return { pending, start, cancel, confirm };
}
