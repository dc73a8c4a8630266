// The list of drafts, newest first. Publishing and deleting from a card ask the same questions as
// the editor does, because both act on the service at once. A long list draws only the cards in
// view, and one menu serves every card.
import { useCallback, useId, useMemo, useRef, useState } from "react";

import type { EditorDraft } from "../editor-draft";
import { CARD_HEIGHT, DraftCard } from "./draft-card";
import { DraftMenu } from "./draft-menu";
import { askDelete, askPublish } from "./draft-questions";
import { useCardWindow } from "./use-card-window";

export interface DraftListProps {
  drafts: readonly EditorDraft[];
  onSelect: (draft: EditorDraft) => void;
  onDelete: (draft: EditorDraft) => void;
  onPublish: (draft: EditorDraft) => void;
}

// The list's gap-2 between cards.
const GAP = 8;
const PITCH = CARD_HEIGHT + GAP;
const OVERSCAN = 4;

export function DraftList({ drafts, onSelect, onDelete, onPublish }: DraftListProps) {
  const sorted = useMemo(() => [...drafts].sort((a, b) => b.updatedAt - a.updatedAt), [drafts]);
  const listRef = useRef<HTMLUListElement>(null);
  const { start, end } = useCardWindow(listRef, sorted.length, PITCH, OVERSCAN);

  // The callers' handlers change every render; the cards get steady ones, so that scrolling
  // draws only the cards that come into view.
  const latest = useRef({ onSelect, onDelete, onPublish });
  latest.current = { onSelect, onDelete, onPublish };
  const select = useCallback((draft: EditorDraft) => latest.current.onSelect(draft), []);

  const [menuFor, setMenuFor] = useState<string | null>(null);
  const toggleMenu = useCallback((draftId: string) => setMenuFor((open) => (open === draftId ? null : draftId)), []);
  const closeMenu = useCallback(() => setMenuFor(null), []);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const menuId = useId();

  const act = async (draft: EditorDraft, ask: (title: string) => Promise<boolean>, action: "onPublish" | "onDelete") => {
    closeMenu();
    if (await ask(draft.title)) latest.current[action](draft);
  };

  const shown = sorted.slice(start, end);
  const menuDraft = shown.find((draft) => draft.id === menuFor);
  const menu = menuDraft && (
    <DraftMenu
      id={menuId}
      published={menuDraft.status === "published"}
      triggerRef={triggerRef}
      onClose={closeMenu}
      onPublish={() => void act(menuDraft, askPublish, "onPublish")}
      onDelete={() => void act(menuDraft, askDelete, "onDelete")}
    />
  );

  const rest = sorted.length - end;
  return (
    <ul
      ref={listRef}
      aria-label="草稿列表"
      className="flex flex-col gap-2"
      style={{ paddingTop: start * PITCH, paddingBottom: rest > 0 ? rest * PITCH : undefined }}
    >
      {shown.map((draft, index) => {
        const open = draft === menuDraft;
        return (
          <DraftCard
            key={draft.id}
            draft={draft}
            position={start + index + 1}
            total={sorted.length}
            onSelect={select}
            onMenu={toggleMenu}
            menu={open ? menu : null}
            menuId={menuId}
            triggerRef={open ? triggerRef : undefined}
          />
        );
      })}
    </ul>
  );
}
