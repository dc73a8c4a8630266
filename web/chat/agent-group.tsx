// One agent's block in the conversation list: its header (icon, name, how many conversations)
// and, expanded, its conversations.
import { ChevronDown, ChevronRight, Loader2, Plus } from "lucide-react";

import type { ImageRecord } from "../lib/agent-client/types";
import type { BackgroundAgents } from "../domain/agent/background-agents";
import { RoleIcon } from "../roles";
import { iconTileClasses } from "../roles";
import type { AgentRole } from "../domain/agent-role";
import { cn } from "../ui/cn";
import { ConversationRow } from "./conversation-row";

export interface AgentGroupProps {
  agent: AgentRole;
  images: ImageRecord[];
  expanded: boolean;
  currentImageId?: string | null;
  backgroundAgents: BackgroundAgents;
  openMenuId: string | null;
  onToggle: () => void;
  onOpenMenu: (imageId: string | null) => void;
  onSelectImage: (imageId: string) => void;
  onDeleteImage: (imageId: string) => void;
  onArchiveImage?: (imageId: string) => void;
  onCreateSession?: () => void;
}

export function AgentGroup({
  agent,
  images,
  expanded,
  currentImageId,
  backgroundAgents,
  openMenuId,
  onToggle,
  onOpenMenu,
  onSelectImage,
  onDeleteImage,
  onArchiveImage,
  onCreateSession,
}: AgentGroupProps) {
  const holdsCurrent = images.some((image) => image.imageId === currentImageId);
  const responding = images.some((image) => backgroundAgents.isResponding(image.imageId));
  const Chevron = expanded ? ChevronDown : ChevronRight;
  const subtitle = images.length > 0 ? `${images.length} 个对话` : agent.description || "点击开始对话";

  return (
    <section aria-label={agent.name} data-agent-group={String(agent.id)} className="flex flex-col">
      <div className={cn("group/head relative rounded-lg", holdsCurrent ? "bg-primary/5" : "hover:bg-accent/70")}>
        <button
          type="button"
          aria-expanded={images.length > 0 ? expanded : undefined}
          onClick={onToggle}
          className="flex w-full cursor-pointer items-center gap-1.5 rounded-lg py-2 pr-8 pl-1 text-left"
        >
          <span className="flex size-3.5 shrink-0 items-center justify-center text-muted-foreground">
            {images.length > 0 && <Chevron className="size-3.5" aria-hidden />}
          </span>
          <span className={cn("relative flex size-8 shrink-0 items-center justify-center rounded-lg", iconTileClasses(agent.theme, "bg-white"))}>
            <RoleIcon icon={agent.icon} name={agent.name} className="size-full overflow-hidden rounded-lg text-base" />
            {responding && (
              <span className="absolute -right-1 -bottom-1 flex size-3.5 items-center justify-center rounded-full bg-card shadow">
                <Loader2 role="status" aria-label="回复中" className="size-2.5 animate-spin text-primary" />
              </span>
            )}
          </span>
          <span className="min-w-0 flex-1">
            <span className="line-clamp-2 text-[13px] leading-tight font-medium text-foreground">{agent.name}</span>
            <span className="block truncate text-[11px] text-muted-foreground">{subtitle}</span>
          </span>
        </button>
        {onCreateSession && (
          <button
            type="button"
            title="新建会话"
            aria-label="新建会话"
            onClick={onCreateSession}
            className="absolute top-1/2 right-1.5 flex size-6 -translate-y-1/2 cursor-pointer items-center justify-center rounded-md text-muted-foreground opacity-0 hover:bg-card hover:text-primary focus-visible:opacity-100 group-hover/head:opacity-100"
          >
            <Plus className="size-3.5" aria-hidden />
          </button>
        )}
      </div>
      {expanded && images.length > 0 && (
        <div className="flex flex-col gap-0.5 py-0.5 pl-5">
          {images.map((image) => (
            <ConversationRow
              key={image.imageId}
              image={image}
              current={image.imageId === currentImageId}
              responding={backgroundAgents.isResponding(image.imageId)}
              menuOpen={openMenuId === image.imageId}
              onSelect={() => onSelectImage(image.imageId)}
              onToggleMenu={() => onOpenMenu(openMenuId === image.imageId ? null : image.imageId)}
              onCloseMenu={() => onOpenMenu(null)}
              onDelete={() => onDeleteImage(image.imageId)}
              onArchive={onArchiveImage && (() => onArchiveImage(image.imageId))}
            />
          ))}
        </div>
      )}
    </section>
  );
}
