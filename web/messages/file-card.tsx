import { FileImage, FileJson, FileSpreadsheet, FileText, File as FileIcon, type LucideIcon } from "lucide-react";

import { openUrl } from "../lib/shell";
import { cn } from "../ui/cn";
import { fileAddress, isPathReference } from "./file-address";
import { fallbackFileName, fileKind, fileTypeLabel, type FileKind } from "./file-type";
import { saveAddress } from "../lib/save-file";
import { useCopied } from "./use-copied";

export interface FilePart {
  type: "file";
  data: string;
  mediaType: string;
  filename?: string;
}

const looks: Record<FileKind, { icon: LucideIcon; tint: string }> = {
  pdf: { icon: FileText, tint: "bg-red-50 text-red-600" },
  word: { icon: FileText, tint: "bg-blue-50 text-blue-600" },
  spreadsheet: { icon: FileSpreadsheet, tint: "bg-emerald-50 text-emerald-600" },
  image: { icon: FileImage, tint: "bg-violet-50 text-violet-600" },
  text: { icon: FileText, tint: "bg-slate-100 text-slate-600" },
  data: { icon: FileJson, tint: "bg-amber-50 text-amber-600" },
  other: { icon: FileIcon, tint: "bg-muted text-muted-foreground" },
};

export function FileCard({ part }: { part: FilePart }) {
  const { copied, copy } = useCopied();
  const name = part.filename || fallbackFileName(part.mediaType);
  const path = isPathReference(part.data);
  const { icon: Icon, tint } = looks[fileKind(part.mediaType)];

  const activate = () => {
    if (path) {
      void copy(part.data);
      return;
    }
    const address = fileAddress(part.data, part.mediaType);
    if (address.startsWith("http")) {
      openUrl(address).catch((error: unknown) => console.error("[FileCard] 打开文件失败:", error));
    } else {
      void saveAddress(address, name);
    }
  };

  return (
    <button
      type="button"
      onClick={activate}
      title={path ? part.data : name}
      className="flex max-w-64 cursor-pointer items-center gap-2.5 rounded-lg border border-border bg-card px-3 py-2 text-left hover:bg-accent"
    >
      <span className={cn("flex size-9 shrink-0 items-center justify-center rounded-md", tint)}>
        <Icon className="size-5" aria-hidden />
      </span>
      <span className="min-w-0">
        <span className="block truncate text-sm font-medium">{name}</span>
        <span className="block truncate text-xs text-muted-foreground">{copied ? "已复制路径" : fileTypeLabel(part.mediaType)}</span>
      </span>
    </button>
  );
}
