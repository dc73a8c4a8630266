// The list of agents to mention, just above the text area (8 px above its top, left-aligned). It
// lives on the page's top layer so that the composer's own box does not clip it.
import { useLayoutEffect, useState, type RefObject } from "react";
import { createPortal } from "react-dom";

import { RoleIcon } from "../../roles";
import { cn } from "../../ui/cn";
import { useOutsidePress } from "../../ui/use-outside-press";
import type { MentionAgent } from "./types";

const GAP_PX = 8;

interface Place {
  left: number;
  bottom: number;
}

// Follows the anchor while the window is resized or anything scrolls.
function useAbove(anchorRef: RefObject<HTMLElement | null>): Place | null {
  const [place, setPlace] = useState<Place | null>(null);
  useLayoutEffect(() => {
    const measure = () => {
      const anchor = anchorRef.current;
      if (!anchor) return;
      const rect = anchor.getBoundingClientRect();
      setPlace({ left: rect.left, bottom: window.innerHeight - rect.top + GAP_PX });
    };
    measure();
    window.addEventListener("resize", measure);
    window.addEventListener("scroll", measure, true);
    return () => {
      window.removeEventListener("resize", measure);
      window.removeEventListener("scroll", measure, true);
    };
  }, [anchorRef]);
  return place;
}

export interface MentionPopupProps {
  agents: readonly MentionAgent[];
  highlighted: number;
  anchorRef: RefObject<HTMLElement | null>;
  onPick: (agent: MentionAgent) => void;
  onHighlight: (index: number) => void;
  onClose: () => void;
}

export function MentionPopup({ agents, highlighted, anchorRef, onPick, onHighlight, onClose }: MentionPopupProps) {
  const place = useAbove(anchorRef);
  const ref = useOutsidePress<HTMLDivElement>(true, onClose);
  return createPortal(
    <div
      ref={ref}
      role="listbox"
      aria-label="选择智能体"
      style={place ? { left: place.left, bottom: place.bottom } : { visibility: "hidden" }}
      className="fixed z-50 max-h-64 w-64 overflow-y-auto rounded-lg border bg-popover py-1 text-popover-foreground shadow-lg"
    >
      <div className="px-3 py-1.5 text-xs text-muted-foreground">选择智能体</div>
      {agents.map((agent, index) => (
        <button
          key={agent.id}
          type="button"
          role="option"
          aria-selected={index === highlighted}
          // The text area keeps the focus and its caret.
          onMouseDown={(event) => event.preventDefault()}
          onMouseEnter={() => onHighlight(index)}
          onClick={() => onPick(agent)}
          className={cn(
            "flex w-full cursor-pointer items-center gap-2 px-3 py-1.5 text-left",
            index === highlighted ? "bg-accent text-accent-foreground" : "hover:bg-accent/60",
          )}
        >
          <RoleIcon icon={agent.icon} name={agent.name} className="size-6 shrink-0 overflow-hidden rounded-full text-sm" />
          <span className="min-w-0 flex-1">
            <span className="block truncate text-sm font-medium">{agent.name}</span>
            {agent.description && <span className="block truncate text-xs text-muted-foreground">{agent.description}</span>}
          </span>
        </button>
      ))}
    </div>,
    document.body,
  );
}
