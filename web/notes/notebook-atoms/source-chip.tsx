// Where a notebook block came from: the source kind's icon and label, when it was captured, and a
// jump back to the source when there is one.
import { BarChart3, BookOpen, Bot, ExternalLink, FileText, ImagePlus, KeyRound, PenLine, Repeat, Upload, Users } from "lucide-react";
import type { ComponentType } from "react";

import { cn } from "../../ui/cn";
import { type BlockSourceKind, blockSourceKindLabels } from "../labels";

const ICONS: Record<BlockSourceKind, ComponentType<{ className?: string }>> = {
  "selection-center": BookOpen,
  "keyword-analysis": KeyRound,
  "blogger-analysis": Users,
  "track-report": BarChart3,
  "image-mcp": ImagePlus,
  "user-upload": Upload,
  reused: Repeat,
  "ai-chat": Bot,
  manual: PenLine,
};

const pad = (value: number) => String(value).padStart(2, "0");

/** "MM-DD HH:mm" of a time in milliseconds, local time; nothing for a missing time. */
export function capturedAtText(capturedAt: number | undefined): string {
  if (capturedAt === undefined || !Number.isFinite(capturedAt)) return "";
  const at = new Date(capturedAt);
  return `${pad(at.getMonth() + 1)}-${pad(at.getDate())} ${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

export interface SourceChipProps {
  kind: BlockSourceKind;
  label?: string;
  capturedAt?: number;
  onJump?: () => void;
  className?: string;
}

export function SourceChip({ kind, label, capturedAt, onJump, className }: SourceChipProps) {
  const Icon = ICONS[kind] ?? FileText;
  const text = label || blockSourceKindLabels[kind] || blockSourceKindLabels.manual;
  const when = capturedAtText(capturedAt);
  return (
    <span className={cn("inline-flex items-center gap-1 rounded-full bg-muted px-2 py-0.5 text-[11px] text-muted-foreground", className)}>
      <Icon className="size-3" />
      <span>{text}</span>
      {when && <span className="opacity-70">· {when}</span>}
      {onJump && (
        <button type="button" aria-label={`回到 ${text}`} title={`回到 ${text}`} onClick={onJump} className="ml-0.5 cursor-pointer hover:text-foreground">
          <ExternalLink className="size-3" />
        </button>
      )}
    </span>
  );
}
