// One section of a notebook: a title with its English label, an icon, something trailing on the
// right, and the section's content.
import { cva } from "class-variance-authority";
import type { HTMLAttributes, ReactNode } from "react";

import { type CalloutTone, calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";

const frame = cva("flex flex-col gap-2", {
  variants: {
    variant: {
      default: "",
      callout: "rounded-lg border p-3",
      bordered: "rounded-lg border bg-card p-3",
    },
  },
  defaultVariants: { variant: "default" },
});

export interface NotebookSectionProps extends Omit<HTMLAttributes<HTMLElement>, "title"> {
  title: ReactNode;
  en?: string;
  icon?: ReactNode;
  variant?: "default" | "callout" | "bordered";
  tone?: CalloutTone;
  trailing?: ReactNode;
}

export function NotebookSection({ title, en, icon, variant = "default", tone = "info", trailing, className, children, ...props }: NotebookSectionProps) {
  return (
    <section className={cn(frame({ variant }), variant === "callout" && calloutClasses(tone), className)} {...props}>
      <header className="flex items-center gap-2">
        {icon && <span className="shrink-0 text-muted-foreground [&_svg]:size-4">{icon}</span>}
        <h3 className="text-sm font-semibold">{title}</h3>
        {en && <span className="text-[10px] uppercase tracking-wider text-muted-foreground">{en}</span>}
        {trailing && <div className="ml-auto flex items-center gap-1">{trailing}</div>}
      </header>
      {children}
    </section>
  );
}
