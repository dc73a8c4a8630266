// What is picked so far when several pictures can be chosen.
import { Button } from "../../ui/button";

const SHOWN_THUMBNAILS = 3;

export interface SelectionFooterProps {
  urls: readonly string[];
  onClear: () => void;
  onConfirm: () => void;
}

export function SelectionFooter({ urls, onClear, onConfirm }: SelectionFooterProps) {
  const hidden = urls.length - SHOWN_THUMBNAILS;
  return (
    <div className="flex items-center gap-3 border-t px-5 py-3">
      <div className="flex items-center -space-x-2">
        {urls.slice(0, SHOWN_THUMBNAILS).map((url) => (
          <img key={url} src={url} alt="" data-slot="selected-thumbnail" className="size-9 rounded-md border-2 border-card object-cover" />
        ))}
        {hidden > 0 && (
          <span className="flex size-9 items-center justify-center rounded-md border-2 border-card bg-muted text-xs font-medium">+{hidden}</span>
        )}
      </div>
      <span className="text-sm text-muted-foreground">已选择 {urls.length} 张图片</span>
      <div className="ml-auto flex gap-2">
        <Button variant="outline" size="sm" onClick={onClear}>
          清空
        </Button>
        <Button size="sm" onClick={onConfirm}>
          确认选择
        </Button>
      </div>
    </div>
  );
}
