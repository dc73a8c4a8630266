// The drafts waiting to be published. Up to ten are drawn as they are; a longer list keeps only
// the cards in and near its own scroll area in the page.
import type { ReactNode } from "react";

import type { Draft } from "../../lib/xiaohongshu-api";
import { CARD_HEIGHT } from "./pending-draft-card";
import { draftKey } from "./use-pending-drafts";
import { VirtualRows } from "./virtual-rows";
import { warmPictures } from "./warm-pictures";

export const PLAIN_LIST_LIMIT = 10;
// A card and the gap below it.
export const ROW_HEIGHT = 220;
const GAP = ROW_HEIGHT - CARD_HEIGHT;
const LABEL = "待发布草稿";

export interface PendingListProps {
  drafts: readonly Draft[];
  renderCard: (draft: Draft) => ReactNode;
}

export function PendingList({ drafts, renderCard }: PendingListProps) {
  if (drafts.length > PLAIN_LIST_LIMIT) {
    return <VirtualRows items={drafts} rowHeight={ROW_HEIGHT} label={LABEL} keyOf={draftKey} renderRow={renderCard} testId="pending-scroll" warmRow={warmPictures} />;
  }
  return (
    <ul aria-label={LABEL} className="flex flex-col" style={{ gap: GAP }}>
      {drafts.map((draft) => (
        <li key={draftKey(draft)}>{renderCard(draft)}</li>
      ))}
    </ul>
  );
}
