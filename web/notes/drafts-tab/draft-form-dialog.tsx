// The drafts tab's editor of one draft, or of a new one: title, body, pictures and tags. It saves
// through the data service and tells the tab when it did.
import { ImagePlus, Loader2, X } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";

import { toast } from "../../lib/dialogs";
import { readAsDataUrl } from "../../lib/read-as-data-url";
import { type Draft, getDraftImageUrl } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { onEnterKey } from "../../ui/enter-key";
import { ImageFileInput } from "../../ui/image-file-input";
import { Input } from "../../ui/input";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { topicFromInput } from "../drafts-panel/draft-form";
import type { XiaohongshuData } from "./use-xiaohongshu-data";

export const TITLE_LIMIT = 20;
export const CONTENT_LIMIT = 1000;
export const IMAGE_LIMIT = 18;

export interface DraftFormDialogProps {
  /** The draft to edit; none for a new one. */
  draft: Draft | null;
  data: XiaohongshuData;
  onSaved: () => void;
  onClose: () => void;
}

export function DraftFormDialog({ draft, data, onSaved, onClose }: DraftFormDialogProps) {
  const [title, setTitle] = useState(draft?.title ?? "");
  const [content, setContent] = useState(draft?.content ?? "");
  const [images, setImages] = useState<string[]>(draft?.images ?? []);
  const [tags, setTags] = useState<string[]>(draft?.tags ?? []);
  const [tagInput, setTagInput] = useState("");
  const [uploading, setUploading] = useState(false);
  const [saving, setSaving] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  // The count as the uploads see it, between the renders that show it.
  const imageCount = useRef(images.length);
  imageCount.current = images.length;
  const editing = draft !== null;

  const addTag = () => {
    const tag = topicFromInput(tagInput, tags);
    setTagInput("");
    if (tag) setTags((now) => [...now, tag]);
  };

  const upload = async (files: File[]) => {
    const room = IMAGE_LIMIT - imageCount.current;
    if (files.length > room) toast.warn(`最多 ${IMAGE_LIMIT} 张图片，多出的未上传`);
    setUploading(true);
    try {
      for (const file of files.slice(0, Math.max(0, room))) {
        let dataUrl: string;
        try {
          dataUrl = await readAsDataUrl(file);
        } catch {
          toast.error("上传失败");
          continue;
        }
        const result = await data.uploadDraftImage(dataUrl);
        if (result.success) setImages((now) => (now.length < IMAGE_LIMIT ? [...now, result.data.path] : now));
        else toast.error(result.message || "上传失败");
      }
    } finally {
      setUploading(false);
    }
  };

  const save = async () => {
    if (title.trim() === "") {
      toast.error("请输入标题");
      return;
    }
    const body = { title, content, images, tags };
    setSaving(true);
    const result = editing ? await data.updateDraft(draft.id, body) : await data.createDraft(body);
    setSaving(false);
    if (result.success) onSaved();
    else toast.error(result.message || (editing ? "更新失败" : "创建失败"));
  };

  return (
    <ModalFrame onDismiss={onClose} className="max-h-[88%] w-[560px]">
      <div className="flex shrink-0 items-center border-b px-5 py-3">
        <ModalFrameTitle className="flex-1 text-base font-semibold">{editing ? "编辑草稿" : "新建草稿"}</ModalFrameTitle>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </div>

      <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-5 py-4">
        <Field label="标题" counter={`${title.length}/${TITLE_LIMIT}`}>
          <Input
            aria-label="标题"
            maxLength={TITLE_LIMIT}
            placeholder="输入标题（最多20字）"
            value={title}
            onChange={(event) => setTitle(event.target.value)}
          />
        </Field>

        <Field label="正文" counter={`${content.length}/${CONTENT_LIMIT}`}>
          <textarea
            aria-label="正文"
            maxLength={CONTENT_LIMIT}
            rows={8}
            placeholder="输入正文内容（最多1000字）"
            value={content}
            onChange={(event) => setContent(event.target.value)}
            className="w-full resize-y rounded-md border border-input bg-card px-3 py-2 text-sm leading-6 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          />
        </Field>

        <Field label={`图片 (${images.length}/${IMAGE_LIMIT})`}>
          <ul aria-label="图片" className="flex flex-wrap gap-2">
            {images.map((image, index) => (
              <li key={`${image}-${index}`} className="relative size-20 overflow-hidden rounded-md border bg-muted">
                <img src={getDraftImageUrl(image)} alt="" className="size-full object-cover" />
                <button
                  type="button"
                  aria-label={`移除图片 ${index + 1}`}
                  onClick={() => setImages((now) => now.filter((_, at) => at !== index))}
                  className="absolute right-1 top-1 cursor-pointer rounded-full bg-black/60 p-0.5 text-white hover:bg-black/80"
                >
                  <X className="size-3" />
                </button>
              </li>
            ))}
            {images.length < IMAGE_LIMIT && (
              <li>
                <Button
                  variant="outline"
                  className="size-20 flex-col gap-1 p-0 text-xs text-muted-foreground"
                  disabled={uploading}
                  onClick={() => fileInput.current?.click()}
                >
                  {uploading ? <Loader2 className="animate-spin" /> : <ImagePlus />}
                  上传
                </Button>
              </li>
            )}
          </ul>
          <ImageFileInput ref={fileInput} data-testid="draft-tab-image-chooser" onFiles={(files) => void upload(files)} />
        </Field>

        <Field label="标签">
          {tags.length > 0 && (
            <ul aria-label="标签" className="flex flex-wrap gap-1.5">
              {tags.map((tag) => (
                <li key={tag} className="inline-flex items-center gap-1 rounded-full bg-secondary px-2.5 py-0.5 text-xs text-secondary-foreground">
                  #{tag}
                  <button type="button" aria-label={`移除标签 ${tag}`} className="cursor-pointer" onClick={() => setTags((now) => now.filter((item) => item !== tag))}>
                    <X className="size-3" />
                  </button>
                </li>
              ))}
            </ul>
          )}
          <div className="flex gap-2">
            <Input
              aria-label="添加标签"
              className="h-9"
              placeholder="输入标签后回车添加"
              value={tagInput}
              onChange={(event) => setTagInput(event.target.value)}
              onKeyDown={onEnterKey(addTag)}
            />
            <Button variant="outline" className="h-9" onClick={addTag}>
              添加
            </Button>
          </div>
        </Field>
      </div>

      <div className="flex shrink-0 justify-end gap-2 border-t px-5 py-3">
        <Button variant="outline" onClick={onClose}>
          取消
        </Button>
        <Button disabled={saving || uploading} onClick={() => void save()}>
          {saving && <Loader2 className="animate-spin" />}
          {editing ? "保存修改" : "创建草稿"}
        </Button>
      </div>
    </ModalFrame>
  );
}

function Field({ label, counter, children }: { label: string; counter?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <div className="flex items-center justify-between text-sm">
        <span className="font-medium text-foreground">{label}</span>
        {counter && <span className="text-xs text-muted-foreground">{counter}</span>}
      </div>
      {children}
    </div>
  );
}
