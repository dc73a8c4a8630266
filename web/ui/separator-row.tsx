import { Children, Fragment, forwardRef, type HTMLAttributes } from "react";

import { cn } from "./cn";

/**
 * A line of small facts (author · date · count) with a faint "·" between them; facts that render
 * nothing (null, false, an empty text) leave no doubled separator behind.
 */
export const SeparatorRow = forwardRef<HTMLDivElement, HTMLAttributes<HTMLDivElement>>(
  ({ className, children, ...props }, ref) => {
    const items = Children.toArray(children).filter((child) => child !== "");
    return (
      <div ref={ref} className={cn("flex flex-wrap items-center gap-1.5 text-xs text-muted-foreground", className)} {...props}>
        {items.map((child, index) => (
          <Fragment key={index}>
            {index > 0 && (
              <span aria-hidden className="text-muted-foreground/40">
                ·
              </span>
            )}
            {child}
          </Fragment>
        ))}
      </div>
    );
  },
);
SeparatorRow.displayName = "SeparatorRow";
