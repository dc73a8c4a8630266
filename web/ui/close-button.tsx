import { X } from "lucide-react";

import { cn } from "./cn";

export interface CloseButtonProps {
  onClick: () => void;
  // Colours of the box it closes.
  className?: string;
}

/** The small "关闭" cross in the corner of a notice. */
export function CloseButton({ onClick, className }: CloseButtonProps) {
  return (
    <button type="button" title="关闭" aria-label="关闭" onClick={onClick} className={cn("shrink-0 cursor-pointer rounded p-0.5", className)}>
      <X className="size-4" aria-hidden />
    </button>
  );
}
