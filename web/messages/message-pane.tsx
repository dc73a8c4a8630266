// The scrolling list of a conversation: follows new entries while the reader is at the bottom,
// and otherwise leaves them where they are and says that something arrived.
import { ArrowDown, MessageSquare } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";

import { cn } from "../ui/cn";
import { EmptyState, type EmptyStateProps } from "../ui/empty-state";
import { flattenChildren, PaneRuns } from "./pane-runs";

// Below this distance from the end the reader counts as following the conversation.
const BOTTOM_THRESHOLD_PX = 100;
// Scroll events come at frame rate; the position is read once per burst.
const SCROLL_CHECK_DELAY_MS = 50;

export type MessagePaneEmptyState = Pick<EmptyStateProps, "icon" | "title" | "description">;

const DEFAULT_EMPTY_STATE: MessagePaneEmptyState = {
  icon: MessageSquare,
  title: "没有消息",
  description: "开始与智能体进行对话",
};

export interface MessagePaneProps {
  /** The entries, keyed; keys must be unique across the whole list, nested lists included. */
  children?: ReactNode;
  /** What to show without entries; null shows nothing. */
  emptyState?: MessagePaneEmptyState | null;
  className?: string;
}

function scrollToEnd(list: HTMLElement, behavior: ScrollBehavior) {
  if (behavior === "smooth" && typeof list.scrollTo === "function") list.scrollTo({ top: list.scrollHeight, behavior });
  else list.scrollTop = list.scrollHeight;
}

export function MessagePane({ children, emptyState = DEFAULT_EMPTY_STATE, className }: MessagePaneProps) {
  const listRef = useRef<HTMLDivElement>(null);
  // The last reading of the position; the decision to follow a new entry is made from it, because
  // by the time the entry is on screen the list has grown by its height.
  const atBottomRef = useRef(true);
  const [atBottom, setAtBottom] = useState(true);
  const [hasNew, setHasNew] = useState(false);
  const checkTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const frame = useRef<number | undefined>(undefined);
  const shownCount = useRef<number | null>(null);

  // Each streamed delta re-renders the owner and so this pane: nothing here reads the layout, and
  // the entries are handed to React in runs that unchanged entries let it skip.
  const items = flattenChildren(children);
  const count = items.length;

  const checkPosition = useCallback(() => {
    checkTimer.current = undefined;
    const list = listRef.current;
    if (!list) return;
    const bottom = list.scrollHeight - list.scrollTop - list.clientHeight < BOTTOM_THRESHOLD_PX;
    atBottomRef.current = bottom;
    setAtBottom(bottom);
    if (bottom) setHasNew(false);
  }, []);

  const onScroll = useCallback(() => {
    if (checkTimer.current === undefined) checkTimer.current = setTimeout(checkPosition, SCROLL_CHECK_DELAY_MS);
  }, [checkPosition]);

  // An answer streaming past the end of the view does not move the list, but the reader should
  // see that there is more below: growth updates the button, not the decision to follow, which
  // stays with what the reader last did (so a question sent right after still comes into view).
  const contentRef = useRef<HTMLDivElement>(null);
  const growthTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const empty = count === 0;
  useEffect(() => {
    const content = contentRef.current;
    if (!content || typeof ResizeObserver === "undefined") return;
    const readShownPosition = () => {
      growthTimer.current = undefined;
      const list = listRef.current;
      if (list) setAtBottom(list.scrollHeight - list.scrollTop - list.clientHeight < BOTTOM_THRESHOLD_PX);
    };
    const observer = new ResizeObserver(() => {
      if (growthTimer.current === undefined) growthTimer.current = setTimeout(readShownPosition, SCROLL_CHECK_DELAY_MS);
    });
    observer.observe(content);
    return () => {
      observer.disconnect();
      if (growthTimer.current !== undefined) clearTimeout(growthTimer.current);
      growthTimer.current = undefined;
    };
  }, [empty]);

  useLayoutEffect(() => {
    const previous = shownCount.current;
    shownCount.current = count;
    const list = listRef.current;
    if (!list || count === previous) return;
    // The first entries to appear (mount, or a history that just loaded) are shown at their end at once.
    if (!previous) {
      if (count > 0) scrollToEnd(list, "auto");
      return;
    }
    if (atBottomRef.current) {
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
      frame.current = requestAnimationFrame(() => {
        frame.current = undefined;
        scrollToEnd(list, "smooth");
      });
    } else if (count > previous) {
      setHasNew(true);
    }
  }, [count]);

  useEffect(
    () => () => {
      if (checkTimer.current !== undefined) clearTimeout(checkTimer.current);
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    },
    [],
  );

  const backToBottom = () => {
    setHasNew(false);
    if (listRef.current) scrollToEnd(listRef.current, "smooth");
  };

  return (
    <div className={cn("relative flex min-h-0 flex-1 flex-col", className)}>
      <div ref={listRef} role="log" onScroll={onScroll} className="min-h-0 flex-1 overflow-y-auto">
        {empty
          ? emptyState && <EmptyState {...emptyState} spacing="lg" className="h-full" />
          : (
            <div ref={contentRef}>
              <PaneRuns items={items} />
            </div>
          )}
      </div>
      {!empty && !atBottom && (
        <button
          type="button"
          onClick={backToBottom}
          className={cn(
            "absolute bottom-4 left-1/2 flex -translate-x-1/2 items-center gap-1.5 rounded-full px-3 py-1.5 text-xs font-medium shadow-md transition-colors",
            hasNew
              ? "animate-pulse bg-primary text-primary-foreground hover:bg-primary/90"
              : "border bg-card text-muted-foreground hover:text-foreground",
          )}
        >
          <ArrowDown className="size-3.5" aria-hidden />
          {hasNew ? "有新消息" : "回到底部"}
        </button>
      )}
    </div>
  );
}
