// How a draft would look once published, as the data service checks it: its pictures one at a time,
// the title and body, its tags and what still keeps it from being published.
import { cva } from "class-variance-authority";
import { AlertTriangle, ImageOff } from "lucide-react";
import { useState } from "react";

import { type ContentPreview, getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";

export interface DraftPreviewDialogProps {
  preview: ContentPreview;
  /** Whether the draft may still be edited and published (a draft, not a published or scheduled post). */
  editable: boolean;
  onEdit: () => void;
  onPublish: () => void;
  onClose: () => void;
}

const dot = cva("size-2 cursor-pointer rounded-full transition-colors", {
  variants: { current: { true: "bg-white", false: "bg-white/45 hover:bg-white/70" } },
});

const verdict = cva("rounded px-1.5 py-0.5 text-xs font-medium", {
  variants: { valid: { true: "bg-success/15 text-success", false: "bg-warning/15 text-warning" } },
});

export function DraftPreviewDialog({ preview, editable, onEdit, onPublish, onClose }: DraftPreviewDialogProps) {
  const [shown, setShown] = useState(0);
  const image = preview.images[Math.min(shown, preview.images.length - 1)];

  return (
    <ModalFrame onDismiss={onClose} className="max-h-[90%] w-[420px]">
      <div className="flex shrink-0 items-center border-b px-5 py-3">
        <ModalFrameTitle className="flex-1 text-base font-semibold">预览</ModalFrameTitle>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="relative h-[280px] w-full shrink-0 bg-muted">
          {image ? (
            <img src={getDraftImageUrl(image)} alt={`图片 ${shown + 1}`} className="size-full object-contain" />
          ) : (
            <span className="flex size-full items-center justify-center text-muted-foreground/60">
              <ImageOff className="size-10" aria-hidden />
            </span>
          )}
          {preview.images.length > 1 && (
            <div role="group" aria-label="切换图片" className="absolute inset-x-0 bottom-3 flex justify-center gap-1.5">
              {preview.images.map((_, index) => (
                <button
                  key={index}
                  type="button"
                  aria-label={`第 ${index + 1} 张`}
                  aria-current={index === shown ? "true" : undefined}
                  className={dot({ current: index === shown })}
                  onClick={() => setShown(index)}
                />
              ))}
            </div>
          )}
        </div>

        <div className="flex flex-col gap-3 px-5 py-4">
          <h3 className="text-base font-semibold break-words text-foreground">{preview.title}</h3>
          <dl className="flex flex-wrap items-center gap-x-4 gap-y-1 text-xs text-muted-foreground">
            <div className="flex gap-1">
              <dt>字数</dt>
              <dd className="text-foreground">{preview.charCount}</dd>
            </div>
            <div className="flex gap-1">
              <dt>图片</dt>
              <dd className="text-foreground">{preview.imageCount}</dd>
            </div>
            <span className={verdict({ valid: preview.isValid })}>{preview.isValid ? "可发布" : "待完善"}</span>
          </dl>

          <section aria-label="正文内容" className="flex flex-col gap-1">
            <h4 className="text-xs font-medium text-muted-foreground">正文内容</h4>
            <p className="whitespace-pre-wrap break-words text-sm leading-6 text-foreground">{preview.content}</p>
          </section>

          {preview.tags.length > 0 && (
            <section aria-label="标签" className="flex flex-col gap-1">
              <h4 className="text-xs font-medium text-muted-foreground">标签</h4>
              <ul className="flex flex-wrap gap-1.5">
                {preview.tags.map((tag) => (
                  <li key={tag} className="rounded-full bg-secondary px-2 py-0.5 text-xs text-primary">
                    #{tag}
                  </li>
                ))}
              </ul>
            </section>
          )}

          {preview.warnings.length > 0 && (
            <ul aria-label="提示" className="flex flex-col gap-1 rounded-md bg-warning/10 px-3 py-2 text-xs text-warning">
              {preview.warnings.map((warning) => (
                <li key={warning} className="flex items-start gap-1.5">
                  <AlertTriangle className="mt-0.5 size-3.5 shrink-0" aria-hidden />
                  {warning}
                </li>
              ))}
            </ul>
          )}
        </div>
      </div>
      {editable && (
        <div className="flex shrink-0 justify-end gap-2 border-t px-5 py-3">
          <Button variant="outline" onClick={onEdit}>
            编辑草稿
          </Button>
          <Button onClick={onPublish}>发布</Button>
        </div>
      )}
    </ModalFrame>
  );
}
