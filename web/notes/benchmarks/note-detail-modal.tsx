// One collected note in full: its pictures or video, title, body, tags, figures and top comments,
// with the caller's main action. Everything the platform wrote is shown as text.
import { ImageOff, Trash2 } from "lucide-react";
import { type ReactNode, useEffect, useState } from "react";

import { proxiedVideoUrl } from "../../lib/image-utils";
import type { TrendingItem } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { cn } from "../../ui/cn";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { firstCharacters, formatCount, formatDuration, relativeAge, shareFigure } from "./figures";
import { fetchNoteImages, shownImages } from "../../domain/note-images";

export interface NoteDetailModalProps {
  note: TrendingItem;
  enriching: boolean;
  agentsReady: boolean;
  onClose: () => void;
  onReplicate: (note: TrendingItem) => void;
  onEnrich?: (note: TrendingItem) => void;
  onDelete?: (note: TrendingItem) => void;
  primaryActionLabel?: string;
  primaryActionIcon?: ReactNode;
  primaryActionTitle?: string;
}

const noteIdOf = (note: TrendingItem) => note.noteId ?? note.id;

const playsVideo = (note: TrendingItem) => note.type === "video" && note.videoUrl !== "" && !note.videoUrl.startsWith("blob");

// The note's pictures: asked of the service when the note came without its list.
function useNotePictures(note: TrendingItem): string[] {
  const [fetched, setFetched] = useState<{ noteId: string; images: string[] } | null>(null);
  const noteId = noteIdOf(note);
  const needsFetch = note.imageList.length === 0 && noteId !== "";
  useEffect(() => {
    if (!needsFetch) return;
    let current = true;
    void fetchNoteImages(noteId).then((images) => {
      if (current) setFetched({ noteId, images });
    });
    return () => {
      current = false;
    };
  }, [needsFetch, noteId]);
  return shownImages(note.imageList, fetched?.noteId === noteId ? fetched.images : [], note.cover);
}

export function NoteDetailModal({
  note,
  enriching,
  agentsReady,
  onClose,
  onReplicate,
  onEnrich,
  onDelete,
  primaryActionLabel = "一键拆解",
  primaryActionIcon,
  primaryActionTitle,
}: NoteDetailModalProps) {
  const images = useNotePictures(note);
  const video = playsVideo(note);
  const now = Date.now();
  const share = shareFigure(note);
  const primaryTitle = primaryActionTitle ?? (agentsReady ? `${primaryActionLabel} → ChatPage` : "智能体加载中");
  const noteId = noteIdOf(note);

  return (
    <ModalFrame onDismiss={onClose} className="h-[86vh] w-[920px] max-w-[94vw] flex-row">
      <div className="relative flex w-[46%] shrink-0 flex-col bg-neutral-950">
        {video ? <VideoStage note={note} poster={images[0]} /> : <ImageStage key={noteId} images={images} />}
      </div>

      <div className="flex min-w-0 flex-1 flex-col">
        <header className="flex items-center gap-2.5 border-b px-5 py-3">
          <span aria-hidden className="flex size-8 shrink-0 items-center justify-center rounded-full bg-primary/10 text-sm font-semibold text-primary">
            {firstCharacters(note.author || "?", 1).toUpperCase()}
          </span>
          <span className="flex min-w-0 flex-1 flex-col">
            <span className="truncate text-sm font-medium">{note.author || "未知"}</span>
            <span className="text-xs text-muted-foreground">
              {note.type === "video" ? "视频笔记" : "图文笔记"} · {relativeAge(note.publishedAt ?? note.createdAt, now)}
            </span>
          </span>
          <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
        </header>

        <div className="flex min-h-0 flex-1 flex-col gap-5 overflow-y-auto px-5 py-4">
          <Section heading="§ 标题">
            <ModalFrameTitle className="break-words text-base font-semibold leading-snug">{note.title || "—"}</ModalFrameTitle>
          </Section>
          <Section heading="§ 正文">
            <p className="whitespace-pre-wrap break-words text-sm leading-relaxed text-foreground/90">{note.content || "—"}</p>
          </Section>
          <Section heading="§ 标签">
            {note.tags.length > 0 ? (
              <ul aria-label="标签" className="flex flex-wrap gap-1.5">
                {note.tags.map((tag, index) => (
                  <li key={`${tag}-${index}`} className="rounded-full bg-muted px-2 py-0.5 text-xs text-muted-foreground">
                    #{tag}
                  </li>
                ))}
              </ul>
            ) : (
              <p className="text-sm text-muted-foreground">—</p>
            )}
          </Section>
          <Section heading="§ 数据">
            <dl className="grid grid-cols-4 gap-2">
              <Figure label="点赞" value={formatCount(note.likes)} />
              <Figure label="收藏" value={formatCount(note.collects)} />
              <Figure label="评论" value={formatCount(note.comments)} />
              <Figure label="分享" value={share.text} title={share.title} />
              {note.type === "video" && note.videoDuration > 0 && <Figure label="时长" value={formatDuration(note.videoDuration)} />}
            </dl>
          </Section>
          {note.topComments.length > 0 && (
            <Section heading="§ 高赞评论" aside={`${note.topComments.length} 条`}>
              <ul aria-label="高赞评论" className="flex flex-col gap-2">
                {note.topComments.map((comment, index) => (
                  <li key={comment.id || index} className="rounded-md bg-muted/60 px-3 py-2 text-sm">
                    <div className="flex items-center gap-2 text-xs text-muted-foreground">
                      <span className="truncate font-medium">{comment.author || "未知"}</span>
                      <span className="ml-auto shrink-0">♡ {formatCount(comment.likeCount)}</span>
                    </div>
                    <p className="mt-0.5 whitespace-pre-wrap break-words">{comment.content}</p>
                  </li>
                ))}
              </ul>
            </Section>
          )}
        </div>

        <footer className="flex flex-wrap items-center gap-2 border-t px-5 py-3">
          <Button size="sm" disabled={!agentsReady} title={primaryTitle} onClick={() => onReplicate(note)}>
            {primaryActionIcon}
            {primaryActionLabel}
          </Button>
          {onEnrich && (
            <Button size="sm" variant="outline" disabled={enriching} onClick={() => onEnrich(note)}>
              {enriching ? "补全中..." : "补全"}
            </Button>
          )}
          {onDelete && (
            <Button size="icon" variant="ghost" title="删除" aria-label="删除" className="ml-auto text-danger hover:bg-danger-soft" onClick={() => onDelete(note)}>
              <Trash2 aria-hidden />
            </Button>
          )}
        </footer>
      </div>
    </ModalFrame>
  );
}

