import { File, FileBraces, FileCode, FileSpreadsheet, FileText, FileType, type LucideIcon } from "lucide-react";

import { cn } from "../../ui/cn";
import type { FileKind } from "./file-kind";

const ICONS: Record<FileKind, { icon: LucideIcon; className: string }> = {
  pdf: { icon: FileType, className: "text-red-500" },
  spreadsheet: { icon: FileSpreadsheet, className: "text-green-600" },
  document: { icon: FileText, className: "text-blue-600" },
  data: { icon: FileBraces, className: "text-amber-600" },
  text: { icon: FileCode, className: "text-slate-600" },
  other: { icon: File, className: "text-muted-foreground" },
};

export function FileIcon({ kind, className }: { kind: FileKind; className?: string }) {
  const { icon: Icon, className: colour } = ICONS[kind];
  return <Icon data-file-kind={kind} aria-hidden className={cn("size-5 shrink-0", colour, className)} />;
}
