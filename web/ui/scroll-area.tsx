import { forwardRef, type HTMLAttributes } from "react";

import { cn } from "./cn";

/**
 * A box that scrolls its own content. The page itself never scrolls, so every long list sits in
 * one of these; the thin scroll bar comes from the page's style sheet. `min-h-0` lets it shrink
 * inside a flex column instead of pushing its parent taller.
 */
export const ScrollArea = forwardRef<HTMLDivElement, HTMLAttributes<HTMLDivElement>>(({ className, ...props }, ref) => (
  <div ref={ref} data-slot="scroll-area" className={cn("relative min-h-0 overflow-auto overscroll-contain", className)} {...props} />
));
ScrollArea.displayName = "ScrollArea";
