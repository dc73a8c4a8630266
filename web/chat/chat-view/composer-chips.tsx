// What else goes with the next message: the AI picture, the picked media and the workspace files.
import { FileText } from "lucide-react";

import { Button } from "../../ui/button";
import type { PickedMedia } from "./message-composer";
import { RemoveButton } from "./remove-button";
import type { PendingImage } from "./types";
import type { WorkspaceFile } from "./workspace-listing";

const SHOWN_PICKS = 5;
const PROMPT_PREVIEW = 25;
const CHIP_CLASS = "flex items-center gap-2 rounded-lg border bg-card p-2 text-sm";

export function PendingImageChip({ image, onRemove }: { image: PendingImage; onRemove: () => void }) {
  return (
    <div className={CHIP_CLASS} data-chip="pending-image">
      <img src={image.url} alt="附件图片" className="size-12 shrink-0 rounded object-cover" />
      <div className="min-w-0 flex-1">
        <div className="font-medium">附件图片</div>
        <div className="truncate text-xs text-muted-foreground">
          {image.prompt ? `${Array.from(image.prompt).slice(0, PROMPT_PREVIEW).join("")}...` : "点击发送与 AI 对话"}
        </div>
      </div>
      <RemoveButton onClick={onRemove} />
    </div>
  );
}

export interface PickedMediaChipProps {
  picks: readonly PickedMedia[];
  onAddMore: () => void;
  onClear: () => void;
}

export function PickedMediaChip({ picks, onAddMore, onClear }: PickedMediaChipProps) {
  return (
    <div className={CHIP_CLASS} data-chip="picked-media">
      <div className="flex shrink-0 -space-x-2">
        {picks.slice(0, SHOWN_PICKS).map((pick) => (
          <img key={pick.url} src={pick.url} alt={pick.meta.prompt ?? ""} className="size-10 rounded border-2 border-card object-cover" />
        ))}
        {picks.length > SHOWN_PICKS && (
          <span className="flex size-10 items-center justify-center rounded border-2 border-card bg-muted text-xs">+{picks.length - SHOWN_PICKS}</span>
        )}
      </div>
      <div className="min-w-0 flex-1">
        <div className="font-medium">已选 {picks.length} 张图片</div>
        <div className="text-xs text-muted-foreground">点击发送与 AI 对话</div>
      </div>
      <Button variant="ghost" size="sm" onClick={onAddMore}>
        继续添加
      </Button>
      <Button variant="ghost" size="sm" onClick={onClear}>
        清除全部
      </Button>
    </div>
  );
}

export function WorkspaceFileChip({ file, onRemove }: { file: WorkspaceFile; onRemove: () => void }) {
  return (
    <div className={CHIP_CLASS} data-chip="workspace-file">
      {file.dataUrl ? (
        <img src={file.dataUrl} alt={file.name} className="size-10 shrink-0 rounded object-cover" />
      ) : (
        <span className="flex size-10 shrink-0 items-center justify-center rounded bg-muted text-muted-foreground">
          <FileText className="size-5" aria-hidden />
        </span>
      )}
      <div className="min-w-0 flex-1">
        <div className="truncate font-medium" title={file.path}>
          {file.name}
        </div>
        <div className="text-xs text-muted-foreground">{file.dataUrl ? "工作区图片" : "工作区文件"}</div>
      </div>
      <RemoveButton onClick={onRemove} />
    </div>
  );
}
