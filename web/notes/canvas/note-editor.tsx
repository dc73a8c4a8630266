// The draft itself as the canvas shows it: title, body, the picture group and the topics. It holds
// no draft state of its own; every change goes to the callbacks.
import { ImagePlus, Pencil, X } from "lucide-react";
import { memo, useRef, useState } from "react";

import { cn } from "../../ui/cn";
import { onEnterKey } from "../../ui/enter-key";
import { ImageFileInput } from "../../ui/image-file-input";
import { topicFromInput } from "../drafts-panel/draft-form";
import { useImageDrag } from "./use-image-drag";

export const TITLE_LIMIT = 20;
const MIN_BODY_ROWS = 6;

export interface NoteEditorProps {
  title: string;
  body: string;
  tags: readonly string[];
  images: readonly string[];
  onTitleChange?: (title: string) => void;
  onBodyChange?: (body: string) => void;
  onTagsChange?: (tags: string[]) => void;
  /** One chosen file; the editor hands several over one after another. */
  onUploadImage?: (file: File) => Promise<unknown>;
  onRemoveImage?: (index: number) => void;
  onEditImage?: (index: number) => void;
  onReorderImages?: (from: number, to: number) => void;
  readOnly?: boolean;
}

const fieldLook = "w-full rounded-md bg-transparent focus-visible:outline-none disabled:cursor-default";

export function NoteEditor({ title, body, tags, images, onTitleChange, onBodyChange, onTagsChange, onUploadImage, onRemoveImage, onEditImage, onReorderImages, readOnly = false }: NoteEditorProps) {
  const rows = Math.max(MIN_BODY_ROWS, body.split("\n").length + 1);
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <input
          aria-label="标题"
          maxLength={TITLE_LIMIT}
          placeholder="给这篇笔记起个标题…"
          disabled={readOnly}
          value={title}
          onChange={(event) => onTitleChange?.(event.target.value)}
          className={cn(fieldLook, "text-xl font-semibold placeholder:text-muted-foreground/60")}
        />
        <div className="flex items-center justify-between text-xs text-muted-foreground">
          <span>违禁词检测待接入</span>
          <span data-testid="title-counter" className={cn(title.length > TITLE_LIMIT && "text-warning")}>
            <span>{title.length}</span>
            <span> / {TITLE_LIMIT} 字</span>
          </span>
        </div>
      </div>

      <div className="flex flex-col gap-1">
        <textarea
          aria-label="正文"
          rows={rows}
          placeholder="写下笔记正文 · 段落之间空一行…"
          disabled={readOnly}
          value={body}
          onChange={(event) => onBodyChange?.(event.target.value)}
          className={cn(fieldLook, "resize-none text-sm leading-7 placeholder:text-muted-foreground/60")}
        />
        <div data-testid="body-counter" className="text-right text-xs text-muted-foreground">
          <span>{body.length} 字 ·</span>
          <span> 建议 800-1200</span>
        </div>
      </div>

      <ImageGroup images={images} readOnly={readOnly} onUploadImage={onUploadImage} onRemoveImage={onRemoveImage} onEditImage={onEditImage} onReorderImages={onReorderImages} />
      <TopicChips tags={tags} readOnly={readOnly} onTagsChange={onTagsChange} />
    </div>
  );
}

type ImageGroupProps = Pick<NoteEditorProps, "images" | "readOnly" | "onUploadImage" | "onRemoveImage" | "onEditImage" | "onReorderImages">;

