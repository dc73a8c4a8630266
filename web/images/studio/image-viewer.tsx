// The editor's picture: the selected finished image (or the drawing notice while a task is being
// submitted), the thumbnails, and download and delete of what is shown.
import { ChevronLeft, ChevronRight, Download, ImageOff, Loader2, Trash2 } from "lucide-react";
import { useState } from "react";

import { openUrl } from "../../lib/shell";
import { Button } from "../../ui/button";
import { EmptyState } from "../../ui/empty-state";
import { ThumbnailStrip } from "./thumbnail-strip";
import type { ImageGeneration } from "./use-image-generation";
import { ZoomView } from "./zoom-view";

export interface ImageViewerProps {
  gen: ImageGeneration;
  onDelete: () => void;
}

export function ImageViewer({ gen, onDelete }: ImageViewerProps) {
  const { currentImage, allImages, selectedIndex, isRegenerating, editedParams } = gen;
  // Remembered per address, so that choosing another image starts without the error.
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const [reloads, setReloads] = useState(0);
  const [zoomed, setZoomed] = useState(false);

  if (isRegenerating) {
    return (
      <div className="flex aspect-square w-full flex-col items-center justify-center gap-2 rounded-lg bg-muted/60 p-6 text-center">
        <Loader2 className="size-8 animate-spin text-primary" aria-hidden />
        <p className="text-sm font-medium">AI 正在绘制图像...</p>
        <p className="text-xs text-muted-foreground">通常需要 10 - 20 秒</p>
        <p className="line-clamp-3 text-xs text-muted-foreground">{editedParams.prompt}</p>
      </div>
    );
  }
  if (!currentImage) {
    return <EmptyState className="rounded-lg bg-muted/40" icon={ImageOff} title="暂无图片" description="配置参数并点击生成" />;
  }
  const url = currentImage.image.url;
  const failed = failedUrl === url;

  return (
    <div className="flex flex-col gap-2">
      <div className="relative flex aspect-square w-full items-center justify-center overflow-hidden rounded-lg bg-muted/40">
        {failed ? (
          <div className="flex flex-col items-center gap-1 text-center">
            <ImageOff className="size-8 text-muted-foreground" aria-hidden />
            <p className="text-sm font-medium">图片加载失败</p>
            <p className="text-xs text-muted-foreground">可能网络不稳定或图片已过期</p>
            <Button
              size="sm"
              variant="outline"
              className="mt-1"
              onClick={() => {
                setFailedUrl(null);
                setReloads((count) => count + 1);
              }}
            >
              重新加载
            </Button>
          </div>
        ) : (
          <button type="button" title="放大查看" onClick={() => setZoomed(true)} className="size-full cursor-zoom-in">
            <img key={`${url}#${reloads}`} src={url} alt={currentImage.prompt || "生成的图片"} onError={() => setFailedUrl(url)} className="size-full object-contain" />
          </button>
        )}
        {allImages.length > 1 && (
          <>
            <NavButton side="left" disabled={selectedIndex === 0} onClick={gen.goToPrevious} />
            <NavButton side="right" disabled={selectedIndex >= allImages.length - 1} onClick={gen.goToNext} />
          </>
        )}
      </div>
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs tabular-nums text-muted-foreground">{`${selectedIndex + 1} / ${allImages.length}`}</span>
        <div className="flex gap-1">
          <Button size="sm" variant="ghost" onClick={() => void openUrl(url)}>
            <Download />
            下载
          </Button>
          <Button size="sm" variant="ghost" className="text-danger" onClick={onDelete}>
            <Trash2 />
            删除
          </Button>
        </div>
      </div>
      <ThumbnailStrip images={allImages} selectedIndex={selectedIndex} onSelect={gen.setSelectedIndex} />
      {zoomed && <ZoomView url={url} onClose={() => setZoomed(false)} />}
    </div>
  );
}

function NavButton({ side, disabled, onClick }: { side: "left" | "right"; disabled: boolean; onClick: () => void }) {
  const Icon = side === "left" ? ChevronLeft : ChevronRight;
  return (
    <button
      type="button"
      aria-label={side === "left" ? "上一张" : "下一张"}
      disabled={disabled}
      onClick={onClick}
      className={`absolute top-1/2 ${side === "left" ? "left-2" : "right-2"} flex size-8 -translate-y-1/2 cursor-pointer items-center justify-center rounded-full bg-black/40 text-white disabled:hidden`}
    >
      <Icon className="size-4" aria-hidden />
    </button>
  );
}
