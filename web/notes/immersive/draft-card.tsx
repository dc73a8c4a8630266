// One draft in the immersive launcher: cover, title, a preview of the body, tags, the topic it
// came from, its age and length, and deleting it.
import { ImageOff, Trash2 } from "lucide-react";
import type { ReactNode } from "react";

import { confirmDialog } from "../../lib/dialogs";
import type { EditorDraft } from "../editor-draft";
import { ageText } from "./age-text";
import { charCount, draftPreview, firstOf, isRecent, selectionTopicReason, TAGS_SHOWN } from "./launcher-rules";

// "#tag" chips, "+{n}" for the rest, and the card's figures at the end of the row.
export function HashChips({ shown, more, children }: { shown: readonly string[]; more: number; children?: ReactNode }) {
  return (
    <span className="flex flex-wrap items-center gap-1 text-[11px] text-muted-foreground">
      {shown.map((chip) => (
        <span key={chip} className="rounded bg-muted px-1">
          #{chip}
        </span>
      ))}
      {more > 0 && <span>+{more}</span>}
      {children && <span className="ml-auto shrink-0">{children}</span>}
    </span>
  );
}

// The delete button in a card's top right corner, shown while the card is hovered or focused.
export function CornerDeleteButton({ title, label, onClick }: { title: string; label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={label}
      onClick={onClick}
      className="absolute right-1.5 top-1.5 flex size-6 cursor-pointer items-center justify-center rounded text-muted-foreground opacity-0 hover:bg-danger/10 hover:text-danger focus-visible:opacity-100 group-hover:opacity-100"
    >
      <Trash2 className="size-3.5" aria-hidden />
    </button>
  );
}

export interface DraftCardProps {
  draft: EditorDraft;
  now: number;
  onSelect: (draft: EditorDraft) => void;
  // Resolves once the draft is deleted and the list reloaded.
  onDelete: (draftId: string) => Promise<unknown>;
}

export function DraftCard({ draft, now, onSelect, onDelete }: DraftCardProps) {
  const title = draft.title || "未命名笔记";
  const preview = draftPreview(draft.content);
  const tags = firstOf(draft.tags, TAGS_SHOWN);
  const reason = selectionTopicReason(draft);
  // The drafts plugin holds displayable addresses: remote pictures already go through the proxy.
  const cover = draft.images[0];

  const remove = async () => {
    const confirmed = await confirmDialog(`「${title}」会被删除. 这个动作不可恢复.`, { title: "删除草稿?", confirmText: "删除", variant: "danger" });
    if (confirmed) await onDelete(draft.id);
  };

  return (
    <li className="group relative" data-draft-card={draft.id}>
      <button
        type="button"
        onClick={() => onSelect(draft)}
        className="flex w-full cursor-pointer gap-3 rounded-lg border border-[#DEE0E3] bg-card p-2.5 text-left hover:border-primary/40 hover:shadow-sm"
      >
        <span className="relative size-16 shrink-0 overflow-hidden rounded-md bg-muted">
          {cover ? (
            <img src={cover} alt="" className="size-full object-cover" />
          ) : (
            <span className="flex size-full items-center justify-center text-muted-foreground">
              <ImageOff className="size-4" aria-hidden />
            </span>
          )}
          {isRecent(draft, now) && <span className="absolute left-0.5 top-0.5 rounded bg-primary px-1 text-[10px] leading-4 text-white">最近</span>}
        </span>
        <span className="flex min-w-0 flex-1 flex-col gap-0.5 pr-5">
          <span className="truncate text-sm font-medium text-[#1F2329]">{title}</span>
          {preview && <span className="line-clamp-2 whitespace-pre-line text-xs text-muted-foreground">{preview}</span>}
          {reason && <span className="truncate text-[11px] text-primary/80">选题 · {reason}</span>}
          <HashChips {...tags}>
            {ageText(draft.updatedAt, now)} · {charCount(draft.content)} 字
          </HashChips>
        </span>
      </button>
      <CornerDeleteButton title="删除草稿" label={`删除${title}`} onClick={() => void remove()} />
    </li>
  );
}
