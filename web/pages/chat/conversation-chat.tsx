// The chat view of the current conversation, with everything the page hands it: its agent, the
// agents to mention, what waits to be sent, the gallery and the way to turn an answer into a draft.
import { useCallback, useMemo } from "react";

import type { ImageRecord } from "../../lib/agent-client/types";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import { useMainContext } from "../../domain/main-context";
import { Chat } from "../../chat/chat-view/chat";
import type { ChatProps, HotNoteReference } from "../../chat/chat-view/types";
import type { MentionAgent } from "../../chat/input-pane/types";
import { openAnswerAsDraft } from "./open-as-draft";
import { agentForConversation } from "./session-config";

export interface ConversationChatProps {
  imageId: string;
  onMentionSend: NonNullable<ChatProps["onMentionSend"]>;
}

const noop = () => {};

export function ConversationChat({ imageId, onMentionSend }: ConversationChatProps) {
  const context = useMainContext();
  const { veyra, userId, images, agents, agentsMap, updateImage } = context;
  const { pendingMessage, setPendingMessage, pendingNoteRef, setPendingNoteRef, pendingImageForAI, setPendingImageForAI } = context;

  const image: ImageRecord | undefined = images.find((record) => record.imageId === imageId);
  const agent = agentForConversation(image, agentsMap, agents);

  const completedImages = useImageGenerationStore((state) => {
    let count = 0;
    for (const task of state.tasks.values()) if (task.status === "completed") count += task.images.length;
    return count;
  });

  const mentionAgents = useMemo<MentionAgent[]>(
    () => agents.map((role) => ({ id: String(role.id), name: role.name, icon: role.icon || "🤖", description: role.description })),
    [agents],
  );

  const openDockTab = useCallback((tabId: "image-gallery" | "xhs-drafts") => {
    const store = useWorkspaceLayoutStore.getState();
    store.open(tabId);
    store.requestOpen(tabId);
  }, []);

  const onOpenAsDraft = useCallback(
    (text: string) =>
      void openAnswerAsDraft(text, imageId, {
        onCreated: (draftId) => {
          useWorkspaceLayoutStore.getState().setPendingDraftId(draftId);
          openDockTab("xhs-drafts");
        },
        alert: (message) => window.alert(message),
      }),
    [imageId, openDockTab],
  );

  // Naming the conversation after its first message is a nicety; a failure leaves "新对话".
  const onFirstMessage = useCallback((text: string) => void updateImage(imageId, { description: text }).catch(noop), [imageId, updateImage]);

  return (
    <Chat
      client={veyra}
      imageId={imageId}
      containerId={userId}
      agentName={agent.name}
      agentIcon={agent.icon}
      agentDescription={agent.description}
      agentIconBg={agent.theme?.icon_bg}
      greeting={agent.greeting}
      suggestedPrompts={agent.suggestedPrompts}
      placeholder={`向 ${agent.name} 发送指令，长按空格语音对话...`}
      mentionAgents={mentionAgents}
      onMentionSend={onMentionSend}
      // A note reference writes its own first message; the pending text waits for the next view.
      initialMessage={pendingNoteRef ? undefined : (pendingMessage ?? undefined)}
      onInitialMessageSent={() => setPendingMessage(null)}
      noteReference={pendingNoteRef as HotNoteReference | HotNoteReference[] | null}
      onNoteReferenceCleared={() => setPendingNoteRef(null)}
      pendingImage={pendingImageForAI}
      onPendingImageCleared={() => setPendingImageForAI(null)}
      onOpenImagePanel={() => openDockTab("image-gallery")}
      imagePanelCount={completedImages}
      onFirstMessage={onFirstMessage}
      onOpenAsDraft={onOpenAsDraft}
    />
  );
}
