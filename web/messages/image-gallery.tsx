import { Check, Download, Plus, RefreshCw, Send, Wand2 } from "lucide-react";
import type { MouseEvent } from "react";

import { openUrl } from "../lib/shell";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";

export interface GalleryImage {
  id: string;
  url: string;
  selected?: boolean;
}

// "publish" puts the image into the note being written; "variation" starts a new version of it.
export type ImageUse = "publish" | "variation";

export interface ImageGalleryProps {
  images: GalleryImage[];
  prompt: string;
  onSelect?: (imageId: string) => void;
  onRegenerate?: (prompt: string) => void;
  onUseImage?: (url: string, use: ImageUse) => void;
  compact?: boolean;
}

const overlayButton =
  "flex cursor-pointer items-center gap-1 rounded-md bg-white/90 px-2 py-1 text-xs font-medium text-slate-800 shadow-sm hover:bg-white";

function downloadImage(url: string) {
  openUrl(url).catch((error: unknown) => console.error("[ImageGallery] 打开图片失败:", error));
}

export function ImageGallery({ images, prompt, onSelect, onRegenerate, onUseImage, compact = false }: ImageGalleryProps) {
  // The tile's buttons act on their own; the click must not also select the tile.
  const only = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };

  return (
    <div className="my-2 rounded-lg border border-border bg-card p-3">
      <div className="mb-3 flex items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="text-xs font-medium text-muted-foreground">Prompt Used</div>
          <p className="line-clamp-2 text-sm" title={prompt}>
            {prompt}
          </p>
        </div>
        {onRegenerate && (
          <Button variant="outline" size="sm" onClick={() => onRegenerate(prompt)}>
            <RefreshCw aria-hidden />
            重绘
          </Button>
        )}
      </div>
      <ul className={cn("grid grid-cols-2 gap-2", !compact && "lg:grid-cols-4")}>
        {images.map((image) => (
          <li key={image.id} className="flex flex-col gap-1.5">
            <div
              data-testid="gallery-tile"
              aria-selected={image.selected ?? false}
              onClick={() => onSelect?.(image.id)}
              className={cn(
                "group relative aspect-[3/4] cursor-pointer overflow-hidden rounded-md border border-border bg-muted",
                image.selected && "ring-2 ring-primary ring-offset-2 ring-offset-card",
              )}
            >
              <img src={image.url} alt="" className="size-full object-cover" />
              {image.selected && (
                <span data-testid="gallery-tick" className="absolute top-1.5 right-1.5 flex size-5 items-center justify-center rounded-full bg-primary text-primary-foreground">
                  <Check className="size-3.5" aria-hidden />
                </span>
              )}
              <div className="absolute inset-x-0 bottom-0 flex flex-wrap justify-center gap-1 bg-gradient-to-t from-black/60 to-transparent p-2 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
                {onUseImage && (
                  <button type="button" className={overlayButton} onClick={only(() => onUseImage(image.url, "publish"))}>
                    <Send className="size-3" aria-hidden />
                    去发布
                  </button>
                )}
                {onUseImage && (
                  <button
                    type="button"
                    className={overlayButton}
                    title="基于这张图改一版 (走 mask + prompt 改图链路)"
                    onClick={only(() => onUseImage(image.url, "variation"))}
                  >
                    <Wand2 className="size-3" aria-hidden />
                    改图
                  </button>
                )}
                <button type="button" className={overlayButton} title="下载到本地" onClick={only(() => downloadImage(image.url))}>
                  <Download className="size-3" aria-hidden />
                  下载
                </button>
              </div>
            </div>
            {compact && onUseImage && (
              <Button variant="outline" size="sm" onClick={() => onUseImage(image.url, "publish")}>
                <Plus aria-hidden />
                加入笔记
              </Button>
            )}
          </li>
        ))}
      </ul>
    </div>
  );
}
