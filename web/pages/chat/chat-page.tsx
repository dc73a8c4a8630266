// The "AI 创作" tab: the conversation list, the current conversation and the dock in the panel
// layout; the immersive pane beside the drafts in the canvas layout. The dock keeps its place in
// both, so its plugins keep their state across a layout switch.
import { useCallback, useEffect, useState } from "react";
import { useLocation } from "react-router";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { DockHost } from "../../notes/dock/dock-host";
import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import type { RoleListMode } from "../../roles/agent-role-switch";
import { asksForRoleManagement } from "../../roles/role-management-route";
import { useMainContext, type PendingImageForAI } from "../../domain/main-context";
import { ConversationList } from "../../chat/conversation-list";
import { MentionConfirmDialog } from "../../chat/mention-confirm-dialog";
import { ContentArea } from "./content-area";
import { ImmersivePlace } from "./immersive-place";
import { PaneSplitter } from "./pane-splitter";
import { usePaneWidth } from "./pane-width";
import { useConversationActions } from "./use-conversation-actions";
import { useMentionHandOver } from "./use-mention-hand-over";

export function ChatPage() {
  const { veyra, setPendingImageForAI } = useMainContext();
  const layoutMode = useWorkspaceLayoutStore((state) => state.layoutMode);
  // Role management is a tab of the panel layout's conversation list.
  const rolesAsked = asksForRoleManagement(useLocation().state);
  useEffect(() => {
    if (rolesAsked) useWorkspaceLayoutStore.getState().setLayoutMode("panel");
  }, [rolesAsked]);
  const onSendToAI = useCallback((image: PendingImageForAI) => setPendingImageForAI(image), [setPendingImageForAI]);

  // The gallery badge and the media picker read the account's image tasks.
  useEffect(() => {
    void useImageGenerationStore.getState().loadFromBackend();
  }, []);

  return (
    <div className="flex h-full min-h-0 w-full overflow-hidden">
      {layoutMode === "canvas" ? <CanvasPane /> : <PanelColumns initialListView={rolesAsked ? "roles" : "agents"} />}
      <DockHost veyra={veyra} onSendToAI={onSendToAI} />
    </div>
  );
}

function PanelColumns({ initialListView }: { initialListView: RoleListMode }) {
  const { images, agents, agentsMap, backgroundAgents, currentImageId } = useMainContext();
  const actions = useConversationActions();
  const handOver = useMentionHandOver();
  const [listViewMode, setListViewMode] = useState<RoleListMode>(initialListView);

  const enterImmersive = useCallback(() => {
    const store = useWorkspaceLayoutStore.getState();
    store.open("xhs-drafts");
    store.setLayoutMode("canvas");
    store.setActiveTab("xhs-drafts");
  }, []);

  return (
    <>
      <ConversationList
        images={images}
        currentImageId={currentImageId}
        archivedImageIds={actions.archived}
        agents={agents}
        agentsMap={agentsMap}
        backgroundAgents={backgroundAgents}
        onSelectImage={actions.select}
        onDeleteImage={(imageId) => void actions.onDelete(imageId)}
        onArchiveImage={actions.onArchive}
        onRestoreImage={actions.onRestore}
        onCreateSessionForAgent={(agentId) => void actions.onCreateSession(agentId)}
        listViewMode={listViewMode}
        onListViewModeChange={setListViewMode}
        onRoleAction={actions.showRoleAction}
        onEnterImmersive={enterImmersive}
      />
      <main aria-label="AI 创作" className="h-full min-w-0 flex-1 bg-[#F7F8FA]">
        <ContentArea roleAction={actions.roleAction} onCloseRoleAction={actions.closeRoleAction} onMentionSend={handOver.start} />
      </main>
      <MentionConfirmDialog
        isOpen={handOver.pending !== null}
        agents={handOver.pending?.agents ?? []}
        defaultMessage={handOver.pending?.content ?? ""}
        onConfirm={handOver.confirm}
        onCancel={handOver.cancel}
      />
    </>
  );
}

function CanvasPane() {
  const { width, dragging, onSplitterMouseDown } = usePaneWidth();
  return (
    <>
      <div className="h-full shrink-0 overflow-hidden border-r border-[#DEE0E3]" style={{ width }} data-immersive-pane="">
        <ImmersivePlace />
      </div>
      <PaneSplitter dragging={dragging} onMouseDown={onSplitterMouseDown} />
    </>
  );
}
