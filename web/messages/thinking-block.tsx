import { ChevronRight } from "lucide-react";
import { useState } from "react";

import { cn } from "../ui/cn";

export interface ThinkingBlockProps {
  reasoning: string;
  streaming?: boolean;
  defaultOpen?: boolean;
}

export function ThinkingBlock({ reasoning, streaming = false, defaultOpen = false }: ThinkingBlockProps) {
  const [open, setOpen] = useState(defaultOpen);
  return (
    <div className="my-2 rounded-md border border-border bg-muted/40 text-xs">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
        className="flex w-full cursor-pointer items-center gap-1.5 px-2.5 py-1.5 text-muted-foreground hover:text-foreground"
      >
        <ChevronRight className={cn("size-3.5 transition-transform", open && "rotate-90")} aria-hidden />
        <span>思考过程</span>
        {streaming && <span data-testid="thinking-pulse" className="size-1.5 animate-pulse rounded-full bg-primary" aria-hidden />}
      </button>
      {open && (
        <pre className="max-h-80 overflow-auto whitespace-pre-wrap break-words border-t border-border px-3 py-2 font-sans text-xs leading-relaxed text-muted-foreground">
          {reasoning}
        </pre>
      )}
    </div>
  );
}
