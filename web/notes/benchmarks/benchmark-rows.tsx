// One benchmark blogger or note of the tab: what it shows, and a button to take it off.
import { Heart, X } from "lucide-react";
import { useState } from "react";

import { cn } from "../../ui/cn";
import type { BloggerBenchmark, NoteBenchmark } from "./benchmark-entries";
import { BenchmarkSourceBadge } from "./benchmark-source-badge";
import { firstCharacters, formatFigure } from "./figures";

/** The first two characters of a name, upper-cased, in a round box. */
export function Initials({ name, className }: { name: string; className?: string }) {
  return (
    <span
      aria-hidden
      className={cn("flex shrink-0 items-center justify-center rounded-full bg-muted font-semibold text-muted-foreground", className)}
    >
      {firstCharacters(name, 2).toUpperCase()}
    </span>
  );
}

function Avatar({ avatar, name }: { avatar: string; name: string }) {
  const [broken, setBroken] = useState(false);
  if (!avatar || broken) return <Initials name={name} className="size-9 text-xs" />;
  return <img src={avatar} alt="" onError={() => setBroken(true)} className="size-9 shrink-0 rounded-full object-cover" />;
}

function Cover({ cover }: { cover: string }) {
  const [broken, setBroken] = useState(false);
  if (!cover || broken) return <span aria-hidden className="h-[52px] w-10 shrink-0 rounded bg-muted" />;
  return <img src={cover} alt="" onError={() => setBroken(true)} className="h-[52px] w-10 shrink-0 rounded object-cover" />;
}

function RemoveButton({ name, onRemove }: { name: string; onRemove: () => void }) {
  return (
    <button
      type="button"
      title="移除"
      aria-label={`移除 ${name}`}
      onClick={onRemove}
      className="shrink-0 cursor-pointer self-start rounded p-1 text-muted-foreground opacity-60 hover:bg-danger-soft hover:text-danger hover:opacity-100 group-hover:opacity-100"
    >
      <X className="size-3.5" aria-hidden />
    </button>
  );
}

const rowClasses = "group flex items-start gap-1 rounded-lg border bg-card px-2 py-2 transition-colors hover:border-primary/40";
const openClasses = "flex min-w-0 flex-1 cursor-pointer items-start gap-2.5 text-left";

/** The name a blogger goes by: the nickname, else the user id. */
export const bloggerName = (blogger: BloggerBenchmark) => blogger.nickname || blogger.userId;
/** The title a note goes by: its title, else the note id. */
export const noteName = (note: NoteBenchmark) => note.title || note.noteId;

export function BloggerRow({ blogger, onOpen, onRemove }: { blogger: BloggerBenchmark; onOpen: () => void; onRemove: () => void }) {
  const name = bloggerName(blogger);
  return (
    <li className={rowClasses}>
      <button type="button" onClick={onOpen} className={openClasses}>
        <Avatar avatar={blogger.avatar} name={name} />
        <span className="flex min-w-0 flex-1 flex-col gap-0.5">
          <span className="flex min-w-0 items-center gap-1.5">
            <span className="truncate text-sm font-medium text-foreground">{name}</span>
            <BenchmarkSourceBadge addedBy={blogger.source} />
          </span>
          {/* The service's blogger card carries no average likes, so that figure shows as none. */}
          <span className="text-[11px] text-muted-foreground">
            {formatFigure(blogger.fans)} 粉 · {formatFigure(undefined)} 均赞
          </span>
          {blogger.reason && <span className="line-clamp-2 text-xs text-muted-foreground">{blogger.reason}</span>}
        </span>
      </button>
      <RemoveButton name={name} onRemove={onRemove} />
    </li>
  );
}

export function NoteRow({ note, onOpen, onRemove }: { note: NoteBenchmark; onOpen: () => void; onRemove: () => void }) {
  const name = noteName(note);
  return (
    <li className={rowClasses}>
      <button type="button" onClick={onOpen} className={openClasses}>
        <Cover cover={note.cover} />
        <span className="flex min-w-0 flex-1 flex-col gap-0.5">
          <span className="line-clamp-2 text-sm font-medium leading-snug text-foreground">{name}</span>
          <span className="flex min-w-0 items-center gap-1.5 text-[11px] text-muted-foreground">
            <BenchmarkSourceBadge addedBy={note.source} />
            {note.authorName && <span className="truncate">@{note.authorName}</span>}
            <span className="flex shrink-0 items-center gap-0.5">
              <Heart className="size-3" aria-hidden />
              {formatFigure(note.likes)}
            </span>
          </span>
          {note.reason && <span className="line-clamp-2 text-xs text-muted-foreground">{note.reason}</span>}
        </span>
      </button>
      <RemoveButton name={name} onRemove={onRemove} />
    </li>
  );
}
