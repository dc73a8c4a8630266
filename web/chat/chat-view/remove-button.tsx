import { X } from "lucide-react";

import { cn } from "../../ui/cn";

// The small "移除" cross of a chip above the composer.
export function RemoveButton({ onClick, label = "移除", className }: { onClick: () => void; label?: string; className?: string }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={cn("shrink-0 cursor-pointer rounded p-0.5 text-muted-foreground hover:bg-accent hover:text-foreground", className)}
    >
      <X className="size-4" aria-hidden />
    </button>
  );
}