// Kept apart (and memoised) so that typing in the body does not redraw the pictures.
const ImageGroup = memo(function ImageGroup({ images, readOnly, onUploadImage, onRemoveImage, onEditImage, onReorderImages }: ImageGroupProps) {
  const [uploading, setUploading] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);
  const { drag, onPointerDown, clickGuarded } = useImageDrag((from, to) => onReorderImages?.(from, to));

  const upload = async (files: File[]) => {
    if (!onUploadImage) return;
    setUploading(true);
    try {
      for (const file of files) await onUploadImage(file);
    } finally {
      setUploading(false);
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <span className="text-xs font-medium text-muted-foreground">配图组 · {images.length} 张</span>
        {!readOnly && onUploadImage && (
          <button
            type="button"
            disabled={uploading}
            onClick={() => chooser.current?.click()}
            className="inline-flex cursor-pointer items-center gap-1 rounded-md px-2 py-1 text-xs text-primary hover:bg-accent disabled:opacity-50"
          >
            <ImagePlus className="size-3.5" />
            {uploading ? "上传中..." : "添加图片"}
          </button>
        )}
        <ImageFileInput ref={chooser} data-testid="canvas-image-chooser" onFiles={(files) => void upload(files)} />
      </div>
      {images.length === 0 ? (
        <p className="rounded-md border border-dashed px-3 py-4 text-center text-xs text-muted-foreground">建议 1 封面 + 4 内容图</p>
      ) : (
        <ul aria-label="配图组" className="grid grid-cols-[repeat(auto-fill,minmax(96px,1fr))] gap-2">
          {images.map((image, index) => (
            <li
              key={`${image}-${index}`}
              data-image-index={index}
              onPointerDown={readOnly ? undefined : (event) => onPointerDown(index, event)}
              className={cn(
                "group relative aspect-[3/4] touch-none select-none overflow-hidden rounded-md bg-muted",
                drag?.from === index && "opacity-50",
                drag && drag.over === index && drag.from !== index && "ring-2 ring-primary",
              )}
            >
              <div
                role="button"
                tabIndex={readOnly ? -1 : 0}
                aria-label={`编辑图片 ${index + 1}`}
                onClick={() => !readOnly && !clickGuarded() && onEditImage?.(index)}
                onKeyDown={readOnly ? undefined : onEnterKey(() => onEditImage?.(index))}
                className="size-full cursor-pointer"
              >
                <img src={image} alt="" draggable={false} loading="lazy" className="size-full object-cover" />
              </div>
              <span className="pointer-events-none absolute bottom-1 left-1 rounded bg-black/60 px-1.5 py-px text-[10px] text-white">{index === 0 ? "封面" : `图 ${index + 1}`}</span>
              {!readOnly && (
                <div className="absolute right-1 top-1 flex gap-1 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
                  <button
                    type="button"
                    title="改图 (框选 / 笔刷 mask)"
                    onClick={() => onEditImage?.(index)}
                    className="inline-flex cursor-pointer items-center gap-0.5 rounded bg-black/60 px-1.5 py-0.5 text-[10px] text-white"
                  >
                    <Pencil className="size-3" />
                    改图
                  </button>
                  <button type="button" aria-label="移除" title="移除" onClick={() => onRemoveImage?.(index)} className="cursor-pointer rounded bg-black/60 p-0.5 text-white">
                    <X className="size-3" />
                  </button>
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
});

type TopicChipsProps = Pick<NoteEditorProps, "tags" | "readOnly" | "onTagsChange">;

const TopicChips = memo(function TopicChips({ tags, readOnly, onTagsChange }: TopicChipsProps) {
  const [input, setInput] = useState("");
  const add = () => {
    const tag = topicFromInput(input, tags);
    setInput("");
    if (tag) onTagsChange?.([...tags, tag]);
  };
  return (
    <div className="flex flex-col gap-2">
      <div className="flex flex-wrap items-center gap-1.5">
        {tags.map((tag) => (
          <span key={tag} className="inline-flex items-center gap-1 rounded-full bg-secondary px-2 py-0.5 text-xs">
            #{tag}
            {!readOnly && (
              <button type="button" aria-label={`移除话题 ${tag}`} onClick={() => onTagsChange?.(tags.filter((item) => item !== tag))} className="cursor-pointer">
                <X className="size-3" />
              </button>
            )}
          </span>
        ))}
        {!readOnly && (
          <input
            aria-label="加话题"
            placeholder="加话题 · 回车确认"
            value={input}
            onChange={(event) => setInput(event.target.value)}
            onKeyDown={onEnterKey(add)}
            onBlur={add}
            className="min-w-32 flex-1 bg-transparent text-xs focus-visible:outline-none"
          />
        )}
      </div>
      <span className="text-[11px] text-muted-foreground">建议 4-6 个</span>
    </div>
  );
});
