// What other features take from chat/: they import it from here, never from its files.
export { Chat } from "./chat-view/chat";
export { ToolbarId } from "./chat-view/chat-toolbar";
export type { ToolbarState } from "./chat-view/chat-toolbar";
export type { PreparedMessage } from "./chat-view/types";
export type { ChatVoiceOptions } from "./chat-view/use-chat-voice";
export { recordTime } from "./conversation-date";
export { ageText } from "./media-picker/recent-images";
export type { ToolbarItem } from "./input-pane/types";
export { agentSessionConfig, buildAgentSession, handNoteToAgent } from "./note-hand-over";
export { useImageHandler } from "./use-image-handler";
export type { ImageHandlerResult } from "./use-image-handler";
