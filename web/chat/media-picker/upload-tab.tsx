// Pictures from this computer: a drop zone that also opens the file chooser.
import { Loader2, Upload } from "lucide-react";
import { useRef, type ChangeEvent } from "react";

import { cn } from "../../ui/cn";

export interface UploadTabProps {
  multiple: boolean;
  uploading: boolean;
  // Files are being dragged over the dialog.
  dragging: boolean;
  onFiles: (files: File[]) => void;
}

export function UploadTab({ multiple, uploading, dragging, onFiles }: UploadTabProps) {
  const input = useRef<HTMLInputElement>(null);

  const picked = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    // The same file chosen again must still report a change.
    event.target.value = "";
    if (files.length > 0) onFiles(files);
  };

  return (
    <div className="flex h-full flex-col">
      <button
        type="button"
        disabled={uploading}
        onClick={() => input.current?.click()}
        className={cn(
          "flex min-h-[280px] flex-1 cursor-pointer flex-col items-center justify-center gap-3 rounded-xl border-2 border-dashed p-8 text-center transition-colors disabled:cursor-wait",
          dragging ? "border-primary bg-primary/5" : "border-input hover:border-primary/60 hover:bg-accent/40",
        )}
      >
        {uploading ? (
          <>
            <Loader2 className="size-10 animate-spin text-primary" aria-hidden />
            <span className="text-sm font-medium">上传中...</span>
          </>
        ) : (
          <>
            <Upload className="size-10 text-muted-foreground" aria-hidden />
            <span className="text-sm font-medium">{dragging ? "松开鼠标上传" : "点击或拖拽上传图片"}</span>
            <span className="flex flex-col gap-1 text-xs text-muted-foreground">
              <span>支持 PNG、JPG、GIF、WebP 格式</span>
              <span>单张最大 10MB</span>
              {multiple && <span>支持批量上传</span>}
            </span>
          </>
        )}
      </button>
      <input
        ref={input}
        type="file"
        accept="image/*"
        multiple={multiple}
        aria-label="选择本地图片"
        className="hidden"
        onChange={picked}
      />
    </div>
  );
}
