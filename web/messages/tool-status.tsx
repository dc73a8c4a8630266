// How a tool call's status looks wherever a tool block is drawn.
import { cva } from "class-variance-authority";
import { Check, Loader2, X, type LucideIcon } from "lucide-react";

import type { ToolBlockStatus } from "../domain/agent/conversation/types";
import { cn } from "../ui/cn";

export const toolStatusStyles: Readonly<Record<ToolBlockStatus, { badge: string; icon: LucideIcon; spins: boolean }>> = {
  planning: { badge: "Planning...", icon: Loader2, spins: true },
  executing: { badge: "Executing...", icon: Loader2, spins: true },
  success: { badge: "Completed", icon: Check, spins: false },
  error: { badge: "Error", icon: X, spins: false },
};

const badgeVariants = cva("inline-flex shrink-0 items-center gap-1 rounded-full px-2 py-0.5 text-[11px] font-medium", {
  variants: {
    status: {
      planning: "bg-muted text-muted-foreground",
      executing: "bg-info-soft text-info-on",
      success: "bg-success-soft text-success-on",
      error: "bg-danger-soft text-danger-on",
    },
  },
});

export function ToolStatusBadge({ status }: { status: ToolBlockStatus }) {
  const { badge, icon: Icon, spins } = toolStatusStyles[status];
  return (
    <span className={badgeVariants({ status })}>
      <Icon className={cn("size-3", spins && "animate-spin")} aria-hidden />
      {badge}
    </span>
  );
}
