// The conversation's entries in the message list. A streamed delta re-renders the view many times
// a second: the settled entries are made once per change of the list, and only the reply being
// streamed (the last assistant entry) is made again with the growing text.
import { useMemo, type ReactNode } from "react";

import type { ConversationEntry } from "../../domain/agent/conversation/types";
import { AssistantEntry } from "../../messages";
import { ErrorEntry } from "../../messages";
import { MessagePane, type MessagePaneEmptyState } from "../../messages";
import { UserEntry } from "../../messages";

export interface ChatMessagesProps {
  conversations: ConversationEntry[];
  streamingText: string;
  currentTextBlockId: string | null;
  onStop: () => void;
  onOpenAsDraft?: ((text: string) => void) | undefined;
  agentIcon?: string | undefined;
  agentName: string;
  agentIconBg?: string | undefined;
  // A greeting stands in for the list's own empty state.
  hideEmptyState: boolean;
  emptyState?: MessagePaneEmptyState | undefined;
}

function lastAssistantIndex(conversations: readonly ConversationEntry[]): number {
  for (let i = conversations.length - 1; i >= 0; i--) if (conversations[i]!.type === "assistant") return i;
  return -1;
}

export function ChatMessages(props: ChatMessagesProps) {
  const { conversations, streamingText, currentTextBlockId, onStop, onOpenAsDraft, agentIcon, agentName, agentIconBg } = props;
  const streamedIndex = lastAssistantIndex(conversations);

  const settled = useMemo(
    () =>
      conversations.map((entry, i): ReactNode => {
        if (i === streamedIndex) return null;
        switch (entry.type) {
          case "user":
            return <UserEntry key={entry.id} entry={entry} />;
          case "assistant":
            return (
              <AssistantEntry
                key={entry.id}
                entry={entry}
                onStop={onStop}
                onOpenAsDraft={onOpenAsDraft}
                agentIcon={agentIcon}
                agentName={agentName}
                agentIconBg={agentIconBg}
              />
            );
          case "error":
            return <ErrorEntry key={entry.id} entry={entry} />;
        }
      }),
    [conversations, streamedIndex, onStop, onOpenAsDraft, agentIcon, agentName, agentIconBg],
  );

  const streamed = conversations[streamedIndex];
  const items =
    streamed?.type === "assistant"
      ? [
          ...settled.slice(0, streamedIndex),
          <AssistantEntry
            key={streamed.id}
            entry={streamed}
            streamingText={streamingText}
            currentTextBlockId={currentTextBlockId}
            onStop={onStop}
            onOpenAsDraft={onOpenAsDraft}
            agentIcon={agentIcon}
            agentName={agentName}
            agentIconBg={agentIconBg}
          />,
          ...settled.slice(streamedIndex + 1),
        ]
      : settled;

  const emptyState = props.hideEmptyState ? null : props.emptyState;
  return (
    <MessagePane className="min-h-0 flex-1" {...(emptyState !== undefined && { emptyState })}>
      {items}
    </MessagePane>
  );
}
