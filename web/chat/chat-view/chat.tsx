// The view of one conversation: header, greeting, messages, what goes with the next message, and
// the composer. Each send is turned into messages by the `MessageComposer`.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { MessageContent } from "../../lib/agent-client/types";
import { isBusy } from "../../domain/agent/conversation/types";
import { useAgent } from "../../domain/agent/conversation/use-agent";
import { sleep } from "../../lib/sleep";
import { invoke } from "../../lib/shell";
import { ChatHeader } from "../../messages";
import { cn } from "../../ui/cn";
import { InputPane } from "../input-pane/input-pane";
import type { ImageAttachmentNotice, MentionAgent } from "../input-pane/types";
import { MediaPicker, type MediaPickMeta } from "../media-picker/media-picker";
import { useImageHandler } from "../use-image-handler";
import { buildUserAssetsBlock } from "../user-assets-block";
import { ChatMessages } from "./chat-messages";
import { leftToolbarItems, rightToolbarItems, ToolbarId } from "./chat-toolbar";
import { PendingImageChip, PickedMediaChip, WorkspaceFileChip } from "./composer-chips";
import { GreetingScreen } from "./greeting-screen";
import { localisePendingImage } from "./localise-pending-image";
import { conversationName, MessageComposer, type ComposeContext, type ComposerDeps, type PickedMedia } from "./message-composer";
import { NoteReferenceCard } from "./note-reference-card";
import { fetchCachedNote, fetchNoteImages } from "./note-service";
import type { ChatProps, HotNoteReference } from "./types";
import { useChatVoice } from "./use-chat-voice";
import { useDesktopDrop } from "./use-desktop-drop";
import { isInterruptible, useEscapeInterrupt } from "./use-escape-interrupt";
import { useWorkspaceDrag } from "./use-workspace-drag";
import type { WorkspaceFile } from "./workspace-listing";

const noAssets = async () => "";
const readWorkspaceBase64 = (filePath: string) => invoke<string>("read_workspace_file_base64", { filePath });

// An empty list of references is no reference.
function pendingReference(reference: ChatProps["noteReference"]): HotNoteReference | HotNoteReference[] | null {
  if (Array.isArray(reference)) return reference.length > 0 ? reference : null;
  return reference ?? null;
}

