import { Check, Copy } from "lucide-react";

import { useCopied } from "./use-copied";

export function CodeBlock({ code, language }: { code: string; language?: string }) {
  const { copied, copy } = useCopied();
  return (
    <div className="my-2 overflow-hidden rounded-md border border-border bg-muted/50">
      <div className="flex items-center justify-between border-b border-border px-3 py-1 text-xs text-muted-foreground">
        <span>{language ?? ""}</span>
        <button
          type="button"
          onClick={() => void copy(code)}
          className="flex cursor-pointer items-center gap-1 rounded px-1.5 py-0.5 hover:bg-accent hover:text-accent-foreground"
        >
          {copied ? <Check className="size-3" aria-hidden /> : <Copy className="size-3" aria-hidden />}
          {copied ? "Copied" : "Copy"}
        </button>
      </div>
      <pre className="overflow-x-auto px-3 py-2 text-xs leading-relaxed">
        <code>{code}</code>
      </pre>
    </div>
  );
}
