// What the chat page hands the view of one conversation.
import type { ReactNode } from "react";

import type { MessageContent, RemoteClient } from "../../lib/agent-client/types";
import type { AgentStatus, ConversationEntry } from "../../domain/agent/conversation/types";
import type { MessagePaneEmptyState } from "../../messages";
import type { MentionAgent, ToolbarItem } from "../input-pane/types";
import type { ToolbarState } from "./chat-toolbar";
import type { ChatVoiceOptions } from "./use-chat-voice";

// One collected hot note handed to the chat (for example from the library page).
export interface HotNoteReference {
  noteId?: string;
  id?: string;
  title?: string;
  content?: string;
  author?: string;
  cover?: string;
  tags?: string[];
  likes?: number;
  collects?: number;
  comments?: number;
  topComments?: { content: string; likeCount?: number }[];
  // Pictures as addresses or base-64 text.
  imageList?: string[];
}

export interface PendingImage {
  url: string;
  prompt?: string;
}

// A message as it goes to the agent; `onSent` runs once the server took it.
export interface PreparedMessage {
  content: MessageContent;
  onSent?: () => void;
}

export interface ChatProps {
  client: RemoteClient | null;
  imageId: string;
  containerId?: string | null;
  agentName: string;
  agentIcon?: string;
  agentDescription?: string;
  // The theme's `icon_bg` class.
  agentIconBg?: string;
  greeting?: string;
  suggestedPrompts?: string[];
  placeholder?: string;
  hideHeader?: boolean;
  onBack?: () => void;
  showSaveButton?: boolean;
  onSave?: () => void;
  mentionAgents?: MentionAgent[];
  onMentionSend?: (agents: MentionAgent[], text: string, conversations: ConversationEntry[]) => void;
  initialMessage?: string;
  onInitialMessageSent?: () => void;
  noteReference?: HotNoteReference | HotNoteReference[] | null;
  onNoteReferenceCleared?: () => void;
  pendingImage?: PendingImage | null;
  onPendingImageCleared?: () => void;
  onOpenImagePanel?: () => void;
  imagePanelCount?: number;
  onFirstMessage?: (text: string) => void;
  onOpenAsDraft?: (text: string) => void;
  className?: string;
  // The first text message lists the user's own material; on unless set false.
  userAssets?: boolean;
  // Every message the view sends passes through here last.
  prepareMessage?: (content: MessageContent, conversationIsEmpty: boolean) => PreparedMessage;
  // Sent by itself once the conversation is ready and idle, once per message.
  pendingMessage?: MessageContent | null;
  onPendingMessageSent?: () => void;
  onToolResult?: (toolName: string, isError: boolean, result: unknown) => void;
  toolbarItems?: (state: ToolbarState) => ToolbarItem[];
  voice?: ChatVoiceOptions;
  emptyState?: MessagePaneEmptyState;
  // Shown above the composer, for example while the agent works.
  statusLine?: (status: AgentStatus, stop: () => void) => ReactNode;
  disabled?: boolean;
}
