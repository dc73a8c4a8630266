// What will go with the next message: the note reference and the attachments.
import { BookmarkCheck, X } from "lucide-react";

import { cn } from "../../ui/cn";
import type { Attachment } from "./attachment-batch";
import type { NoteReference } from "./compose-message";
import { FileIcon } from "./file-icon";
import { fileKind } from "./file-kind";
import { formatSize } from "./format-size";

function RemoveButton({ label, onClick, className }: { label: string; onClick: () => void; className?: string }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={cn("inline-flex size-5 shrink-0 cursor-pointer items-center justify-center rounded-full [&_svg]:size-3", className)}
    >
      <X aria-hidden />
    </button>
  );
}

function ImageChip({ attachment, onRemove }: { attachment: Attachment; onRemove: () => void }) {
  return (
    <div className="group relative size-20 shrink-0 overflow-hidden rounded-lg border bg-muted" title={attachment.file.name}>
      {attachment.preview && <img src={attachment.preview} alt={attachment.file.name} className="size-full object-cover" />}
      <RemoveButton
        label={`移除 ${attachment.file.name}`}
        onClick={onRemove}
        className="absolute top-1 right-1 bg-black/60 text-white hover:bg-black/80"
      />
    </div>
  );
}

function FileChip({ attachment, onRemove }: { attachment: Attachment; onRemove: () => void }) {
  const { file } = attachment;
  return (
    <div className="flex h-12 max-w-56 shrink-0 items-center gap-2 rounded-lg border bg-card px-2" title={file.name}>
      <FileIcon kind={fileKind(file)} />
      <div className="min-w-0 flex-1">
        <div className="truncate text-xs font-medium text-foreground">{file.name}</div>
        <div className="text-[11px] text-muted-foreground">{formatSize(file.size)}</div>
      </div>
      <RemoveButton label={`移除 ${file.name}`} onClick={onRemove} className="text-muted-foreground hover:bg-accent hover:text-foreground" />
    </div>
  );
}

export interface AttachmentChipsProps {
  note: NoteReference | null;
  attachments: readonly Attachment[];
  onRemoveNote: () => void;
  onRemove: (id: string) => void;
}

export function AttachmentChips({ note, attachments, onRemoveNote, onRemove }: AttachmentChipsProps) {
  if (!note && attachments.length === 0) return null;
  return (
    <div className="flex flex-wrap items-end gap-2 px-3 pt-3">
      {note && (
        <div className="flex h-8 max-w-64 items-center gap-1.5 rounded-full border border-primary/30 bg-primary/5 pr-1 pl-2.5 text-xs text-primary">
          <BookmarkCheck className="size-3.5 shrink-0" aria-hidden />
          <span className="truncate">{note.title}</span>
          <RemoveButton label="移除参考笔记" onClick={onRemoveNote} className="hover:bg-primary/10" />
        </div>
      )}
      {attachments.map((attachment) =>
        attachment.type === "image" ? (
          <ImageChip key={attachment.id} attachment={attachment} onRemove={() => onRemove(attachment.id)} />
        ) : (
          <FileChip key={attachment.id} attachment={attachment} onRemove={() => onRemove(attachment.id)} />
        ),
      )}
    </div>
  );
}
