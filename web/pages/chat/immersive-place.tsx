// The immersive pane's place in the canvas layout: the bound draft's agent threads and their
// operations, or the locked planner on an empty canvas, handed to the immersive workspace.
import { useCallback } from "react";

import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import { ImmersiveWorkspace } from "../../notes/immersive/immersive-workspace";
import { useMainContext } from "../../domain/main-context";
import { paneSession, useAgentThreads } from "./agent-threads";
import { PLANNER_NAME, useLockedPlanner } from "./use-locked-planner";

const NO_IMAGES: string[] = [];

export function ImmersivePlace() {
  const { veyra, userId, images, agents, agentsMap, createImage, forkImage, runImage, updateImage } = useMainContext();
  const brief = useWorkspaceLayoutStore((state) => state.currentDraftBrief);
  const waitingMessage = useWorkspaceLayoutStore((state) => state.pendingImmersiveMessage);
  const waitingFor = useWorkspaceLayoutStore((state) => state.pendingImmersiveDraftId);

  const operations = useAgentThreads({ agents, agentsMap, createImage, forkImage, runImage, updateImage });
  const { planner, sessionId: plannerSession } = useLockedPlanner({ agents, createImage, ready: veyra !== null });

  const exit = useCallback(() => {
    const store = useWorkspaceLayoutStore.getState();
    store.setLayoutMode("panel");
    store.setCurrentDraftBrief(null);
  }, []);
  const onPendingSent = useCallback(() => useWorkspaceLayoutStore.getState().setPendingImmersiveMessage(null), []);
  const onSelectAgent = useCallback((agentId: string) => operations.onSelectAgent(agentId), [operations]);

  // A message about one draft is handed over once that draft is the open one.
  const pendingMessage = waitingFor === null || brief?.draftId === waitingFor ? waitingMessage : null;

  // The planner's session comes from this page, never from a session's name.
  const sessionId = brief ? paneSession(brief.agentThreads, brief.currentAgentId) : planner ? plannerSession : null;

  return (
    <ImmersiveWorkspace
      draftId={brief?.draftId ?? null}
      draftTitle={brief?.draftTitle ?? ""}
      draftImages={brief?.draftImages ?? NO_IMAGES}
      veyra={veyra}
      agents={agents}
      images={images}
      agentThreads={brief?.agentThreads}
      currentAgentId={brief ? brief.currentAgentId : planner ? String(planner.id) : null}
      currentImageId={sessionId}
      containerId={userId}
      pendingMessage={pendingMessage}
      onPendingMessageConsumed={onPendingSent}
      onExit={exit}
      lockedAgentName={PLANNER_NAME}
      onSelectAgent={onSelectAgent}
      onNewThread={operations.onNewThread}
      onSwitchThread={operations.onSwitchThread}
      onDeleteThread={operations.onDeleteThread}
      onRenameThread={operations.onRenameThread}
    />
  );
}
