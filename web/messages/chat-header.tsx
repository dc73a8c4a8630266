// The bar above a conversation: who is talking and whether they are at work.
import { ArrowLeft } from "lucide-react";
import { memo, type ReactNode } from "react";

import type { AgentStatus } from "../domain/agent/conversation/types";
import { cn } from "../ui/cn";

// Only the statuses an event actually sets; "awaiting_tool_result" is never reached, and the
// header shows "就绪" for it rather than guessing.
const WORKING: ReadonlySet<AgentStatus> = new Set(["thinking", "responding", "planning_tool"]);

export interface ChatHeaderProps {
  agentName?: string;
  status: AgentStatus;
  actions?: ReactNode;
  onBack?: () => void;
  className?: string;
}

export function statusBadgeTexts(status: AgentStatus): { wide: string; narrow: string } {
  return WORKING.has(status) ? { wide: "思考中", narrow: "思考" } : { wide: "就绪", narrow: "在线" };
}

export const ChatHeader = memo(function ChatHeader({ agentName, status, actions, onBack, className }: ChatHeaderProps) {
  const working = WORKING.has(status);
  const badge = statusBadgeTexts(status);
  return (
    <header className={cn("flex h-14 shrink-0 items-center gap-3 border-b bg-card px-4", className)}>
      {onBack && (
        <button
          type="button"
          aria-label="返回"
          onClick={onBack}
          className="-ml-1 rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground sm:hidden"
        >
          <ArrowLeft className="size-5" />
        </button>
      )}
      <h2 className="min-w-0 truncate text-base font-semibold">{agentName || "新对话"}</h2>
      <span
        role="status"
        aria-label={badge.wide}
        className={cn(
          "inline-flex shrink-0 items-center gap-1.5 rounded-full px-2 py-0.5 text-xs font-medium",
          working ? "bg-info-soft text-info-on" : "bg-success-soft text-success-on",
        )}
      >
        <span className={cn("size-1.5 rounded-full", working ? "animate-pulse bg-info" : "bg-success")} />
        <span className="hidden sm:inline">{badge.wide}</span>
        <span className="sm:hidden">{badge.narrow}</span>
      </span>
      {actions && <div className="ml-auto flex items-center gap-1">{actions}</div>}
    </header>
  );
});
