import { Download, Pencil } from "lucide-react";

import type { ImageBlock } from "../domain/agent/conversation/types";
import { Button } from "../ui/button";
import { imageAddress } from "./image-address";
import { ImageView } from "./image-view";
import { openImageGallery } from "./open-image-gallery";
import { fetchAndSave } from "../lib/save-file";

export function imageBlockFileName(block: Pick<ImageBlock, "id" | "url">): string {
  return `image_${block.id}.${block.url.startsWith("data:image/png") ? "png" : "jpg"}`;
}

export function ImageBlockView({ block }: { block: ImageBlock }) {
  const download = () => {
    fetchAndSave(imageAddress(block.url), imageBlockFileName(block)).catch((error: unknown) =>
      console.error("[ImageBlock] 下载图片失败:", error),
    );
  };
  return (
    <div className="my-2 flex flex-col items-start gap-1.5">
      <ImageView src={block.url} alt={block.alt} />
      <div className="flex gap-1.5">
        <Button variant="outline" size="sm" onClick={openImageGallery}>
          <Pencil aria-hidden />
          编辑/重绘
        </Button>
        <Button variant="outline" size="sm" onClick={download}>
          <Download aria-hidden />
          下载
        </Button>
      </div>
    </div>
  );
}
