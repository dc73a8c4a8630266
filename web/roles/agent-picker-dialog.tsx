// Where the user picks the agent a piece of work goes to: the official roles first, then the
// user's own, each card naming the role and what it is for.
import { Bot, ChevronRight } from "lucide-react";

import { CloseButton } from "../ui/close-button";
import { cn } from "../ui/cn";
import { ModalFrame, ModalFrameTitle } from "../ui/modal-frame";
import { RoleIcon } from "./role-icon";
import { iconTileClasses } from "./role-tile";
import type { AgentRole, RoleId } from "../domain/agent-role";

export interface AgentPickerDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSelect: (roleId: RoleId) => void;
  onManageRoles?: () => void;
  agents: AgentRole[];
}

const isCustomAgent = (agent: AgentRole): boolean => agent.isCustom === true;

// Cards fade in one after another, counting on through both groups.
const FADE_STEP_MS = 50;

export function AgentPickerDialog({ isOpen, onClose, onSelect, onManageRoles, agents }: AgentPickerDialogProps) {
  if (!isOpen) return null;

  const official = agents.filter((agent) => !isCustomAgent(agent));
  const custom = agents.filter(isCustomAgent);
  const pick = (agent: AgentRole) => {
    onSelect(agent.id);
    onClose();
  };
  const manage = onManageRoles
    ? () => {
        onManageRoles();
        onClose();
      }
    : undefined;

  return (
    <ModalFrame onDismiss={onClose} className="max-h-[80%] w-[420px]">
      <div className="flex shrink-0 items-center gap-2 border-b px-5 py-4">
        <Bot className="size-5 text-primary" aria-hidden />
        <ModalFrameTitle className="flex-1 text-base font-semibold">选择智能体</ModalFrameTitle>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto px-4 py-3">
        {agents.length === 0 ? (
          <div className="flex flex-col items-center gap-1 py-10 text-center">
            <Bot className="size-10 text-muted-foreground/40" aria-hidden />
            <p className="text-sm text-foreground">暂无可用的智能体</p>
            <p className="text-xs text-muted-foreground">请在后台添加智能体角色</p>
          </div>
        ) : (
          <div className="flex flex-col gap-4">
            <PickerGroup title="官方角色" agents={official} firstIndex={0} onPick={pick} />
            <PickerGroup title="我的角色" agents={custom} firstIndex={official.length} onPick={pick} onManage={manage} />
          </div>
        )}
      </div>
      <div className="flex shrink-0 items-center justify-between border-t px-5 py-3 text-xs text-muted-foreground">
        <span>{agents.length} 个智能体就绪</span>
        {manage && (
          <button type="button" onClick={manage} className="cursor-pointer font-medium text-primary hover:underline">
            管理角色
          </button>
        )}
      </div>
    </ModalFrame>
  );
}

interface PickerGroupProps {
  title: string;
  agents: AgentRole[];
  firstIndex: number;
  onPick: (agent: AgentRole) => void;
  onManage?: () => void;
}

function PickerGroup({ title, agents, firstIndex, onPick, onManage }: PickerGroupProps) {
  if (agents.length === 0) return null;
  return (
    <section aria-label={title} className="flex flex-col gap-2">
      <div className="flex items-center justify-between px-1">
        <h3 className="text-xs font-medium text-muted-foreground">{title}</h3>
        {onManage && (
          <button type="button" onClick={onManage} className="cursor-pointer text-xs text-primary hover:underline">
            管理
          </button>
        )}
      </div>
      {agents.map((agent, index) => (
        <button
          key={String(agent.id)}
          type="button"
          onClick={() => onPick(agent)}
          style={{ animationDelay: `${(firstIndex + index) * FADE_STEP_MS}ms` }}
          className="group flex w-full animate-fade-in cursor-pointer items-center gap-3 rounded-lg border border-border bg-card p-3 text-left transition-colors hover:border-primary/40 hover:bg-accent/50"
        >
          <div
            className={cn(
              "flex size-10 shrink-0 items-center justify-center overflow-hidden rounded-lg",
              iconTileClasses(agent.theme, "bg-muted", "text-foreground"),
            )}
          >
            <RoleIcon icon={agent.icon} name={agent.name} className="size-full text-xl" />
          </div>
          <div className="min-w-0 flex-1">
            <div className="flex items-center gap-2">
              <span data-slot="name" className="truncate text-sm font-medium text-foreground">{agent.name}</span>
              {isCustomAgent(agent) && (
                <span className="shrink-0 rounded bg-primary/10 px-1.5 py-0.5 text-[10px] font-medium text-primary">自定义</span>
              )}
            </div>
            <p className="truncate text-xs text-muted-foreground">{agent.description}</p>
          </div>
          <ChevronRight className="size-4 shrink-0 text-muted-foreground transition-transform group-hover:translate-x-0.5" aria-hidden />
        </button>
      ))}
    </section>
  );
}
