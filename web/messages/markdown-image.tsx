import { Download, Pencil } from "lucide-react";

import { openImageGallery } from "./open-image-gallery";
import { fetchAndSave } from "../lib/save-file";

async function downloadImage(src: string): Promise<void> {
  try {
    await fetchAndSave(src, `image-${Date.now()}.png`);
  } catch (error) {
    console.error("[MarkdownText] 下载图片失败:", error);
  }
}

const actionClass =
  "flex cursor-pointer items-center gap-1 rounded bg-black/60 px-2 py-1 text-xs text-white hover:bg-black/75";

export function MarkdownImage({ src, alt }: { src?: string; alt?: string }) {
  if (!src) return null;
  return (
    <span className="group relative my-2 inline-block max-w-full">
      <img src={src} alt={alt ?? ""} className="max-h-96 max-w-full rounded-md border border-border" />
      <span className="absolute right-2 bottom-2 flex gap-1.5 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
        <button type="button" className={actionClass} onClick={openImageGallery}>
          <Pencil className="size-3" aria-hidden />
          编辑图片
        </button>
        <button type="button" className={actionClass} onClick={() => void downloadImage(src)}>
          <Download className="size-3" aria-hidden />
          下载图片
        </button>
      </span>
    </span>
  );
}
