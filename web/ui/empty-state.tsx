import { cva, type VariantProps } from "class-variance-authority";
import { isValidElement, type ComponentType, type HTMLAttributes, type ReactNode } from "react";

import { cn } from "./cn";

const emptyStateVariants = cva("flex flex-col items-center justify-center text-center", {
  variants: {
    spacing: {
      sm: "gap-2 px-4 py-6",
      md: "gap-3 px-6 py-10",
      lg: "gap-4 px-8 py-16",
    },
  },
  defaultVariants: { spacing: "md" },
});

const iconBoxVariants = cva("flex items-center justify-center rounded-full bg-muted text-muted-foreground", {
  variants: {
    spacing: {
      sm: "size-10 [&_svg]:size-5",
      md: "size-12 [&_svg]:size-6",
      lg: "size-16 [&_svg]:size-8",
    },
  },
  defaultVariants: { spacing: "md" },
});

export interface EmptyStateProps
  extends Omit<HTMLAttributes<HTMLDivElement>, "title">,
    VariantProps<typeof emptyStateVariants> {
  /** An icon component (a lucide icon, say) or a ready element. */
  icon?: ComponentType<{ className?: string }> | ReactNode;
  title: ReactNode;
  description?: ReactNode;
  /** A button or link under the text, for the one thing to do next. */
  action?: ReactNode;
}

/** The centred placeholder of a list or panel that has nothing to show yet. */
export function EmptyState({ icon, title, description, action, spacing, className, ...props }: EmptyStateProps) {
  return (
    <div className={cn(emptyStateVariants({ spacing }), className)} {...props}>
      {icon !== undefined && icon !== null && (
        <div className={iconBoxVariants({ spacing })} aria-hidden>
          {renderIcon(icon)}
        </div>
      )}
      <div className="flex flex-col gap-1">
        <p className="text-sm font-medium text-foreground">{title}</p>
        {description !== undefined && <p className="max-w-xs text-sm text-muted-foreground">{description}</p>}
      </div>
      {action !== undefined && <div className="mt-1">{action}</div>}
    </div>
  );
}

function renderIcon(icon: EmptyStateProps["icon"]): ReactNode {
  if (!isIconComponent(icon)) return icon;
  const Icon = icon;
  return <Icon />;
}

// Components are plain functions or, like lucide's icons, forwardRef objects; elements are neither.
function isIconComponent(icon: EmptyStateProps["icon"]): icon is ComponentType<{ className?: string }> {
  if (typeof icon === "function") return true;
  return typeof icon === "object" && icon !== null && !isValidElement(icon) && "$$typeof" in icon;
}
