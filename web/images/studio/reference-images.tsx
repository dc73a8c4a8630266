// The reference images of the next task: thumbnails to remove, the current image to add, and
// pictures to upload to the cloud, never more than the service takes.
import { ImagePlus, Upload, X } from "lucide-react";
import { useRef, useState } from "react";

import { uploadFile } from "../../lib/cloud/api";
import { errorText } from "../../lib/error-text";
import { Spinner } from "../../ui/spinner";
import { referenceImageLimit } from "./image-options";
import { StudioField } from "./studio-fields";

export interface ReferenceImagesProps {
  service: string;
  images: string[];
  currentImageUrl: string | null;
  onChange: (images: string[]) => void;
}

// Uploads one after another, so the list keeps the order they were chosen in; failures are left out.
async function uploadAll(files: File[]): Promise<string[]> {
  const addresses: string[] = [];
  for (const file of files) {
    try {
      const answer = await uploadFile(file, "image-reference");
      const url = answer?.data?.url;
      if (typeof url !== "string" || url === "") throw new Error("未返回图片地址");
      addresses.push(url);
    } catch (error) {
      console.error("[ImageGallery] 图片上传失败:", errorText(error));
    }
  }
  return addresses;
}

export function ReferenceImages({ service, images, currentImageUrl, onChange }: ReferenceImagesProps) {
  const limit = referenceImageLimit(service);
  const input = useRef<HTMLInputElement>(null);
  const [uploading, setUploading] = useState(false);
  // The list as it stands when an upload ends, not as it stood when it began.
  const latest = useRef(images);
  latest.current = images;
  const full = images.length >= limit;
  const canUseCurrent = currentImageUrl !== null && !images.includes(currentImageUrl) && !full;

  const upload = async (chosen: FileList | null) => {
    const room = limit - latest.current.length;
    const files = [...(chosen ?? [])].slice(0, Math.max(0, room));
    if (input.current) input.current.value = "";
    if (files.length === 0) return;
    setUploading(true);
    try {
      const added = await uploadAll(files);
      if (added.length > 0) onChange([...latest.current, ...added].slice(0, limit));
    } finally {
      setUploading(false);
    }
  };

  return (
    <StudioField title="参考图" note={service === "qwen" ? "必填 (1-3张)" : "图生图"}>
      {images.length > 0 && (
        <div className="flex flex-wrap gap-2">
          {images.map((url, index) => (
            <div key={url} className="group relative size-16 overflow-hidden rounded-md border bg-muted">
              <img src={url} alt={`参考图 ${index + 1}`} className="size-full object-cover" />
              <button
                type="button"
                aria-label={`移除参考图 ${index + 1}`}
                onClick={() => onChange(images.filter((image) => image !== url))}
                className="absolute right-0.5 top-0.5 flex size-5 cursor-pointer items-center justify-center rounded-full bg-black/60 text-white"
              >
                <X className="size-3" aria-hidden />
              </button>
            </div>
          ))}
        </div>
      )}
      <div className="flex gap-2">
        <button
          type="button"
          disabled={!canUseCurrent}
          onClick={() => currentImageUrl && onChange([...images, currentImageUrl].slice(0, limit))}
          className="flex flex-1 cursor-pointer items-center justify-center gap-1 rounded-md border border-dashed py-1.5 text-xs text-muted-foreground hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50"
        >
          <ImagePlus className="size-3.5" aria-hidden />
          用当前图
        </button>
        <button
          type="button"
          disabled={full || uploading}
          onClick={() => input.current?.click()}
          className="flex flex-1 cursor-pointer items-center justify-center gap-1 rounded-md border border-dashed py-1.5 text-xs text-muted-foreground hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50"
        >
          {uploading ? <Spinner className="size-3.5" /> : <Upload className="size-3.5" aria-hidden />}
          上传图片
        </button>
        <input ref={input} type="file" accept="image/*" multiple hidden aria-label="选择参考图" onChange={(event) => void upload(event.target.files)} />
      </div>
      {service === "qwen" && images.length === 0 && <p className="text-[11px] text-warning-on">Qwen 服务需要至少一张参考图</p>}
      {images.length > 0 && <p className="text-[11px] text-muted-foreground">{`已添加 ${images.length}/${limit} 张参考图`}</p>}
    </StudioField>
  );
}
