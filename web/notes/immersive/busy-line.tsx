// The line above the composer while the agent works: what it does, who, and the way to stop it.
import { Loader2, Square } from "lucide-react";

import { isBusy, type AgentStatus } from "../../domain/agent/conversation/types";

export function busyLabel(status: AgentStatus): string {
  switch (status) {
    case "thinking":
      return "思考中";
    case "responding":
      return "生成中";
    case "planning_tool":
    case "awaiting_tool_result":
      return "调用工具";
    default:
      return "处理中";
  }
}

export interface BusyLineProps {
  status: AgentStatus;
  agentName: string;
  onStop: () => void;
}

export function BusyLine({ status, agentName, onStop }: BusyLineProps) {
  if (!isBusy(status)) return null;
  return (
    <div role="status" className="mx-4 mt-2 flex shrink-0 items-center gap-1.5 text-xs text-muted-foreground" data-slot="busy-line">
      <Loader2 className="size-3.5 shrink-0 animate-spin text-primary" aria-hidden />
      <span className="text-primary">{busyLabel(status)}</span>
      <span className="min-w-0 truncate">· {agentName}</span>
      <button
        type="button"
        onClick={onStop}
        className="ml-auto flex shrink-0 cursor-pointer items-center gap-1 rounded-md border border-[#DEE0E3] bg-card px-2 py-0.5 text-[11px] text-[#1F2329] hover:border-danger/40 hover:text-danger"
      >
        <Square className="size-2.5 fill-current" aria-hidden />
        停止
      </button>
    </div>
  );
}
