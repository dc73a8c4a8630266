// The immersive pane's place in the canvas layout: the bound draft's agent threads and their
// operations, or the locked planner on an empty canvas, shown in the pane's frame.
import { useCallback } from "react";

import { useWorkspaceLayoutStore } from "../../notes/workspace-layout-store";
import { ImmersiveFrame, PaneEmpty } from "../../notes/immersive/immersive-frame";
import { paneEmptyText } from "../../notes/immersive/pane-empty-text";
import { RoleMenu } from "../../notes/immersive/role-menu";
import { offeredAgents, sameRole } from "../../notes/immersive/role-menu-rules";
import { useMainContext } from "../../shell/main-context";
import { Chat } from "../chat-view/chat";
import { paneSession, useAgentThreads } from "./agent-threads";
import { PLANNER_NAME, useLockedPlanner } from "./use-locked-planner";

export function ImmersivePlace() {
  const { veyra, userId, images, agents, agentsMap, createImage, forkImage, runImage, updateImage } = useMainContext();
  const brief = useWorkspaceLayoutStore((state) => state.currentDraftBrief);
  const pendingMessage = useWorkspaceLayoutStore((state) => state.pendingImmersiveMessage);

  const operations = useAgentThreads({ agents, agentsMap, createImage, forkImage, runImage, updateImage });
  const { planner, sessionId: plannerSession } = useLockedPlanner({ agents, createImage, ready: veyra !== null });

  const exit = useCallback(() => {
    const store = useWorkspaceLayoutStore.getState();
    store.setLayoutMode("panel");
    store.setCurrentDraftBrief(null);
  }, []);
  const onPendingSent = useCallback(() => useWorkspaceLayoutStore.getState().setPendingImmersiveMessage(null), []);
  const onSelectAgent = useCallback((agentId: string) => operations.onSelectAgent(agentId), [operations]);

  const hasDraft = brief !== null;
  const offered = offeredAgents(agents, hasDraft, PLANNER_NAME);
  // The planner comes from this page, never from a session's name.
  const lockedPlanner = !hasDraft && offered.mode === "locked" ? (planner ?? offered.agents[0] ?? null) : null;
  const draftAgent = brief?.currentAgentId
    ? (agentsMap[brief.currentAgentId] ?? agents.find((agent) => sameRole(agent.id, brief.currentAgentId)) ?? null)
    : null;
  const current = lockedPlanner ?? draftAgent;
  const sessionId = hasDraft ? paneSession(brief.agentThreads, brief.currentAgentId) : lockedPlanner ? plannerSession : null;

  const roleBar = (
    <RoleMenu
      offered={offered}
      hasAgents={agents.length > 0}
      current={current}
      agentThreads={brief?.agentThreads}
      images={images}
      onSelectAgent={onSelectAgent}
      onNewThread={operations.onNewThread}
      onSwitchThread={operations.onSwitchThread}
      onDeleteThread={operations.onDeleteThread}
      onRenameThread={operations.onRenameThread}
    />
  );

  return (
    <ImmersiveFrame draftTitle={brief ? brief.draftTitle : null} onExit={exit} roleBar={roleBar}>
      {sessionId && current ? (
        <Chat
          key={sessionId}
          client={veyra}
          imageId={sessionId}
          containerId={userId}
          hideHeader
          agentName={current.name}
          agentIcon={current.icon}
          agentDescription={current.description}
          agentIconBg={current.theme?.icon_bg}
          placeholder={`问 ${current.name} ...`}
          initialMessage={typeof pendingMessage === "string" ? pendingMessage : undefined}
          onInitialMessageSent={onPendingSent}
        />
      ) : (
        <PaneEmpty
          {...paneEmptyText({
            hasAgents: agents.length > 0,
            lockedAgentName: lockedPlanner?.name,
            currentAgentName: draftAgent?.name,
          })}
        />
      )}
    </ImmersiveFrame>
  );
}