function Section({ heading, aside, children }: { heading: string; aside?: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-1.5">
      <h3 className="flex items-baseline gap-2 font-mono text-[11px] uppercase tracking-wider text-muted-foreground">
        {heading}
        {aside && <span className="normal-case tracking-normal">{aside}</span>}
      </h3>
      {children}
    </section>
  );
}

function Figure({ label, value, title }: { label: string; value: string; title?: string }) {
  return (
    <div className="flex flex-col rounded-md border px-2 py-1.5" title={title}>
      <dt className="text-[11px] text-muted-foreground">{label}</dt>
      <dd className="text-sm font-semibold tabular-nums">{value}</dd>
    </div>
  );
}

function VideoStage({ note, poster }: { note: TrendingItem; poster: string | undefined }) {
  return (
    <div className="relative flex min-h-0 flex-1 items-center justify-center">
      <video src={proxiedVideoUrl(note.videoUrl)} poster={poster} controls className="max-h-full max-w-full" />
      {note.videoDuration > 0 && (
        <span className="absolute right-3 top-3 rounded bg-black/60 px-1.5 py-0.5 text-xs text-white">{formatDuration(note.videoDuration)}</span>
      )}
    </div>
  );
}

function ImageStage({ images }: { images: string[] }) {
  const [current, setCurrent] = useState(0);
  const shown = images[Math.min(current, images.length - 1)];
  if (!shown) {
    return (
      <div className="flex flex-1 items-center justify-center text-neutral-500">
        <ImageOff className="size-10" aria-hidden />
      </div>
    );
  }
  return (
    <>
      <div className="relative flex min-h-0 flex-1 items-center justify-center">
        <img src={shown} alt={`第 ${current + 1} 张`} className="max-h-full max-w-full object-contain" />
        {images.length > 1 && (
          <span className="absolute right-3 top-3 rounded bg-black/60 px-1.5 py-0.5 text-xs text-white tabular-nums">
            {current + 1} / {images.length}
          </span>
        )}
      </div>
      {images.length > 1 && (
        <div className="flex shrink-0 gap-1.5 overflow-x-auto p-2">
          {images.map((image, index) => (
            <button
              key={`${index}-${image.slice(-24)}`}
              type="button"
              aria-label={`看第 ${index + 1} 张`}
              aria-pressed={index === current}
              onClick={() => setCurrent(index)}
              className={cn(
                "h-14 w-11 shrink-0 cursor-pointer overflow-hidden rounded border-2",
                index === current ? "border-white" : "border-transparent opacity-60 hover:opacity-100",
              )}
            >
              <img src={image} alt="" className="size-full object-cover" />
            </button>
          ))}
        </div>
      )}
    </>
  );
}
