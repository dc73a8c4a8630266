// The canvas layout's chat pane: one conversation bound to the open draft (or, on an empty
// canvas, to the locked planner), with the draft's context in front of every message, the role
// menu below, and the messages other parts of the workbench leave for it.
import type { ImageRecord, MessageContent, RemoteClient } from "../../lib/agent-client/types";
import { Chat } from "../../chat";
import type { AgentRole } from "../../domain/agent-role";
import type { AgentThreads } from "../draft-brief";
import { BusyLine } from "./busy-line";
import { ImmersiveFrame } from "./immersive-frame";
import { IMMERSIVE_VOICE, immersiveToolbarItems } from "./immersive-toolbar";
import { inputPlaceholder, paneEmptyText } from "./pane-empty-text";
import { RoleMenu, type ThreadMenuOperations } from "./role-menu";
import { offeredAgents, sameRole } from "./role-menu-rules";
import { useDraftContext } from "./use-draft-context";

export interface ImmersiveWorkspaceProps extends ThreadMenuOperations {
  // Null while no draft is bound.
  draftId: string | null;
  draftTitle: string;
  draftImages: readonly string[];
  veyra: RemoteClient | null;
  agents: AgentRole[];
  // The agent-session records, for the thread names and times.
  images: readonly ImageRecord[];
  agentThreads?: AgentThreads | undefined;
  currentAgentId?: string | null | undefined;
  // The session the pane talks in; null while it is being made.
  currentImageId: string | null;
  containerId?: string | null | undefined;
  pendingMessage: MessageContent | null;
  onPendingMessageConsumed: () => void;
  onExit: () => void;
  // Without a width the pane fills its place (the chat page sizes it with its splitter).
  width?: number | undefined;
  lockedAgentName?: string | undefined;
}

const NO_IMAGES: readonly string[] = [];

export function ImmersiveWorkspace(props: ImmersiveWorkspaceProps) {
  const { draftId, draftTitle, veyra, agents, currentImageId } = props;
  const hasDraft = draftId !== null;
  const offered = offeredAgents(agents, hasDraft, props.lockedAgentName);
  const locked = !hasDraft && offered.mode === "locked" ? (offered.agents[0] ?? null) : null;
  const chosen = props.currentAgentId ? (agents.find((agent) => sameRole(agent.id, props.currentAgentId)) ?? null) : null;
  const current = locked ?? chosen;
  const ready = veyra !== null && currentImageId !== null && current !== null;
  const context = useDraftContext(draftId, draftTitle, hasDraft ? props.draftImages : NO_IMAGES);

  const texts = { hasAgents: agents.length > 0, lockedAgentName: locked?.name, currentAgentName: chosen?.name, ready };
  const empty = paneEmptyText(texts);
  const roleBar = (
    <RoleMenu
      offered={offered}
      hasAgents={agents.length > 0}
      current={current}
      agentThreads={props.agentThreads}
      images={props.images}
      onSelectAgent={props.onSelectAgent}
      onNewThread={props.onNewThread}
      onSwitchThread={props.onSwitchThread}
      onDeleteThread={props.onDeleteThread}
      onRenameThread={props.onRenameThread}
    />
  );

  return (
    <div className="h-full min-h-0" style={props.width === undefined ? undefined : { width: props.width }}>
      <ImmersiveFrame draftTitle={hasDraft ? draftTitle : null} onExit={props.onExit} roleBar={roleBar}>
        <Chat
          key={currentImageId ?? "none"}
          client={ready ? veyra : null}
          imageId={ready ? currentImageId : ""}
          containerId={props.containerId}
          hideHeader
          agentName={current?.name ?? ""}
          agentIcon={current?.icon}
          agentDescription={current?.description}
          agentIconBg={current?.theme?.icon_bg}
          placeholder={inputPlaceholder(texts)}
          emptyState={{ title: empty.title, ...(empty.hint && { description: empty.hint }) }}
          disabled={!ready}
          // The opening context has the agent read the user's profile itself.
          userAssets={false}
          prepareMessage={context.prepareMessage}
          onToolResult={context.onToolResult}
          pendingMessage={ready ? props.pendingMessage : null}
          onPendingMessageSent={props.onPendingMessageConsumed}
          toolbarItems={immersiveToolbarItems}
          voice={IMMERSIVE_VOICE}
          statusLine={(status, stop) => <BusyLine status={status} agentName={current?.name ?? ""} onStop={stop} />}
        />
      </ImmersiveFrame>
    </div>
  );
}
