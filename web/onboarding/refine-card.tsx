import type { ReactNode } from "react";

import { cn } from "../ui/cn";
import { CARD, SERIF_TEXT } from "./onboarding-look";

export interface RefineCardProps {
  number: string;
  title: string;
  english: string;
  // Beside the title: a count, or the card's edit button.
  aside?: ReactNode;
  children: ReactNode;
  className?: string;
}

/** One card of the refine step: "01", its title and English name, and what the AI inferred. */
export function RefineCard({ number, title, english, aside, children, className }: RefineCardProps) {
  return (
    <section aria-label={title} className={cn(CARD, "space-y-4 p-6", className)}>
      <header className="flex items-start justify-between gap-4">
        <div className="flex items-baseline gap-3">
          <span className="font-mono text-[11px] tracking-widest text-(--rust)">{number}</span>
          <h2 className={cn("text-lg font-semibold text-(--ink)", SERIF_TEXT)}>{title}</h2>
          <span className="text-[11px] uppercase tracking-[0.2em] text-(--ink-mute)">{english}</span>
        </div>
        {aside && <div className="shrink-0 text-xs text-(--ink-mute)">{aside}</div>}
      </header>
      {children}
    </section>
  );
}
