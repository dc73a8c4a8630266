// The drafts tab's cards in a grid of as many columns as fit, drawn only where they are in view.
import { useCallback, useRef } from "react";

import type { Draft } from "../../lib/xiaohongshu-api";
import { CARD_HEIGHT, type CardAction, DraftTabCard } from "./draft-tab-card";
import { type GridShape, useGridWindow } from "./grid-window";

const SHAPE: GridShape = { minColumnWidth: 232, rowHeight: CARD_HEIGHT, gap: 16, overscanRows: 2 };

export interface DraftsGridProps {
  drafts: readonly Draft[];
  onAction: (action: CardAction, draft: Draft) => void;
}

export function DraftsGrid({ drafts, onAction }: DraftsGridProps) {
  const gridRef = useRef<HTMLDivElement>(null);
  const { columns, start, end, padTop, padBottom } = useGridWindow(gridRef, drafts.length, SHAPE);

  // The caller's handler changes with every render; the cards get a steady one, so that scrolling
  // draws only the cards that come into view.
  const latest = useRef(onAction);
  latest.current = onAction;
  const act = useCallback((action: CardAction, draft: Draft) => latest.current(action, draft), []);

  return (
    <div
      ref={gridRef}
      role="feed"
      aria-label="草稿卡片"
      className="grid"
      style={{
        gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
        gap: SHAPE.gap,
        paddingTop: padTop,
        paddingBottom: padBottom,
      }}
    >
      {drafts.slice(start, end).map((draft, index) => (
        <DraftTabCard key={String(draft.id)} draft={draft} position={start + index + 1} total={drafts.length} onAction={act} />
      ))}
    </div>
  );
}
