// A tinted status box: an icon, the message and perhaps an action beside it.
import { cva } from "class-variance-authority";
import type { HTMLAttributes, ReactNode } from "react";

import { type CalloutTone, calloutClasses } from "../../ui/callout";
import { cn } from "../../ui/cn";

const box = cva("flex items-start gap-2 rounded-md border", {
  variants: {
    size: { sm: "px-2 py-1.5 text-xs", md: "px-3 py-2 text-sm" },
  },
  defaultVariants: { size: "md" },
});

export interface CalloutProps extends Omit<HTMLAttributes<HTMLDivElement>, "children"> {
  tone?: CalloutTone;
  icon?: ReactNode;
  action?: ReactNode;
  size?: "sm" | "md";
  children?: ReactNode;
}

export function Callout({ tone = "info", icon, action, size, className, children, ...props }: CalloutProps) {
  return (
    <div role="note" data-tone={tone} className={cn(box({ size }), calloutClasses(tone), className)} {...props}>
      {icon && <span className="mt-0.5 shrink-0 [&_svg]:size-4">{icon}</span>}
      <div className="min-w-0 flex-1">{children}</div>
      {action && <div className="shrink-0">{action}</div>}
    </div>
  );
}
