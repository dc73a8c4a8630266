// The immersive pane's role button and its menu: the agents on offer with their threads of the
// bound draft, and the thread operations. One operation at a time; the others wait their turn
// by being ignored, so a quick second click never starts a second switch.
import { Check, ChevronDown, ChevronRight, Loader2, Pencil, Plus, Trash2, Users } from "lucide-react";
import { useMemo, useRef, useState } from "react";

import type { ImageRecord } from "../../lib/agent-client/types";
import { confirmDialog, promptDialog } from "../../lib/dialogs";
import { createTagLogger } from "../../lib/tag-logger";
import { RoleIcon } from "../../roles";
import { iconTileClasses } from "../../roles";
import type { AgentRole } from "../../domain/agent-role";
import { cn } from "../../ui/cn";
import { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
import type { AgentThreads } from "../draft-brief";
import { menuHeader, roleButtonText, sameRole, threadRows, type OfferedAgents, type ThreadRow } from "./role-menu-rules";

const log = createTagLogger("Immersive");

export interface ThreadMenuOperations {
  onSelectAgent: (agentId: string) => Promise<void>;
  onNewThread: (agentId: string) => Promise<void>;
  onSwitchThread: (agentId: string, threadId: string) => Promise<void>;
  onDeleteThread: (agentId: string, threadId: string) => Promise<void>;
  onRenameThread: (threadId: string, name: string) => Promise<void>;
}

export interface RoleMenuProps extends ThreadMenuOperations {
  offered: OfferedAgents;
  hasAgents: boolean;
  current: AgentRole | null;
  agentThreads: AgentThreads | undefined;
  images: readonly ImageRecord[];
}

export function RoleMenu({ offered, hasAgents, current, agentThreads, images, ...operations }: RoleMenuProps) {
  const [open, setOpen] = useState(false);
  const [switching, setSwitching] = useState(false);
  const running = useRef(false);
  const [expandedId, setExpandedId] = useState<string | null>(current ? String(current.id) : null);
  const records = useMemo(() => new Map(images.map((record) => [record.imageId, record])), [images]);
  const button = roleButtonText(offered.mode, current, hasAgents);

  const exclusive = async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setSwitching(true);
    try {
      await work();
    } finally {
      running.current = false;
      setSwitching(false);
    }
  };

  const selectAgent = (agentId: string) =>
    exclusive(async () => {
      setOpen(false);
      await operations.onSelectAgent(agentId);
    });
  const newThread = () => current && exclusive(() => operations.onNewThread(String(current.id)));
  const switchThread = (agentId: string, threadId: string) => exclusive(() => operations.onSwitchThread(agentId, threadId));
  const deleteThread = (agentId: string, thread: ThreadRow) =>
    exclusive(async () => {
      const confirmed = await confirmDialog("该对话会从这篇笔记移除.\n笔记沉淀的偏好 / 对标不受影响.", {
        title: `删除"${thread.name}"?`,
        confirmText: "删除",
        variant: "danger",
      });
      if (confirmed) await operations.onDeleteThread(agentId, thread.id);
    });
  const renameThread = (thread: ThreadRow) =>
    exclusive(async () => {
      const name = await promptDialog("重命名对话", { defaultValue: thread.name, placeholder: "对话名称", confirmText: "保存", maxLength: 60 });
      const trimmed = name?.trim() ?? "";
      if (trimmed === "" || trimmed === thread.name) return;
      try {
        await operations.onRenameThread(thread.id, trimmed);
      } catch (error) {
        log.error("renameThread:", error);
      }
    });

  const now = Date.now();
  return (
    <Popover open={open} onOpenChange={setOpen} className="min-w-0">
      <PopoverTrigger
        title={button.tooltip}
        aria-label={button.tooltip}
        disabled={!hasAgents}
        className="flex h-8 min-w-0 max-w-full cursor-pointer items-center gap-1.5 rounded-full border border-[#DEE0E3] bg-card px-2.5 text-xs text-[#1F2329] hover:border-primary/40 disabled:cursor-not-allowed disabled:opacity-60"
      >
        {current ? (
          <RoleIcon icon={current.icon} name={current.name} className="size-4 shrink-0 overflow-hidden rounded text-sm" />
        ) : (
          <Users className="size-3.5 shrink-0 text-muted-foreground" aria-hidden />
        )}
        <span className="truncate">{button.label}</span>
        {switching ? <Loader2 className="size-3 shrink-0 animate-spin text-primary" aria-hidden /> : <ChevronDown className="size-3 shrink-0 text-muted-foreground" aria-hidden />}
      </PopoverTrigger>
      <PopoverContent side="top" align="start" aria-label="角色菜单" className="flex max-h-[420px] w-[300px] flex-col gap-1 overflow-hidden p-2">
        <div className="flex items-center justify-between px-1 pb-1 text-xs font-medium text-muted-foreground">
          <span>{menuHeader(offered)}</span>
          {switching && (
            <span className="flex items-center gap-1 text-primary">
              <Loader2 className="size-3 animate-spin" aria-hidden />
              切换中
            </span>
          )}
        </div>
        {current && (
          <button
            type="button"
            disabled={switching}
            onClick={() => void newThread()}
            className="flex cursor-pointer items-center gap-2 rounded-md border border-dashed border-[#DEE0E3] px-2 py-1.5 text-left hover:border-primary/40 hover:bg-primary/5 disabled:cursor-default disabled:opacity-60"
          >
            <Plus className="size-3.5 shrink-0 text-primary" aria-hidden />
            <span className="min-w-0">
              <span className="block text-xs font-medium text-foreground">跟当前角色新开对话</span>
              <span className="block text-[11px] text-muted-foreground">清空对话历史, 笔记沉淀仍保留</span>
            </span>
          </button>
        )}
        <ul className="-mx-1 min-h-0 flex-1 overflow-y-auto px-1">
          {offered.agents.map((agent) => {
            const agentId = String(agent.id);
            const isCurrent = sameRole(agent.id, current?.id);
            const rows = threadRows(agentThreads?.[agentId], records, isCurrent, now);
            const expanded = expandedId === agentId && rows.length > 0;
            const Chevron = expanded ? ChevronDown : ChevronRight;
            return (
              <li key={agentId} data-menu-agent={agentId} className="flex flex-col">
                <div className={cn("flex items-center gap-1 rounded-md", isCurrent ? "bg-primary/5" : "hover:bg-accent/70")}>
                  <button
                    type="button"
                    aria-label={rows.length > 0 ? `${agent.name}的对话` : undefined}
                    aria-expanded={rows.length > 0 ? expanded : undefined}
                    disabled={rows.length === 0}
                    onClick={() => setExpandedId(expanded ? null : agentId)}
                    className="flex size-5 shrink-0 cursor-pointer items-center justify-center text-muted-foreground disabled:cursor-default"
                  >
                    {rows.length > 0 && <Chevron className="size-3.5" aria-hidden />}
                  </button>
                  <button
                    type="button"
                    disabled={switching}
                    data-slot="select"
                    onClick={() => void selectAgent(agentId)}
                    className="flex min-w-0 flex-1 cursor-pointer items-center gap-2 py-1.5 pr-1 text-left disabled:cursor-default"
                  >
                    <span className={cn("flex size-7 shrink-0 items-center justify-center overflow-hidden rounded-md", iconTileClasses(agent.theme, "bg-white"))}>
                      <RoleIcon icon={agent.icon} name={agent.name} className="size-full text-sm" />
                    </span>
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-xs font-medium text-foreground" data-slot="name">
                        {agent.name}
                      </span>
                      {agent.description && <span className="block truncate text-[11px] text-muted-foreground">{agent.description}</span>}
                    </span>
                    <span className="shrink-0 text-[11px] text-muted-foreground" data-slot="thread-count">
                      {rows.length}
                    </span>
                  </button>
                </div>
                {expanded && (
                  <ul aria-label={`${agent.name}的对话`} className="ml-6 flex flex-col border-l border-[#DEE0E3] py-0.5 pl-1.5">
                    {rows.map((thread) => (
                      <li key={thread.id} data-thread={thread.id} className="group/thread flex items-center gap-1 rounded-md hover:bg-accent/70">
                        <button
                          type="button"
                          disabled={switching}
                          aria-current={thread.active ? "true" : undefined}
                          onClick={() => void switchThread(agentId, thread.id)}
                          className="flex min-w-0 flex-1 cursor-pointer items-center gap-1.5 px-1.5 py-1 text-left disabled:cursor-default"
                        >
                          <span className="flex size-3 shrink-0 items-center justify-center">
                            {thread.active && <Check className="size-3 text-primary" aria-label="当前对话" />}
                          </span>
                          <span className={cn("min-w-0 flex-1 truncate text-xs", thread.active ? "font-medium text-primary" : "text-foreground")}>{thread.name}</span>
                          {thread.age && <span className="shrink-0 text-[10px] text-muted-foreground">{thread.age}</span>}
                        </button>
                        <button
                          type="button"
                          title="重命名"
                          aria-label={`重命名${thread.name}`}
                          disabled={switching}
                          onClick={() => void renameThread(thread)}
                          className="flex size-5 shrink-0 cursor-pointer items-center justify-center rounded text-muted-foreground opacity-0 hover:text-primary focus-visible:opacity-100 group-hover/thread:opacity-100"
                        >
                          <Pencil className="size-3" aria-hidden />
                        </button>
                        <button
                          type="button"
                          title="删除"
                          aria-label={`删除${thread.name}`}
                          disabled={switching}
                          onClick={() => void deleteThread(agentId, thread)}
                          className="flex size-5 shrink-0 cursor-pointer items-center justify-center rounded text-muted-foreground opacity-0 hover:text-danger focus-visible:opacity-100 group-hover/thread:opacity-100"
                        >
                          <Trash2 className="size-3" aria-hidden />
                        </button>
                      </li>
                    ))}
                  </ul>
                )}
              </li>
            );
          })}
        </ul>
      </PopoverContent>
    </Popover>
  );
}
