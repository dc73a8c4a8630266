// What the chat page hands the view of one conversation.
import type { RemoteClient } from "../../agent-client/types";
import type { ConversationEntry } from "../../agent/conversation/types";
import type { MentionAgent } from "../input-pane/types";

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
}
