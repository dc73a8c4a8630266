// The chat's left column: the account's conversations under their agents, the closed ones apart,
// or (in the other tab) role management. It shows state and reports choices; creating, closing,
// deleting and opening conversations belong to the chat page.
import { Sparkles } from "lucide-react";
import { useState } from "react";

import type { ImageRecord } from "../lib/agent-client/types";
import type { BackgroundAgents } from "../domain/agent/background-agents";
import { AgentRoleSwitch, type RoleListMode } from "../roles";
import { RoleManagementPanel, type RoleAction } from "../roles";
import type { AgentRole, RoleId } from "../domain/agent-role";
import { AgentGroup } from "./agent-group";
import { ClosedConversations } from "./closed-conversations";
import { followCurrentImage, groupByAgent, splitConversations, type ExpansionState } from "./conversation-groups";

export interface ConversationListProps {
  images: ImageRecord[];
  currentImageId?: string | null;
  archivedImageIds?: string[];
  agents: AgentRole[];
  agentsMap: Record<string, AgentRole>;
  backgroundAgents: BackgroundAgents;
  onSelectImage: (imageId: string) => void;
  onDeleteImage: (imageId: string) => void;
  onArchiveImage?: (imageId: string) => void;
  onRestoreImage?: (imageId: string) => void;
  onCreateSessionForAgent?: (agentId: RoleId) => void;
  listViewMode?: RoleListMode;
  onListViewModeChange?: (mode: RoleListMode) => void;
  onRoleAction: (action: RoleAction) => void;
  onEnterImmersive?: () => void;
}

const NO_IDS: string[] = [];

export function ConversationList({
  images,
  currentImageId,
  archivedImageIds = NO_IDS,
  agents,
  agentsMap,
  backgroundAgents,
  onSelectImage,
  onDeleteImage,
  onArchiveImage,
  onRestoreImage,
  onCreateSessionForAgent,
  listViewMode = "agents",
  onListViewModeChange,
  onRoleAction,
  onEnterImmersive,
}: ConversationListProps) {
  const { active, closed } = splitConversations(images, archivedImageIds);
  const groups = groupByAgent(active, agents);

  const [expansion, setExpansion] = useState<ExpansionState>({ seen: undefined, expanded: new Set() });
  const followed = followCurrentImage(expansion, currentImageId, active, agents, agentsMap);
  if (followed !== expansion) setExpansion(followed);

  const [openMenuId, setOpenMenuId] = useState<string | null>(null);
  const [closedExpanded, setClosedExpanded] = useState(false);

  const setExpanded = (agentId: string, open: boolean | "toggle") =>
    setExpansion((state) => {
      const expanded = new Set(state.expanded);
      const next = open === "toggle" ? !expanded.has(agentId) : open;
      if (next) expanded.add(agentId);
      else expanded.delete(agentId);
      return { ...state, expanded };
    });

  return (
    <aside aria-label="消息" className="flex h-full w-[220px] shrink-0 flex-col gap-2 border-r bg-card/60 px-2 py-3">
      <div className="flex items-center justify-between px-1">
        <h2 className="text-sm font-semibold text-foreground">消息</h2>
        {listViewMode === "agents" && onEnterImmersive && (
          <button
            type="button"
            title="进入沉浸式创作 · BETA, 创作助手暂未接入"
            onClick={onEnterImmersive}
            className="flex cursor-pointer items-center gap-1 rounded-md border px-1.5 py-0.5 text-[11px] text-muted-foreground hover:border-primary/40 hover:text-primary"
          >
            <Sparkles className="size-3" aria-hidden />
            沉浸式
            <span className="rounded bg-primary/10 px-1 text-[9px] font-semibold text-primary">BETA</span>
          </button>
        )}
      </div>

      {onListViewModeChange && <AgentRoleSwitch value={listViewMode} onChange={onListViewModeChange} />}

      {listViewMode === "roles" ? (
        <RoleManagementPanel onRoleAction={onRoleAction} />
      ) : (
        <div className="-mx-1 flex min-h-0 flex-1 flex-col gap-0.5 overflow-y-auto px-1">
          {groups.map(({ agent, images: groupImages }) => {
            const agentId = String(agent.id);
            return (
              <AgentGroup
                key={agentId}
                agent={agent}
                images={groupImages}
                expanded={expansion.expanded.has(agentId)}
                currentImageId={currentImageId}
                backgroundAgents={backgroundAgents}
                openMenuId={openMenuId}
                onToggle={() => setExpanded(agentId, "toggle")}
                onOpenMenu={setOpenMenuId}
                onSelectImage={onSelectImage}
                onDeleteImage={onDeleteImage}
                onArchiveImage={onArchiveImage}
                onCreateSession={
                  onCreateSessionForAgent &&
                  (() => {
                    onCreateSessionForAgent(agent.id);
                    setExpanded(agentId, true);
                  })
                }
              />
            );
          })}
          {closed.length > 0 && (
            <ClosedConversations
              images={closed}
              expanded={closedExpanded}
              agents={agents}
              agentsMap={agentsMap}
              onToggle={() => setClosedExpanded((open) => !open)}
              onSelectImage={onSelectImage}
              onRestoreImage={onRestoreImage}
            />
          )}
        </div>
      )}
    </aside>
  );
}
