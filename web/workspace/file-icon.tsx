import { File, FileCode, FileImage, FileText } from "lucide-react";

import { cn } from "../ui/cn";
import { extensionOf } from "./preview-type";

const CODE_COLOURS: Record<string, string> = {
  ts: "text-info",
  tsx: "text-info",
  js: "text-yellow-500",
  jsx: "text-yellow-500",
  py: "text-success",
  rs: "text-warning",
  json: "text-warning",
  css: "text-danger",
  scss: "text-danger",
  html: "text-warning",
  vue: "text-success",
};
const TEXT_EXTENSIONS = new Set(["md", "txt"]);
const PICTURE_EXTENSIONS = new Set(["png", "jpg", "jpeg", "svg"]);

/** The icon of a file in the tree, by its extension. */
export function FileIcon({ name, className }: { name: string; className?: string }) {
  const extension = extensionOf(name);
  const base = cn("size-4 shrink-0", className);
  if (extension in CODE_COLOURS) return <FileCode aria-hidden className={cn(base, CODE_COLOURS[extension])} />;
  if (TEXT_EXTENSIONS.has(extension)) return <FileText aria-hidden className={cn(base, "text-muted-foreground")} />;
  if (PICTURE_EXTENSIONS.has(extension)) return <FileImage aria-hidden className={cn(base, "text-primary")} />;
  return <File aria-hidden className={cn(base, "text-muted-foreground")} />;
}
