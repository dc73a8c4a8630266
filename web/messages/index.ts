// What other features take from messages/: they import it from here, never from its files.
export { AssistantEntry } from "./assistant-entry";
export { ChatHeader } from "./chat-header";
export { copyText } from "./copy-text";
export { ErrorEntry } from "./error-entry";
export { ImageGallery } from "./image-gallery";
export type { ImageUse } from "./image-gallery";
export { MarkdownText } from "./markdown-text";
export { MessagePane } from "./message-pane";
export type { MessagePaneEmptyState } from "./message-pane";
export { UserEntry } from "./user-entry";
