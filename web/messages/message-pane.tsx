// The scrolling list of a conversation: follows new entries while the reader is at the bottom,
// and otherwise leaves them where they are and says that something arrived.
//
// A long conversation mounts its last entries only, and older ones a few at a time as the reader
// nears the top: the first display costs what a short conversation costs, and each entry's
// Markdown is parsed when it comes near the view. The reading position is kept by hand while
// entries above mount or change height, since not every web view anchors scrolling itself.
import { ArrowDown, MessageSquare } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";

import { cn } from "../ui/cn";
import { EmptyState, type EmptyStateProps } from "../ui/empty-state";
import { flattenChildren, PaneRuns } from "./pane-runs";

// Below this distance from the end the reader counts as following the conversation.
const BOTTOM_THRESHOLD_PX = 100;
// Scroll events come at frame rate; the position is read once per burst.
const SCROLL_CHECK_DELAY_MS = 50;
// The entries a conversation opens with, enough for a few screens of most conversations.
const FIRST_ENTRIES = 20;
// Older entries mount this many per frame while fewer than this many screens lie above the view.
const ENTRIES_PER_FRAME = 3;
const SCREENS_AHEAD = 1.5;

export type MessagePaneEmptyState = Pick<EmptyStateProps, "icon" | "title" | "description">;

const DEFAULT_EMPTY_STATE: MessagePaneEmptyState = {
  icon: MessageSquare,
  title: "没有消息",
  description: "开始与智能体进行对话",
};

export interface MessagePaneProps {
  /**
   * The entries, keyed; keys must be unique across the whole list, nested lists included. An entry
   * with vertical margins (all of the same size) says so with a `data-entry-margin` attribute.
   */
  children?: ReactNode;
  /** What to show without entries; null shows nothing. */
  emptyState?: MessagePaneEmptyState | null;
  className?: string;
}

// Which entries are mounted: those from `first` on, of a list that had `count` entries.
interface MountedRange {
  count: number;
  first: number;
}

function rangeFor(range: MountedRange, count: number): MountedRange {
  if (count === range.count) return range;
  // A list that fills (mount, or a history that just loaded) opens with its last entries; one that
  // grows or shrinks keeps what is mounted.
  if (range.count === 0) return { count, first: Math.max(0, count - FIRST_ENTRIES) };
  return { count, first: Math.min(range.first, Math.max(0, count - FIRST_ENTRIES)) };
}

