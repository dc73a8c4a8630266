// The hot note(s) the next message refers to, shown above the composer until it is sent.
import { Bookmark, Flame, Heart, Layers, MessageCircle } from "lucide-react";

import { compactCount } from "../../lib/compact-count";
import { RemoveButton } from "./remove-button";
import type { HotNoteReference } from "./types";

const SHOWN_TAGS = 4;
const CARD_CLASS = "rounded-lg border border-warning/30 bg-warning-soft/40 p-3 text-sm";

export interface NoteReferenceCardProps {
  reference: HotNoteReference | readonly HotNoteReference[];
  onRemove: () => void;
}

function Counts({ note }: { note: HotNoteReference }) {
  return (
    <span className="inline-flex items-center gap-3 text-xs text-muted-foreground">
      <span className="inline-flex items-center gap-1" title="点赞">
        <Heart className="size-3" aria-hidden />
        {compactCount(note.likes)}
      </span>
      <span className="inline-flex items-center gap-1" title="收藏">
        <Bookmark className="size-3" aria-hidden />
        {compactCount(note.collects)}
      </span>
      <span className="inline-flex items-center gap-1" title="评论">
        <MessageCircle className="size-3" aria-hidden />
        {compactCount(note.comments)}
      </span>
    </span>
  );
}

function SingleNote({ note, onRemove }: { note: HotNoteReference; onRemove: () => void }) {
  const tags = note.tags ?? [];
  return (
    <div className={CARD_CLASS} data-chip="note-reference">
      <div className="flex items-center gap-2">
        <Flame className="size-4 text-warning" aria-hidden />
        <span className="font-medium">拆解参考</span>
        <span className="min-w-0 truncate text-xs text-muted-foreground">{note.author || "未知作者"}</span>
        <RemoveButton onClick={onRemove} className="ml-auto" />
      </div>
      <div className="mt-1 line-clamp-2 font-medium">{note.title}</div>
      {tags.length > 0 && (
        <div className="mt-1 flex flex-wrap gap-1">
          {tags.slice(0, SHOWN_TAGS).map((tag) => (
            <span key={tag} className="rounded bg-card px-1.5 py-0.5 text-xs text-muted-foreground">
              #{tag}
            </span>
          ))}
          {tags.length > SHOWN_TAGS && <span className="px-1 text-xs text-muted-foreground">+{tags.length - SHOWN_TAGS}</span>}
        </div>
      )}
      <div className="mt-2 flex flex-wrap items-center justify-between gap-2">
        <Counts note={note} />
        <span className="text-xs text-muted-foreground">直接发送开始拆解，或输入补充要求</span>
      </div>
    </div>
  );
}

function NoteList({ notes, onRemove }: { notes: readonly HotNoteReference[]; onRemove: () => void }) {
  return (
    <div className={CARD_CLASS} data-chip="note-references">
      <div className="flex items-center gap-2">
        <Layers className="size-4 text-warning" aria-hidden />
        <span className="font-medium">共性分析 · {notes.length} 篇笔记</span>
        <RemoveButton onClick={onRemove} className="ml-auto" />
      </div>
      <ul className="mt-2 max-h-32 space-y-1 overflow-y-auto">
        {notes.map((note, i) => (
          <li key={note.noteId || note.id || i} className="flex items-center gap-2 text-xs">
            <span className="min-w-0 flex-1 truncate">{note.title}</span>
            <span className="shrink-0 text-muted-foreground">{note.author || "未知作者"}</span>
            <Counts note={note} />
          </li>
        ))}
      </ul>
      <div className="mt-2 text-xs text-muted-foreground">直接发送开始分析，或输入补充要求</div>
    </div>
  );
}

export function NoteReferenceCard({ reference, onRemove }: NoteReferenceCardProps) {
  if (Array.isArray(reference)) return <NoteList notes={reference} onRemove={onRemove} />;
  return <SingleNote note={reference as HotNoteReference} onRemove={onRemove} />;
}
