// The dialog from which the user picks pictures to send to the AI: recent generations, the cloud
// asset library, or pictures from this computer. Tab, selection and loaded assets last as long as
// the picker stays mounted.
import * as Dialog from "@radix-ui/react-dialog";
import { Search, Upload } from "lucide-react";
import { useMemo, useRef, useState, type DragEvent } from "react";

import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { CloseButton } from "../../ui/close-button";
import { cn } from "../../ui/cn";
import { ModalFrame, ModalFrameTitle } from "../../ui/modal-frame";
import { ScrollArea } from "../../ui/scroll-area";
import { AssetsTab } from "./assets-tab";
import { ImagePreview } from "./image-preview";
import { buildRecentImages, filterByPrompt } from "./recent-images";
import { RecentTab } from "./recent-tab";
import { SelectionFooter } from "./selection-footer";
import { UploadTab } from "./upload-tab";
import { isImageFile, uploadPickedImage } from "./upload-picked-image";
import { useCloudAssets } from "./use-cloud-assets";

export type MediaPickerTab = "recent" | "assets" | "upload";

export interface MediaPickMeta {
  prompt?: string;
  source: MediaPickerTab | string;
}

export interface MediaPickerProps {
  isOpen: boolean;
  onClose: () => void;
  onSelect: (url: string, meta: MediaPickMeta) => void;
  multiple?: boolean;
  title?: string;
}

const carriesFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

export function MediaPicker({ isOpen, onClose, onSelect, multiple = false, title = "选择图片" }: MediaPickerProps) {
  const [tab, setTab] = useState<MediaPickerTab>("recent");
  const [search, setSearch] = useState("");
  const [selection, setSelection] = useState<ReadonlyMap<string, MediaPickMeta>>(new Map());
  const [previewUrl, setPreviewUrl] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const [dragging, setDragging] = useState(false);
  // Entering a child fires before leaving its parent; the count says when the pointer has left.
  const dragDepth = useRef(0);

  const tasks = useImageGenerationStore((state) => state.tasks);
  const recent = useMemo(() => buildRecentImages(tasks.values()), [tasks]);
  const shownRecent = useMemo(() => filterByPrompt(recent, search), [recent, search]);
  const assets = useCloudAssets(isOpen && tab === "assets");

  const isSelected = (url: string) => (multiple ? selection.has(url) : undefined);

  const pick = (url: string, meta: MediaPickMeta) => {
    if (!multiple) {
      onSelect(url, meta);
      onClose();
      return;
    }
    setSelection((current) => {
      const next = new Map(current);
      if (!next.delete(url)) next.set(url, meta);
      return next;
    });
  };

  const confirm = () => {
    for (const [url, meta] of selection) onSelect(url, meta);
    setSelection(new Map());
    onClose();
  };

  const uploadFiles = async (files: File[]) => {
    const images = files.filter(isImageFile);
    if (images.length === 0 || uploading) return;
    setUploading(true);
    try {
      for (const file of images) {
        const url = await uploadPickedImage(file).catch(() => null);
        if (url === null) continue;
        const meta = { source: "upload" };
        if (!multiple) {
          onSelect(url, meta);
          onClose();
          return;
        }
        setSelection((current) => new Map(current).set(url, meta));
      }
    } finally {
      setUploading(false);
    }
  };

  const dragHandlers = {
    onDragEnter: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      dragDepth.current += 1;
      setDragging(true);
    },
    onDragOver: (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    },
    onDragLeave: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      dragDepth.current = Math.max(0, dragDepth.current - 1);
      if (dragDepth.current === 0) setDragging(false);
    },
    onDrop: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      dragDepth.current = 0;
      setDragging(false);
      // The upload tab is where the progress shows.
      if (Array.from(event.dataTransfer.files).some(isImageFile)) setTab("upload");
      void uploadFiles(Array.from(event.dataTransfer.files));
    },
  };

  const tabs: { id: MediaPickerTab; label: string; count?: number }[] = [
    { id: "recent", label: "最近生成", count: recent.length },
    { id: "assets", label: "云端资产", count: assets.files.length },
    { id: "upload", label: "本地文件" },
  ];

  return (
    <>
      <ModalFrame open={isOpen} onDismiss={onClose} described className="h-[80vh] w-[880px]">
        <div className="relative flex min-h-0 flex-1 flex-col" {...dragHandlers}>
          <div className="flex items-start justify-between gap-4 border-b px-5 py-4">
            <div className="flex flex-col gap-1">
              <ModalFrameTitle className="text-base font-semibold">{title}</ModalFrameTitle>
              <Dialog.Description className="text-sm text-muted-foreground">选择或上传图片发送给 AI</Dialog.Description>
            </div>
            <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent hover:text-foreground" />
          </div>

          <div className="flex items-center gap-3 border-b px-5 py-2">
            <div role="tablist" className="flex gap-1">
              {tabs.map((entry) => (
                <button
                  key={entry.id}
                  type="button"
                  role="tab"
                  aria-selected={tab === entry.id}
                  onClick={() => setTab(entry.id)}
                  className={cn(
                    "flex cursor-pointer items-center gap-1.5 rounded-md px-3 py-1.5 text-sm transition-colors",
                    tab === entry.id ? "bg-primary/10 font-medium text-primary" : "text-muted-foreground hover:bg-accent",
                  )}
                >
                  {entry.label}
                  {entry.count !== undefined && <span className="rounded-full bg-muted px-1.5 text-xs">{entry.count}</span>}
                </button>
              ))}
            </div>
            {tab === "recent" && (
              <label className="ml-auto flex w-64 items-center gap-2 rounded-md border bg-card px-2.5 py-1.5">
                <Search className="size-4 text-muted-foreground" aria-hidden />
                <input
                  value={search}
                  onChange={(event) => setSearch(event.target.value)}
                  placeholder="搜索生成提示词..."
                  className="min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-muted-foreground"
                />
              </label>
            )}
          </div>

          <ScrollArea className="flex-1 p-5">
            {tab === "recent" && (
              <RecentTab
                images={shownRecent}
                hasAny={recent.length > 0}
                now={Date.now()}
                isSelected={isSelected}
                onPick={(image) => pick(image.url, { prompt: image.prompt, source: "recent" })}
                onPreview={setPreviewUrl}
                onGoToChat={onClose}
              />
            )}
            {tab === "assets" && (
              <AssetsTab
                assets={assets}
                isSelected={isSelected}
                onPick={(url, label) => pick(url, { prompt: label, source: "assets" })}
                onPreview={setPreviewUrl}
              />
            )}
            {tab === "upload" && <UploadTab multiple={multiple} uploading={uploading} dragging={dragging} onFiles={(files) => void uploadFiles(files)} />}
          </ScrollArea>

          {multiple && selection.size > 0 && (
            <SelectionFooter urls={[...selection.keys()]} onClear={() => setSelection(new Map())} onConfirm={confirm} />
          )}

          {dragging && tab !== "upload" && (
            <div className="pointer-events-none absolute inset-0 z-10 flex flex-col items-center justify-center gap-2 border-2 border-dashed border-primary bg-card/90">
              <Upload className="size-10 text-primary" aria-hidden />
              <p className="text-sm font-medium">松开鼠标上传图片</p>
              <p className="text-xs text-muted-foreground">支持多张图片同时上传</p>
            </div>
          )}
        </div>
      </ModalFrame>
      <ImagePreview url={isOpen ? previewUrl : null} onClose={() => setPreviewUrl(null)} />
    </>
  );
}