// The first of `count` boxes laid out in order that `reaches` (`count` when none does): a binary
// search, so that few boxes are measured.
function firstReaching(count: number, reaches: (index: number) => boolean): number {
  let low = 0;
  let high = count - 1;
  let found = count;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (reaches(middle)) {
      found = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return found;
}

// The entry the reader's position is held by: the first entry whose top edge is in the view, so
// that an entry cut off at the top may grow without moving what is below it; else the one entry
// that covers the whole view. Entries sit in runs (see PaneRuns): the first run reaching past the
// top of the view holds that entry, or the run after it does (when an entry ending that run covers
// the top). Edges are measured from the view: a margin that collapses through the content box (the
// first entry's) moves the content without changing any offset inside it.
function anchorChild(content: HTMLElement, viewTop: number, viewBottom: number): HTMLElement | null {
  const runs = content.children;
  if (runs.length === 0) return null;
  const reaching = Math.min(runs.length - 1, firstReaching(runs.length, (index) => runs[index]!.getBoundingClientRect().bottom > viewTop));
  const held = runs[reaching]!.children;
  const next = runs[reaching + 1]?.children;
  const count = held.length + (next?.length ?? 0);
  const entry = (index: number) => (index < held.length ? held[index] : next![index - held.length]) as HTMLElement;
  const found = firstReaching(count, (index) => entry(index).getBoundingClientRect().top >= viewTop);
  if (found < count && entry(found).getBoundingClientRect().top < viewBottom) return entry(found);
  return found > 0 ? entry(found - 1) : null;
}

interface Anchor {
  element: HTMLElement;
  // Where its top edge should be, relative to the top of the view, at the scroll position below.
  top: number;
  // The scroll position last read or set here: a scroll by anyone else since moves the place the
  // anchor should be at by as much.
  scrollTop: number;
}

function distanceToEnd(list: HTMLElement): number {
  return list.scrollHeight - list.scrollTop - list.clientHeight;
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

  const [mounted, setMounted] = useState<MountedRange>(() => rangeFor({ count: 0, first: 0 }, count));
  const range = rangeFor(mounted, count);
  if (range !== mounted) setMounted(range);
  const first = range.first;

  const contentRef = useRef<HTMLDivElement>(null);
  const anchor = useRef<Anchor | null>(null);
  // Puts the anchor back where the reader saw it, after entries above it mounted or changed height,
  // then takes the entry now at the top of the view as the anchor. Runs wherever the layout may
  // have changed before the frame is painted: the commit that mounts entries, the resize of the
  // content, and the scroll event (whose handler would otherwise measure a growth that nothing
  // corrected yet as the reader's new place). The place aimed at is carried from correction to
  // correction rather than measured again, so that scroll positions rounded to whole pixels do not
  // add up to a drift.
  const keepAnchor = useCallback(() => {
    const list = listRef.current;
    const content = contentRef.current;
    if (!list || !content) {
      anchor.current = null;
      return;
    }
    const viewTop = list.getBoundingClientRect().top;
    const held = anchor.current?.element.isConnected ? anchor.current : null;
    let aimed = 0;
    if (held) {
      aimed = held.top - (list.scrollTop - held.scrollTop);
      const shift = held.element.getBoundingClientRect().top - viewTop - aimed;
      if (Math.abs(shift) >= 1) list.scrollTop += shift;
    }
    const element = anchorChild(content, viewTop, viewTop + list.clientHeight);
    if (!element) anchor.current = null;
    else if (element === held?.element) anchor.current = { element, top: aimed, scrollTop: list.scrollTop };
    else anchor.current = { element, top: element.getBoundingClientRect().top - viewTop, scrollTop: list.scrollTop };
  }, []);

  // While older entries are left and the reader is near the top, a few more mount each frame.
  const firstRef = useRef(first);
  firstRef.current = first;
  const mountFrame = useRef<number | undefined>(undefined);
  const mountAboveIfNear = useCallback(() => {
    const list = listRef.current;
    if (!list || firstRef.current === 0 || mountFrame.current !== undefined) return;
    if (list.scrollTop >= SCREENS_AHEAD * list.clientHeight) return;
    mountFrame.current = requestAnimationFrame(() => {
      mountFrame.current = undefined;
      setMounted((current) => (current.first === 0 ? current : { ...current, first: Math.max(0, current.first - ENTRIES_PER_FRAME) }));
    });
  }, []);

  const checkPosition = useCallback(() => {
    checkTimer.current = undefined;
    const list = listRef.current;
    if (!list) return;
    const bottom = distanceToEnd(list) < BOTTOM_THRESHOLD_PX;
    atBottomRef.current = bottom;
    setAtBottom(bottom);
    if (bottom) setHasNew(false);
  }, []);

  // Where the last scroll event left the list (before the first, above anything).
  const lastScrollTop = useRef(Number.POSITIVE_INFINITY);
  const onScroll = useCallback(() => {
    keepAnchor();
    const list = listRef.current;
    if (list) {
      // A scroll up and away from the end stops the following at once, before the position is
      // read: a new entry arriving meanwhile must not pull the reader back down. Following scrolls
      // only ever go down.
      if (list.scrollTop < lastScrollTop.current && distanceToEnd(list) >= BOTTOM_THRESHOLD_PX) {
        atBottomRef.current = false;
      }
      lastScrollTop.current = list.scrollTop;
    }
    mountAboveIfNear();
    if (checkTimer.current === undefined) checkTimer.current = setTimeout(checkPosition, SCROLL_CHECK_DELAY_MS);
  }, [checkPosition, keepAnchor, mountAboveIfNear]);

  // An answer streaming past the end of the view does not move the list, but the reader should
  // see that there is more below: growth updates the button, not the decision to follow, which
  // stays with what the reader last did (so a question sent right after still comes into view).
  const growthTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const empty = count === 0;
  useEffect(() => {
    const content = contentRef.current;
    if (!content || typeof ResizeObserver === "undefined") return;
    const readShownPosition = () => {
      growthTimer.current = undefined;
      const list = listRef.current;
      if (list) setAtBottom(distanceToEnd(list) < BOTTOM_THRESHOLD_PX);
    };
    const observer = new ResizeObserver(() => {
      keepAnchor();
      if (growthTimer.current === undefined) growthTimer.current = setTimeout(readShownPosition, SCROLL_CHECK_DELAY_MS);
    });
    observer.observe(content);
    return () => {
      observer.disconnect();
      if (growthTimer.current !== undefined) clearTimeout(growthTimer.current);
      growthTimer.current = undefined;
    };
  }, [empty, keepAnchor]);


  useLayoutEffect(() => {
    const previous = shownCount.current;
    shownCount.current = count;
    const list = listRef.current;
    if (!list || count === previous) return;
    // The first entries to appear (mount, or a history that just loaded) are shown at their end at once.
    if (!previous) {
      if (count > 0) {
        scrollToEnd(list, "auto");
        anchor.current = null;
        keepAnchor();
        mountAboveIfNear();
      }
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
  }, [count, keepAnchor, mountAboveIfNear]);

  // Entries that just mounted above the view: the reader stays where they were, and more mount
  // while the top is still near.
  const shownFirst = useRef(first);
  useLayoutEffect(() => {
    if (first === shownFirst.current) return;
    shownFirst.current = first;
    keepAnchor();
    mountAboveIfNear();
  }, [first, keepAnchor, mountAboveIfNear]);

  useEffect(
    () => () => {
      if (checkTimer.current !== undefined) clearTimeout(checkTimer.current);
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
      if (mountFrame.current !== undefined) cancelAnimationFrame(mountFrame.current);
    },
    [],
  );

  const backToBottom = () => {
    setHasNew(false);
    if (listRef.current) scrollToEnd(listRef.current, "smooth");
  };

  return (
    <div className={cn("relative flex min-h-0 flex-1 flex-col", className)}>
      <div ref={listRef} role="log" onScroll={onScroll} className="min-h-0 flex-1 overflow-y-auto [overflow-anchor:none]">
        {/* The anchoring above is the only one, in every web view. */}
        {empty
          ? emptyState && <EmptyState {...emptyState} spacing="lg" className="h-full" />
          : (
            // Each entry contains its own layout: entries mounting above move the ones below as
            // wholes, without the browser laying out and walking their insides again. The boxes of
            // the runs keep their entries' margins inside: where a run ending in an entry with
            // margins meets one starting with such an entry, the latter gives up its top margin,
            // so that the two are one margin apart there too, as neighbours in a run are.
            <div
              ref={contentRef}
              className="relative [&>*>*]:[contain:layout_style] [&>:has(>[data-entry-margin]:last-child)+*>[data-entry-margin]:first-child]:mt-0"
            >
              <PaneRuns items={items} from={first} />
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
