// A labelled figure, either inline in a line of text or as a small chip.
import { cva } from "class-variance-authority";
import type { ReactNode } from "react";

import { cn } from "../../ui/cn";

export type StatTone = "default" | "danger" | "warning" | "success" | "info";

const valueLook = cva("font-semibold", {
  variants: {
    tone: {
      default: "text-foreground",
      danger: "text-danger",
      warning: "text-warning",
      success: "text-success",
      info: "text-info",
    },
    mono: { true: "font-mono tabular-nums", false: "" },
  },
  defaultVariants: { tone: "default", mono: false },
});

export interface StatValueProps {
  label: ReactNode;
  value: ReactNode;
  tone?: StatTone;
  inline?: boolean;
  mono?: boolean;
  className?: string;
}

export function StatValue({ label, value, tone = "default", inline = false, mono = false, className }: StatValueProps) {
  return (
    <span
      data-tone={tone}
      className={cn(
        inline ? "inline-flex items-baseline gap-1 text-xs" : "inline-flex flex-col gap-0.5 rounded-md border bg-card px-2 py-1 text-xs",
        className,
      )}
    >
      <span className="text-muted-foreground">{label}</span>
      <span className={valueLook({ tone, mono })}>{value}</span>
    </span>
  );
}
