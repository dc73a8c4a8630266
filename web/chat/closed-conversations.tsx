// The closed conversations at the foot of the list, folded away until asked for.
import { ChevronDown, ChevronRight } from "lucide-react";

import type { ImageRecord } from "../lib/agent-client/types";
import { RoleIcon } from "../roles";
import type { AgentRole } from "../domain/agent-role";
import { conversationDateLabel } from "./conversation-date";
import { agentKeyOf } from "./conversation-groups";

export interface ClosedConversationsProps {
  images: ImageRecord[];
  expanded: boolean;
  agents: AgentRole[];
  agentsMap: Record<string, AgentRole>;
  onToggle: () => void;
  onSelectImage: (imageId: string) => void;
  onRestoreImage?: (imageId: string) => void;
}

export function ClosedConversations({ images, expanded, agents, agentsMap, onToggle, onSelectImage, onRestoreImage }: ClosedConversationsProps) {
  const Chevron = expanded ? ChevronDown : ChevronRight;
  return (
    <section aria-label="已关闭" className="mt-2 border-t pt-2">
      <button
        type="button"
        aria-expanded={expanded}
        onClick={onToggle}
        className="flex w-full cursor-pointer items-center gap-1 rounded-md px-1 py-1 text-xs text-muted-foreground hover:bg-accent hover:text-foreground"
      >
        <Chevron className="size-3.5" aria-hidden />
        {`已关闭 (${images.length})`}
      </button>
      {expanded && (
        <div className="flex flex-col gap-0.5 pt-1">
          {images.map((image) => {
            // A conversation of an agent no longer known shows the first agent's icon.
            const agent = agentsMap[agentKeyOf(image)] ?? agents[0];
            const name = agent?.name ?? "";
            return (
              <div key={image.imageId} data-conversation={image.imageId} className="group/closed flex items-center gap-1 rounded-md opacity-60 hover:bg-accent hover:opacity-100">
                <button
                  type="button"
                  onClick={() => onSelectImage(image.imageId)}
                  className="flex min-w-0 flex-1 cursor-pointer items-center gap-1.5 py-1.5 pl-2 text-left"
                >
                  <RoleIcon icon={agent?.icon || "🤖"} name={name} className="size-4 shrink-0 overflow-hidden rounded text-xs" />
                  <span className="min-w-0 flex-1 truncate text-xs text-foreground/80">{image.description || "已关闭的对话"}</span>
                  <span className="shrink-0 text-[10px] text-muted-foreground">{conversationDateLabel(image)}</span>
                </button>
                {onRestoreImage && (
                  <button
                    type="button"
                    onClick={() => onRestoreImage(image.imageId)}
                    className="mr-1 shrink-0 cursor-pointer rounded px-1.5 py-0.5 text-[10px] text-primary hover:bg-card"
                  >
                    重新打开
                  </button>
                )}
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}
