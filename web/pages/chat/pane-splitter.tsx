// The handle between the immersive pane and the drafts; dragging it sets the pane's width.
import { cn } from "../../ui/cn";

export interface PaneSplitterProps {
  dragging: boolean;
  onMouseDown: (event: { clientX: number; preventDefault(): void }) => void;
}

export function PaneSplitter({ dragging, onMouseDown }: PaneSplitterProps) {
  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label="拖拽调整沉浸式创作宽度"
      title="拖拽调整沉浸式创作宽度"
      onMouseDown={onMouseDown}
      className={cn(
        "group relative w-1 shrink-0 cursor-col-resize bg-[#DEE0E3] transition-colors hover:bg-primary/40",
        dragging && "bg-primary/60",
      )}
    >
      {/* A wider grip than the line itself, so the handle is easy to catch. */}
      <span aria-hidden className="absolute inset-y-0 -right-1.5 -left-1.5" />
    </div>
  );
}