export function Chat(props: ChatProps) {
  const { client, imageId, agentName, agentIcon, agentIconBg, greeting, noteReference, pendingImage, onOpenImagePanel, onSave } = props;
  const { prepareMessage, pendingMessage, onPendingMessageSent } = props;
  const { conversations, streamingText, currentTextBlockId, status, send, interrupt } = useAgent(client, imageId, { onToolResult: props.onToolResult });
  const { handleImages } = useImageHandler();

  // Read at the moment of each send; a send makes the conversation non-empty before it renders.
  const conversationIsEmpty = useRef(true);
  conversationIsEmpty.current = conversations.length === 0;
  // Messages that did not go out (refused or failed); the composer's send compares counts.
  const undelivered = useRef(0);
  const sendPrepared = useCallback(
    async (content: MessageContent) => {
      let sent: boolean;
      if (!prepareMessage) sent = await send(content);
      else {
        const prepared = prepareMessage(content, conversationIsEmpty.current);
        conversationIsEmpty.current = false;
        sent = await send(prepared.content);
        if (sent) prepared.onSent?.();
      }
      if (!sent) undelivered.current += 1;
    },
    [prepareMessage, send],
  );

  const rootRef = useRef<HTMLDivElement>(null);
  const [picks, setPicks] = useState<PickedMedia[]>([]);
  const [workspaceFiles, setWorkspaceFiles] = useState<WorkspaceFile[]>([]);
  const [preparing, setPreparing] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [voiceText, setVoiceText] = useState("");
  // Announced by the composer just before the send they belong to.
  const attachments = useRef<ImageAttachmentNotice[]>([]);

  const reference = pendingReference(noteReference);

  const [composer] = useState(() => new MessageComposer({} as ComposerDeps));
  composer.deps = {
    send: sendPrepared,
    handleImages,
    localisePendingImage,
    buildUserAssetsBlock: props.userAssets === false ? noAssets : buildUserAssetsBlock,
    fetchCachedNote,
    fetchNoteImages,
    sleep,
    setPreparing,
    removeWorkspaceFiles: (files) => setWorkspaceFiles((current) => current.filter((file) => !files.includes(file))),
    removePicks: (used) => setPicks((current) => current.filter((pick) => !used.includes(pick))),
    clearNoteReference: () => props.onNoteReferenceCleared?.(),
    clearPendingImage: () => props.onPendingImageCleared?.(),
    onFirstMessage: props.onFirstMessage,
    onInitialMessageSent: props.onInitialMessageSent,
  };

  // The send and the drag listeners read the latest of these without being made anew.
  const shown: Omit<ComposeContext, "attachments"> = {
    workspaceFiles,
    noteReference: reference,
    pendingImage,
    picks,
    hasEntries: conversations.length > 0,
    initialMessage: props.initialMessage,
  };
  const context = useRef(shown);
  context.current = shown;

  const onSend = useCallback(
    async (content: MessageContent) => {
      const taken = attachments.current;
      attachments.current = [];
      const before = undelivered.current;
      await composer.send(content, { ...context.current, attachments: taken });
      // The composer gives the text back when a message of this send did not go out.
      return undelivered.current === before;
    },
    [composer],
  );

  // The message in hand, so that the renders while it goes out do not send it again.
  const sendingPending = useRef<MessageContent | null>(null);
  const ready = client !== null && imageId !== "";
  useEffect(() => {
    if (pendingMessage === null || pendingMessage === undefined) {
      sendingPending.current = null;
      return;
    }
    if (!ready || isBusy(status) || sendingPending.current === pendingMessage) return;
    sendingPending.current = pendingMessage;
    onPendingMessageSent?.();
    void composer.send(pendingMessage, { ...context.current, attachments: [], workspaceFiles: [], noteReference: null, pendingImage: null, picks: [] });
  }, [pendingMessage, ready, status, composer, onPendingMessageSent]);

  const onImageAttachments = useCallback((images: ImageAttachmentNotice[]) => {
    attachments.current = [...attachments.current, ...images];
  }, []);

  const onPrompt = (prompt: string) => {
    void send(prompt);
    const name = conversationName(prompt);
    if (name !== "") props.onFirstMessage?.(name);
  };

  const mentionSend = props.onMentionSend;
  const onMentionSend = useMemo(
    () => (mentionSend ? (agents: MentionAgent[], text: string) => mentionSend(agents, text, conversations) : undefined),
    [mentionSend, conversations],
  );

  const appendVoiceText = useCallback((text: string) => setVoiceText((current) => (current.trim() !== "" ? `${current} ${text}` : text)), []);
  const voice = useChatVoice(appendVoiceText, props.voice);

  const onToolbarItemClick = (id: string) => {
    if (id === ToolbarId.media) setPickerOpen(true);
    else if (id === ToolbarId.voice) voice.toggle();
    else if (id === ToolbarId.gallery) onOpenImagePanel?.();
    else if (id === ToolbarId.save) onSave?.();
  };

  const hasPicks = picks.length > 0;
  const hasPendingContent = reference !== null || Boolean(pendingImage) || hasPicks || workspaceFiles.length > 0;
  const toolbarFor = props.toolbarItems ?? leftToolbarItems;
  const toolbarItems = useMemo(
    () => toolbarFor({ hasPicks, recording: voice.isRecording, recognising: voice.isProcessing }),
    [toolbarFor, hasPicks, voice.isRecording, voice.isProcessing],
  );
  const galleryCount = onOpenImagePanel ? (props.imagePanelCount ?? 0) : undefined;
  const showSave = Boolean(props.showSaveButton);
  const toolbarRightItems = useMemo(() => rightToolbarItems({ galleryCount, showSave }), [galleryCount, showSave]);

  const onPick = useCallback((url: string, meta: MediaPickMeta) => {
    setPicks((current) => (current.some((pick) => pick.url === url) ? current : [...current, { url, meta }]));
  }, []);

  useEscapeInterrupt(status, interrupt);
  const desktop = useDesktopDrop();
  const isAttached = useCallback((path: string) => context.current.workspaceFiles.some((file) => file.path === path), []);
  const attachWorkspaceFile = useCallback((file: WorkspaceFile) => {
    setWorkspaceFiles((current) => (current.some((known) => known.path === file.path) ? current : [...current, file]));
  }, []);
  const workspaceDrag = useWorkspaceDrag(rootRef, readWorkspaceBase64, isAttached, attachWorkspaceFile);

  const showGreeting = Boolean(greeting) && conversations.length === 0;

  return (
    <div ref={rootRef} data-chat-view="" className={cn("relative flex h-full min-h-0 flex-col", props.className)} {...desktop.dropHandlers}>
      {!props.hideHeader && <ChatHeader agentName={agentName} status={status} onBack={props.onBack} />}

      <div className="relative flex min-h-0 flex-1 flex-col">
        <ChatMessages
          conversations={conversations}
          streamingText={streamingText}
          currentTextBlockId={currentTextBlockId}
          onStop={interrupt}
          onOpenAsDraft={props.onOpenAsDraft}
          agentIcon={agentIcon}
          agentName={agentName}
          agentIconBg={agentIconBg}
          hideEmptyState={Boolean(greeting)}
          emptyState={props.emptyState}
        />
        {showGreeting && (
          <div className="absolute inset-0 overflow-y-auto bg-background">
            <GreetingScreen
              greeting={greeting ?? ""}
              agentName={agentName}
              agentIcon={agentIcon}
              agentDescription={props.agentDescription}
              agentIconBg={agentIconBg}
              suggestedPrompts={props.suggestedPrompts}
              onPrompt={onPrompt}
            />
          </div>
        )}
      </div>

      {(reference || pendingImage || hasPicks || workspaceFiles.length > 0) && (
        <div className="flex max-h-[50vh] shrink-0 flex-col gap-2 overflow-y-auto px-4 pt-2">
          {reference && <NoteReferenceCard reference={reference} onRemove={() => props.onNoteReferenceCleared?.()} />}
          {pendingImage && <PendingImageChip image={pendingImage} onRemove={() => props.onPendingImageCleared?.()} />}
          {hasPicks && <PickedMediaChip picks={picks} onAddMore={() => setPickerOpen(true)} onClear={() => setPicks([])} />}
          {workspaceFiles.map((file) => (
            <WorkspaceFileChip
              key={file.path}
              file={file}
              onRemove={() => setWorkspaceFiles((current) => current.filter((known) => known.path !== file.path))}
            />
          ))}
        </div>
      )}

      {props.statusLine?.(status, () => void interrupt())}

      <InputPane
        className="mx-4 mb-4 mt-2 shrink-0"
        disabled={props.disabled}
        placeholder={props.placeholder ?? "输入消息..."}
        onSend={onSend}
        onStop={interrupt}
        onImageAttachments={onImageAttachments}
        onMentionSend={onMentionSend}
        onToolbarItemClick={onToolbarItemClick}
        onDroppedFilesProcessed={desktop.clearDroppedFiles}
        onAppendTextConsumed={() => setVoiceText("")}
        toolbarItems={toolbarItems}
        toolbarRightItems={toolbarRightItems}
        mentionAgents={props.mentionAgents}
        droppedFiles={desktop.droppedFiles}
        imageId={imageId}
        containerId={props.containerId}
        initialValue={reference ? undefined : props.initialMessage}
        appendText={voiceText}
        isLoading={isInterruptible(status)}
        isPreparing={preparing}
        hasPendingContent={hasPendingContent}
      />

      <MediaPicker isOpen={pickerOpen} onClose={() => setPickerOpen(false)} onSelect={onPick} multiple />

      {(desktop.dragging || workspaceDrag.dragging) && (
        <div
          className={cn(
            "absolute inset-0 z-40 flex items-center justify-center border-2 border-dashed bg-background/80 text-base font-medium",
            workspaceDrag.over || desktop.dragging ? "border-primary text-primary" : "border-muted-foreground/40 text-muted-foreground",
          )}
        >
          拖拽文件至此发送
        </div>
      )}
    </div>
  );
}
