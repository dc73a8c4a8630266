// The selected file, shown as what it is: a picture, a document or sheet (HTML already
// sanitised), text, or a note why it cannot be shown.
import { File, TriangleAlert, X } from "lucide-react";
import type { MouseEvent } from "react";

import { openUrl } from "../lib/shell";
import { cn } from "../ui/cn";
import { Spinner } from "../ui/spinner";
import { FileIcon } from "./file-icon";
import type { PreviewState } from "./use-file-preview";
import { lastComponent } from "./workspace-paths";

const documentLook =
  "text-sm leading-relaxed text-foreground [&_a[href]]:text-primary [&_a[href]]:underline [&_h1]:mb-2 [&_h1]:text-lg [&_h1]:font-semibold [&_h2]:mb-2 [&_h2]:text-base [&_h2]:font-semibold [&_h3]:font-semibold [&_img]:h-auto [&_img]:max-w-full [&_li]:ml-5 [&_ol]:list-decimal [&_p]:mb-2 [&_table]:my-2 [&_table]:border-collapse [&_td]:border [&_td]:border-border [&_td]:px-2 [&_td]:py-1 [&_th]:border [&_th]:border-border [&_th]:px-2 [&_th]:py-1 [&_ul]:list-disc";
const sheetLook =
  "text-xs text-foreground [&_.sheet-name]:mb-1 [&_.sheet-name]:mt-4 [&_.sheet-name]:text-sm [&_.sheet-name]:font-semibold [&_.sheet-name:first-child]:mt-0 [&_.sheet-truncated]:mt-1 [&_.sheet-truncated]:text-xs [&_.sheet-truncated]:text-warning [&_table]:w-full [&_table]:border-collapse [&_td]:border [&_td]:border-border [&_td]:px-1.5 [&_td]:py-0.5 [&_th]:border [&_th]:border-border [&_th]:bg-muted [&_th]:px-1.5 [&_th]:py-0.5 [&_tr:first-child>td]:bg-muted [&_tr:first-child>td]:font-medium";

// A link in a document would take the whole page away; web links open outside instead.
function keepLinksOutside(event: MouseEvent<HTMLElement>) {
  const link = (event.target as Element).closest?.("a[href]");
  if (!link) return;
  event.preventDefault();
  const href = link.getAttribute("href") ?? "";
  if (/^https?:\/\//i.test(href)) void openUrl(href).catch(() => {});
}

function Body({ preview, name }: { preview: PreviewState; name: string }) {
  const { type, content, loading, error } = preview;
  if (loading) {
    return (
      <div className="flex justify-center py-8">
        <Spinner size="md" />
      </div>
    );
  }
  if (error !== null) {
    return (
      <div className="flex flex-col items-center gap-2 py-8 text-center text-sm">
        <TriangleAlert aria-hidden className="size-6 text-warning" />
        <p className="font-medium text-foreground">无法预览</p>
        <p className="break-all text-xs text-muted-foreground">{error}</p>
      </div>
    );
  }
  if (type === "image" && content) {
    return <img src={content} alt={name} className="mx-auto max-h-[400px] max-w-full object-contain" />;
  }
  if ((type === "docx" || type === "xlsx") && content !== null) {
    return (
      <div
        data-preview={type}
        onClick={keepLinksOutside}
        className={type === "docx" ? documentLook : sheetLook}
        dangerouslySetInnerHTML={{ __html: content }}
      />
    );
  }
  if (type === "text" && content !== null) {
    if (content === "") return <p className="py-8 text-center text-sm text-muted-foreground">（空文件）</p>;
    return <pre className="whitespace-pre-wrap break-all font-mono text-xs leading-relaxed text-foreground">{content}</pre>;
  }
  return (
    <div className="flex flex-col items-center gap-2 py-8 text-center text-sm text-muted-foreground">
      <File aria-hidden className="size-8" />
      <p className="break-all text-foreground">{name}</p>
      <p>{type === "binary" ? "该文件类型暂不支持预览" : "无法读取文件内容"}</p>
    </div>
  );
}

export function PreviewPane({ preview, onClose, className }: { preview: PreviewState; onClose: () => void; className?: string }) {
  const name = lastComponent(preview.path ?? "");
  return (
    <section aria-label="文件预览" className={cn("flex min-h-0 flex-col border-t border-border", className)}>
      <header className="flex h-9 shrink-0 items-center gap-2 border-b border-border px-3">
        <FileIcon name={name} />
        <span className="min-w-0 flex-1 truncate text-sm font-medium text-foreground">{name}</span>
        <button
          type="button"
          title="关闭预览"
          aria-label="关闭预览"
          onClick={onClose}
          className="rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <X aria-hidden className="size-4" />
        </button>
      </header>
      <div className="min-h-0 flex-1 overflow-auto p-3">
        <Body preview={preview} name={name} />
      </div>
    </section>
  );
}
