// The composer's toolbar: the owner's items on the left, its right items and slot on the right,
// then the send button.
import { cva } from "class-variance-authority";
import { Loader2, type LucideIcon } from "lucide-react";
import { isValidElement, type ReactNode } from "react";

import { cn } from "../../ui/cn";
import type { ToolbarItem } from "./types";

const itemVariants = cva(
  "relative inline-flex shrink-0 cursor-pointer items-center justify-center gap-1 rounded-md transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:pointer-events-none disabled:opacity-50",
  {
    variants: {
      variant: {
        default: "text-muted-foreground hover:bg-accent hover:text-accent-foreground",
        primary: "text-primary hover:bg-primary/10",
        danger: "text-danger hover:bg-danger-soft",
      },
      size: {
        xs: "h-6 min-w-6 px-1 text-[11px] [&_svg]:size-3.5",
        sm: "h-8 min-w-8 px-1.5 text-xs [&_svg]:size-4",
        md: "h-9 min-w-9 px-2 text-sm [&_svg]:size-5",
      },
      active: {
        true: "",
        false: "",
      },
    },
    compoundVariants: [
      { variant: "default", active: true, className: "bg-accent text-foreground" },
      { variant: "primary", active: true, className: "bg-primary/10" },
      { variant: "danger", active: true, className: "bg-danger-soft" },
    ],
    defaultVariants: { variant: "default", size: "sm", active: false },
  },
);

// A lucide icon is a component (a forwardRef object, which is no element); anything else is drawn as given.
function isIconComponent(icon: ToolbarItem["icon"]): icon is LucideIcon {
  if (typeof icon === "function") return true;
  return typeof icon === "object" && icon !== null && !isValidElement(icon) && "$$typeof" in icon;
}

function ItemIcon({ icon }: { icon: ToolbarItem["icon"] }) {
  if (!isIconComponent(icon)) return <>{icon as ReactNode}</>;
  const Icon = icon;
  return <Icon aria-hidden />;
}

export interface ToolbarButtonProps {
  item: ToolbarItem;
  onClick: (id: string) => void;
}

export function ToolbarButton({ item, onClick }: ToolbarButtonProps) {
  return (
    <button
      type="button"
      title={item.label}
      aria-label={item.label}
      aria-pressed={item.active ?? undefined}
      disabled={item.disabled}
      data-toolbar-item={item.id}
      onClick={() => onClick(item.id)}
      className={itemVariants({ variant: item.variant, size: item.size, active: item.active ?? false })}
    >
      {item.busy ? <Loader2 className="animate-spin" aria-hidden /> : <ItemIcon icon={item.icon} />}
      {item.badge}
    </button>
  );
}

export interface ToolbarProps {
  items: readonly ToolbarItem[];
  rightItems: readonly ToolbarItem[];
  rightSlot?: ReactNode;
  onItemClick: (id: string) => void;
  // Drawn over the left items, for the emoji picker.
  leftOverlay?: ReactNode;
  action: ReactNode;
  className?: string;
}

export function Toolbar({ items, rightItems, rightSlot, onItemClick, leftOverlay, action, className }: ToolbarProps) {
  return (
    <div className={cn("flex items-center justify-between gap-2 px-2 pb-2", className)}>
      <div role="toolbar" aria-label="输入工具" className="relative flex min-w-0 items-center gap-0.5">
        {items.map((item) => (
          <ToolbarButton key={item.id} item={item} onClick={onItemClick} />
        ))}
        {leftOverlay}
      </div>
      <div className="flex shrink-0 items-center gap-1">
        {rightItems.map((item) => (
          <ToolbarButton key={item.id} item={item} onClick={onItemClick} />
        ))}
        {rightSlot}
        {action}
      </div>
    </div>
  );
}
