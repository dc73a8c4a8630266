// The list of drafts, newest first. Publishing and deleting from a card ask the same questions as
// the editor does, because both act on the service at once.
import { ImageOff, MoreHorizontal } from "lucide-react";
import { useState } from "react";

import { cn } from "../../ui/cn";
import { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
import type { EditorDraft } from "../editor-draft";
import { askDelete, askPublish } from "./draft-questions";

export interface DraftListProps {
  drafts: readonly EditorDraft[];
  onSelect: (draft: EditorDraft) => void;
  onDelete: (draft: EditorDraft) => void;
  onPublish: (draft: EditorDraft) => void;
}

const menuItem = "w-full rounded px-3 py-1.5 text-left text-sm hover:bg-accent";

export function DraftList({ drafts, onSelect, onDelete, onPublish }: DraftListProps) {
  const sorted = [...drafts].sort((a, b) => b.updatedAt - a.updatedAt);
  return (
    <ul aria-label="草稿列表" className="flex flex-col gap-2">
      {sorted.map((draft) => (
        <DraftCard key={draft.id} draft={draft} onSelect={onSelect} onDelete={onDelete} onPublish={onPublish} />
      ))}
    </ul>
  );
}

interface DraftCardProps extends Omit<DraftListProps, "drafts"> {
  draft: EditorDraft;
}

function DraftCard({ draft, onSelect, onDelete, onPublish }: DraftCardProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const published = draft.status === "published";
  const act = async (ask: (title: string) => Promise<boolean>, action: (draft: EditorDraft) => void) => {
    setMenuOpen(false);
    if (await ask(draft.title)) action(draft);
  };

  return (
    <li className="group relative flex gap-3 rounded-lg border bg-card p-2 hover:border-primary/40">
      <button type="button" aria-label={draft.title || "无标题"} onClick={() => onSelect(draft)} className="flex min-w-0 flex-1 gap-3 text-left">
        <div className="relative size-16 shrink-0 overflow-hidden rounded-md bg-muted">
          {draft.images[0] ? (
            <img src={draft.images[0]} alt="" className="size-full object-cover" />
          ) : (
            <span className="flex size-full flex-col items-center justify-center gap-0.5 text-[10px] text-muted-foreground">
              <ImageOff className="size-4" aria-hidden />
              无封面
            </span>
          )}
          {draft.images.length > 1 && (
            <span className="absolute bottom-0.5 right-0.5 rounded bg-black/60 px-1 text-[10px] text-white">{draft.images.length}</span>
          )}
        </div>
        <div className="flex min-w-0 flex-1 flex-col gap-0.5">
          <div className="flex items-center gap-2 text-xs text-muted-foreground">
            <span className={cn("rounded px-1.5 py-0.5", published ? "bg-success/15 text-success" : "bg-muted")}>{published ? "已发布" : "草稿"}</span>
            <span>{new Date(draft.updatedAt).toLocaleDateString()}</span>
          </div>
          <p className="truncate text-sm font-medium">{draft.title || "无标题"}</p>
          <p className="line-clamp-2 text-xs text-muted-foreground">{draft.content || "无内容"}</p>
        </div>
      </button>
      <Popover open={menuOpen} onOpenChange={setMenuOpen} className="self-start">
        <PopoverTrigger aria-label="更多操作" className="rounded p-1 text-muted-foreground hover:bg-accent">
          <MoreHorizontal className="size-4" />
        </PopoverTrigger>
        <PopoverContent align="end" className="w-28 p-1">
          {!published && (
            <button type="button" className={menuItem} onClick={() => void act(askPublish, onPublish)}>
              发布
            </button>
          )}
          <button type="button" className={cn(menuItem, "text-danger")} onClick={() => void act(askDelete, onDelete)}>
            删除
          </button>
        </PopoverContent>
      </Popover>
    </li>
  );
}
