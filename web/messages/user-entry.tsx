// One message of the user, with its pictures, files and the context cards its markers stand for.
import { CircleAlert, CircleCheck, FileText, Flame, Loader2, OctagonX, Paperclip, Sparkles, type LucideIcon } from "lucide-react";
import { memo, useMemo, type ReactNode } from "react";

import type { UserEntry as UserEntryRecord, UserEntryStatus } from "../domain/agent/conversation/types";
import { cn } from "../ui/cn";
import { FileCard } from "./file-card";
import { formatCount, type HotNoteRequest } from "./hot-note-request";
import { ImageView } from "./image-view";
import { useHover } from "./use-hover";
import { userEntryView, type ImagePart } from "./user-entry-view";

const STATUS_ICONS: Record<UserEntryStatus, { icon: LucideIcon; label: string; className: string }> = {
  pending: { icon: Loader2, label: "发送中", className: "animate-spin text-muted-foreground" },
  success: { icon: CircleCheck, label: "已发送", className: "text-success" },
  error: { icon: CircleAlert, label: "发送失败", className: "text-danger" },
  interrupted: { icon: OctagonX, label: "已中断", className: "text-warning" },
};

export interface UserEntryProps {
  entry: UserEntryRecord;
}

// Compared on every streamed delta for every entry of the conversation: one identity check.
const sameEntry = (previous: UserEntryProps, next: UserEntryProps) => previous.entry === next.entry;

export const UserEntry = memo(function UserEntry({ entry }: UserEntryProps) {
  const view = useMemo(() => userEntryView(entry.content), [entry.content]);
  const [hovered, hoverHandlers] = useHover();
  return (
    // Block layout and few boxes on purpose: a long conversation mounts thousands of these. Parts
    // line up on the right; the bubble is an inline block, so it is as wide as its text.
    <div {...hoverHandlers} className="relative space-y-2 py-2 pl-[20%] pr-5 text-right" data-entry={entry.id}>
      {/* First, so that the spacing of the parts does not change when it comes and goes. */}
      {hovered && <StatusIcon status={entry.status} />}
      {view.kind === "action" && <ActionCard title={view.title} subtitle={view.subtitle} />}
      {view.kind === "hot-note" && (
        <>
          <HotNoteCard note={view.note} withPictures={view.images.length > 0} />
          <Thumbnails images={view.images} />
          {view.bubble !== null && <Bubble text={view.bubble} />}
        </>
      )}
      {view.kind === "message" && (
        <>
          {view.noteToken && <NoteTokenCard {...view.noteToken} />}
          {view.bubble !== null && <Bubble text={view.bubble} />}
          <Thumbnails images={view.images} />
          {view.files.length > 0 && (
            <div className="flex flex-col items-end gap-2">
              {view.files.map((part, index) => (
                <FileCard key={index} part={part} />
              ))}
            </div>
          )}
          {view.chips.length > 0 && (
            <div className="flex flex-wrap justify-end gap-1">
              {view.chips.map((chip) => (
                <span
                  key={chip.path}
                  title={chip.path}
                  className="inline-flex max-w-56 items-center gap-1 rounded-full border bg-card px-2 py-0.5 text-xs text-muted-foreground"
                >
                  <Paperclip className="size-3 shrink-0" aria-hidden />
                  <span className="truncate">{chip.name}</span>
                </span>
              ))}
            </div>
          )}
        </>
      )}
    </div>
  );
}, sameEntry);

function StatusIcon({ status }: { status: UserEntryStatus }) {
  const { icon: Icon, label, className } = STATUS_ICONS[status];
  return (
    <span className="absolute bottom-3 right-1" role="img" aria-label={label}>
      <Icon className={cn("size-3.5", className)} aria-hidden />
    </span>
  );
}

function Bubble({ text }: { text: string }) {
  return (
    <div className="inline-block max-w-full whitespace-pre-wrap break-words rounded-2xl rounded-tr-sm bg-primary px-3.5 py-2 text-left text-sm text-primary-foreground">
      {text}
    </div>
  );
}

function CardShell({ icon: Icon, children }: { icon: LucideIcon; children: ReactNode }) {
  return (
    <div className="ml-auto flex w-72 max-w-full items-start gap-3 rounded-xl border bg-card p-3 text-left text-sm shadow-sm">
      <span className="flex size-8 shrink-0 items-center justify-center rounded-lg bg-accent text-accent-foreground">
        <Icon className="size-4" aria-hidden />
      </span>
      <div className="min-w-0 flex-1">{children}</div>
    </div>
  );
}

function ActionCard({ title, subtitle }: { title: string; subtitle: string }) {
  return (
    <CardShell icon={Sparkles}>
      <div className="font-medium">{title}</div>
      <div className="truncate text-xs text-muted-foreground">{subtitle}</div>
    </CardShell>
  );
}

function HotNoteCard({ note, withPictures }: { note: HotNoteRequest; withPictures: boolean }) {
  return (
    <CardShell icon={Flame}>
      <div className="text-xs font-medium text-danger">爆款参考</div>
      <div className="line-clamp-2 font-medium">{note.title}</div>
      {note.author && <div className="truncate text-xs text-muted-foreground">{note.author}</div>}
      <div className="mt-1 flex gap-3 text-xs text-muted-foreground">
        <span>{`点赞 ${formatCount(note.likes)}`}</span>
        <span>{`收藏 ${formatCount(note.collects)}`}</span>
        <span>{`评论 ${formatCount(note.comments)}`}</span>
      </div>
      {!withPictures && <div className="mt-1 text-xs text-muted-foreground">已附带小红书参考图片</div>}
    </CardShell>
  );
}

function NoteTokenCard({ id, title }: { id: string; title: string }) {
  return (
    <CardShell icon={FileText}>
      <div className="text-xs font-medium text-muted-foreground">参考爆款笔记</div>
      <div className="line-clamp-2 font-medium">{title}</div>
      <div className="truncate text-xs text-muted-foreground">{"笔记ID: " + id}</div>
    </CardShell>
  );
}

function Thumbnails({ images }: { images: ImagePart[] }) {
  if (images.length === 0) return null;
  return (
    <div className="flex flex-wrap justify-end gap-2">
      {images.map((part, index) => (
        <ImageView key={index} src={part.data} mediaType={part.mediaType} alt={part.name ?? `图片 ${index + 1}`} className="max-w-[200px] [&_img]:max-h-[200px]" />
      ))}
    </div>
  );
}
