// The frame around one notebook block: a collapse toggle, the title, the source chip, actions,
// the content and the line saying why the block is there.
import { ChevronDown, ChevronRight } from "lucide-react";
import { useState, type ReactNode } from "react";

import { cn } from "../../ui/cn";
import type { BlockSource } from "../notebook";
import { SourceChip } from "./source-chip";

export interface BlockFrameProps {
  title: ReactNode;
  source?: BlockSource;
  capturedAt?: number;
  rationale?: string;
  actions?: ReactNode;
  defaultCollapsed?: boolean;
  onJump?: () => void;
  className?: string;
  children?: ReactNode;
}

export function BlockFrame({ title, source, capturedAt, rationale, actions, defaultCollapsed = false, onJump, className, children }: BlockFrameProps) {
  const [collapsed, setCollapsed] = useState(defaultCollapsed);
  const Toggle = collapsed ? ChevronRight : ChevronDown;
  return (
    <div className={cn("rounded-lg border bg-card", className)}>
      <div className="flex items-center gap-2 px-3 py-2">
        <button
          type="button"
          aria-expanded={!collapsed}
          aria-label={collapsed ? "展开" : "收起"}
          onClick={() => setCollapsed(!collapsed)}
          className="shrink-0 cursor-pointer text-muted-foreground hover:text-foreground"
        >
          <Toggle className="size-4" />
        </button>
        <div className="min-w-0 flex-1 truncate text-sm font-medium">{title}</div>
        {source && <SourceChip kind={source.kind} label={source.sourceLabel} capturedAt={capturedAt} onJump={onJump} />}
        {actions && <div className="flex shrink-0 items-center gap-1">{actions}</div>}
      </div>
      {!collapsed && (
        <div className="flex flex-col gap-2 px-3 pb-3">
          {children}
          {rationale && <p className="text-xs text-muted-foreground">理由 · {rationale}</p>}
        </div>
      )}
    </div>
  );
}
