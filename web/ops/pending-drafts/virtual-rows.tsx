// A long list that keeps only the rows in and near its own scroll area in the page. Every row has
// the same height, so rows are placed by their index and never measured, and each is laid out
// and painted on its own: a row coming into view leaves the others be.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useCallback, useRef, type ReactNode } from "react";

import { ScrollArea } from "../../ui/scroll-area";

const OVERSCAN = 4;
const SCROLL_HEIGHT = "min(70vh, 800px)";

export interface VirtualRowsProps<T> {
  items: readonly T[];
  /** A row's height, the gap below it included. */
  rowHeight: number;
  label: string;
  keyOf: (item: T) => string;
  renderRow: (item: T) => ReactNode;
  testId?: string;
}

export function VirtualRows<T>({ items, rowHeight, label, keyOf, renderRow, testId }: VirtualRowsProps<T>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  // Options that stay the same from one render to the next: the virtualizer works out every row's
  // place again whenever the key or size function changes, a walk over all the rows on each scroll.
  const getScrollElement = useCallback(() => scrollRef.current, []);
  const estimateSize = useCallback(() => rowHeight, [rowHeight]);
  const getItemKey = useCallback((index: number) => keyOf(items[index]!), [items, keyOf]);
  const virtualizer = useVirtualizer({ count: items.length, getScrollElement, estimateSize, overscan: OVERSCAN, getItemKey });

  return (
    // An opaque scroller is scrolled by the compositor; a transparent one is painted again each frame.
    <ScrollArea ref={scrollRef} data-testid={testId} className="-mx-1 bg-background px-1" style={{ height: SCROLL_HEIGHT }}>
      <ul aria-label={label} className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => (
          <li
            key={row.key}
            aria-posinset={row.index + 1}
            aria-setsize={items.length}
            className="absolute left-0 top-0 w-full [contain:strict]"
            style={{ height: rowHeight, transform: `translateY(${row.start}px)` }}
          >
            {renderRow(items[row.index]!)}
          </li>
        ))}
      </ul>
    </ScrollArea>
  );
}
