// What the composer takes from its owner and hands back.
import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";

import type { MessageContent } from "../../lib/agent-client/types";

export type ToolbarItemVariant = "default" | "primary" | "danger";
export type ToolbarItemSize = "xs" | "sm" | "md";

export interface ToolbarItem {
  id: string;
  icon: LucideIcon | ReactNode;
  label: string;
  active?: boolean;
  disabled?: boolean;
  variant?: ToolbarItemVariant;
  size?: ToolbarItemSize;
  // Drawn after the icon, for example " (3)" and a badge.
  badge?: ReactNode;
  // Spinning icon, for example while speech is recognised.
  busy?: boolean;
}

export interface MentionAgent {
  id: string;
  name: string;
  icon: string;
  description?: string;
}

export interface ImageAttachmentNotice {
  url: string;
  filename: string;
  // The local copy the agent reads the picture from, when one was made.
  path?: string;
}

export interface InputPaneProps {
  placeholder?: string;
  enableEmojiPicker?: boolean;
  enableAttachments?: boolean;
  maxAttachments?: number;
  maxFileSize?: number;
  acceptedImageTypes?: readonly string[];
  acceptedFileTypes?: readonly string[];
  acceptAllFileTypes?: boolean;
  disabled?: boolean;
  isLoading?: boolean;
  isPreparing?: boolean;
  // The owner shows things of its own that go with the next message (a note card, a pending
  // picture, picked media, workspace files): sending with an empty text is then allowed.
  hasPendingContent?: boolean;
  // May answer false when the message was refused or failed: the pane then gives back what was
  // typed and attached.
  onSend: (content: MessageContent) => void | boolean | Promise<void | boolean>;
  onStop?: () => void;
  onImageAttachments?: (images: ImageAttachmentNotice[]) => void;
  onMentionSend?: (agents: MentionAgent[], text: string) => void;
  onToolbarItemClick?: (id: string) => void;
  onDroppedFilesProcessed?: () => void;
  onAppendTextConsumed?: () => void;
  toolbarItems?: ToolbarItem[];
  toolbarRightItems?: ToolbarItem[];
  toolbarRightSlot?: ReactNode;
  showToolbar?: boolean;
  mentionAgents?: MentionAgent[];
  droppedFiles?: File[] | null;
  imageId?: string | null;
  containerId?: string | null;
  initialValue?: string;
  appendText?: string;
  className?: string;
}
