// "CANVAS · 标注编辑": the user marks what should change on an image with numbered boxes (each with
// an instruction and perhaps a reference picture) or a brush, adds a global instruction, and sends
// the edit as a "gpt-image" task for the open draft. A modal; its marks live only while it is open.
import * as Dialog from "@radix-ui/react-dialog";
import { Brush, Eraser, Minus, Plus, RotateCcw, Square, X } from "lucide-react";
import { useEffect, useReducer, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";

import { uploadFile } from "../../lib/cloud/api";
import { toast } from "../../lib/dialogs";
import { errorText } from "../../lib/error-text";
import { cn } from "../../ui/cn";
import { useImageGenerationStore } from "../../domain/images/image-generation-store";
import { createImageTask } from "../../domain/images/image-tasks";
import { drawEditPictures } from "./draw-edit-pictures";
import { isSendKey, sendBlocker, sendShortcutLabel } from "./edit-prompt";
import { BRUSH_RADIUS, snapToStep, ZOOM, type MaskTool } from "./mask-geometry";
import { EMPTY_MARKS, maskMarksReducer } from "./mask-marks";
import { MaskSidePanel } from "./mask-side-panel";
import { MaskStage } from "./mask-stage";
import { submitMaskedEdit, type MaskedEditDeps } from "./submit-masked-edit";

export type { MaskBox, MaskStroke } from "./mask-geometry";

export interface MaskedImageEditorProps {
  imageUrl: string;
  initialPrompt?: string;
  onClose(): void;
  onSubmitted?(taskId: string): void;
  draftId?: number | string | null;
}

const REFERENCE_FOLDER = "image-reference";

async function uploadedUrl(blob: Blob, fileName?: string): Promise<string | undefined> {
  const answer = await uploadFile(blob, REFERENCE_FOLDER, fileName);
  const url = answer?.data?.url;
  return typeof url === "string" && url !== "" ? url : undefined;
}

const submitDeps: MaskedEditDeps = {
  drawPictures: drawEditPictures,
  upload: uploadedUrl,
  createTask: createImageTask,
  now: () => Date.now(),
};

const platform = () => (typeof navigator === "undefined" ? "" : navigator.platform || navigator.userAgent);

const toolButton = (active: boolean) =>
  cn(
    "inline-flex h-8 cursor-pointer items-center gap-1 rounded-md px-2.5 text-xs font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-50",
    active ? "bg-[#FF3B30] text-white" : "text-muted-foreground hover:bg-accent hover:text-foreground",
  );
const iconButton =
  "inline-flex size-8 cursor-pointer items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-foreground disabled:cursor-not-allowed disabled:opacity-50";

export function MaskedImageEditor({ imageUrl, initialPrompt = "", onClose, onSubmitted, draftId }: MaskedImageEditorProps) {
  const [tool, setTool] = useState<MaskTool>("box");
  const [zoom, setZoom] = useState<number>(ZOOM.initial);
  const [marks, dispatch] = useReducer(maskMarksReducer, EMPTY_MARKS);
  const [brushRadius, setBrushRadius] = useState<number>(BRUSH_RADIUS.initial);
  const [globalPrompt, setGlobalPrompt] = useState(initialPrompt);
  const [quality, setQuality] = useState("high");
  const [strict, setStrict] = useState(true);
  const [submitting, setSubmitting] = useState(false);
  const [uploadingBoxId, setUploadingBoxId] = useState<string | null>(null);
  const pickingBoxId = useRef<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const submittingRef = useRef(false);
  const mounted = useRef(true);
  // Set by a press on the backdrop itself; only a release there too closes the editor.
  const pressedBackdrop = useRef(false);
  const shortcut = sendShortcutLabel(platform());

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const { boxes, strokes } = marks;
  const hasMarks = boxes.length > 0 || strokes.length > 0;
  const canSend = sendBlocker(boxes, strokes, globalPrompt) === null;

  const close = () => {
    if (!submittingRef.current) onClose();
  };

  const send = async () => {
    if (submittingRef.current) return;
    const blocker = sendBlocker(boxes, strokes, globalPrompt);
    if (blocker) {
      toast.warn(blocker);
      return;
    }
    submittingRef.current = true;
    setSubmitting(true);
    try {
      const edit = { sourceUrl: imageUrl, boxes, strokes, globalPrompt, quality, strict, draftId };
      const { taskId, prompt, params } = await submitMaskedEdit(edit, submitDeps);
      useImageGenerationStore.getState().addTask({
        id: taskId,
        toolCallId: `backend-${taskId}`,
        status: "generating",
        prompt,
        draftId: draftId ?? null,
        params: { ...params, service: "gpt-image" },
        images: [],
        createdAt: Date.now(),
      });
      toast.success("已发起改图 · 进度看右栏抽屉");
      onSubmitted?.(taskId);
      onClose();
    } catch (error) {
      console.error("[MaskedImageEditor] submit failed:", errorText(error));
      toast.error(`改图失败: ${errorText(error)}`);
    } finally {
      submittingRef.current = false;
      if (mounted.current) setSubmitting(false);
    }
  };

  const onSendKey = (event: KeyboardEvent<HTMLElement>) => {
    if (!isSendKey(event, platform())) return;
    event.preventDefault();
    void send();
  };

  const pickReference = (boxId: string) => {
    pickingBoxId.current = boxId;
    fileInput.current?.click();
  };

  const onReferenceChosen = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    const boxId = pickingBoxId.current;
    input.value = "";
    pickingBoxId.current = null;
    if (!file || !boxId) return;
    const number = boxes.findIndex((box) => box.id === boxId) + 1;
    setUploadingBoxId(boxId);
    try {
      const url = await uploadedUrl(file);
      if (!url) throw new Error("上传失败");
      dispatch({ type: "reference", id: boxId, url });
      toast.success(`已附参考图到框 ${number}`);
    } catch (error) {
      toast.error(`参考图上传失败: ${errorText(error)}`);
    } finally {
      if (mounted.current) setUploadingBoxId(null);
    }
  };

  const stepZoom = (direction: 1 | -1) => setZoom((current) => snapToStep(current + direction * ZOOM.step, ZOOM));

  const onBackdropDown = (event: PointerEvent<HTMLDivElement>) => {
    pressedBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdropUp = (event: PointerEvent<HTMLDivElement>) => {
    const both = pressedBackdrop.current && event.target === event.currentTarget;
    pressedBackdrop.current = false;
    if (both) close();
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && close()}>
      <Dialog.Portal>
        <Dialog.Content
          aria-describedby={undefined}
          data-slot="masked-editor-backdrop"
          // The backdrop is part of the dialog: its own rule (press and release both on it) closes it.
          // It is dimmed, not blurred: a backdrop filter would be redone on every brush frame.
          onInteractOutside={(event) => event.preventDefault()}
          onEscapeKeyDown={(event) => {
            if (submittingRef.current) event.preventDefault();
          }}
          onPointerDown={onBackdropDown}
          onPointerUp={onBackdropUp}
          className="fixed inset-0 z-[1000] flex items-center justify-center bg-black/50 p-6 focus:outline-none"
        >
          <div className="flex h-full max-h-[860px] w-full max-w-[1280px] flex-col overflow-hidden rounded-xl border bg-card text-card-foreground shadow-xl">
            <header className="flex items-center gap-2 border-b px-4 py-2">
              <Dialog.Title className="text-sm font-semibold tracking-wide">CANVAS · 标注编辑</Dialog.Title>
              <div className="ml-4 flex items-center gap-1" role="toolbar" aria-label="标注工具">
                <button type="button" className={toolButton(tool === "box")} aria-pressed={tool === "box"} disabled={submitting} onClick={() => setTool("box")}>
                  <Square className="size-3.5" aria-hidden />
                  框选
                </button>
                <button type="button" className={toolButton(tool === "brush")} aria-pressed={tool === "brush"} disabled={submitting} onClick={() => setTool("brush")}>
                  <Brush className="size-3.5" aria-hidden />
                  笔刷
                </button>
                {tool === "brush" && (
                  <label className="ml-2 flex items-center gap-1.5 text-xs text-muted-foreground">
                    粗细
                    <input
                      type="range"
                      aria-label="粗细"
                      min={BRUSH_RADIUS.min}
                      max={BRUSH_RADIUS.max}
                      step={BRUSH_RADIUS.step}
                      value={brushRadius}
                      disabled={submitting}
                      onChange={(event) => setBrushRadius(snapToStep(Number(event.target.value), BRUSH_RADIUS))}
                      className="w-24 accent-[#FF3B30]"
                    />
                  </label>
                )}
              </div>
              <div className="ml-auto flex items-center gap-1">
                <button type="button" className={iconButton} title="缩小" aria-label="缩小" disabled={zoom <= ZOOM.min} onClick={() => stepZoom(-1)}>
                  <Minus className="size-4" aria-hidden />
                </button>
                <span className="w-12 text-center text-xs tabular-nums text-muted-foreground" aria-label="缩放比例">
                  {Math.round(zoom * 100)}%
                </span>
                <button type="button" className={iconButton} title="放大" aria-label="放大" disabled={zoom >= ZOOM.max} onClick={() => stepZoom(1)}>
                  <Plus className="size-4" aria-hidden />
                </button>
                <button type="button" className={iconButton} title="重置" aria-label="重置" onClick={() => setZoom(ZOOM.initial)}>
                  <RotateCcw className="size-4" aria-hidden />
                </button>
                <button
                  type="button"
                  className={cn(toolButton(false), "ml-2")}
                  disabled={submitting || (!hasMarks && !marks.drafting)}
                  onClick={() => dispatch({ type: "clear" })}
                >
                  <Eraser className="size-3.5" aria-hidden />
                  清空
                </button>
                <button type="button" className={cn(iconButton, "ml-2")} title="关闭" aria-label="关闭" disabled={submitting} onClick={close}>
                  <X className="size-4" aria-hidden />
                </button>
              </div>
            </header>
            <div className="flex min-h-0 flex-1">
              <MaskStage
                imageUrl={imageUrl}
                tool={tool}
                zoom={zoom}
                brushRadius={brushRadius}
                marks={marks}
                dispatch={dispatch}
                disabled={submitting}
                uploadingBoxId={uploadingBoxId}
                onPickReference={pickReference}
                onSendKey={onSendKey}
              />
              <MaskSidePanel
                tool={tool}
                boxes={boxes}
                hasMarks={hasMarks}
                strict={strict}
                onStrict={setStrict}
                quality={quality}
                onQuality={setQuality}
                globalPrompt={globalPrompt}
                onGlobalPrompt={setGlobalPrompt}
                onSendKey={onSendKey}
                canSend={canSend}
                submitting={submitting}
                shortcut={shortcut}
                onSend={() => void send()}
              />
            </div>
          </div>
          <input
            ref={fileInput}
            type="file"
            accept="image/*"
            hidden
            aria-label="选择参考图"
            onChange={(event) => void onReferenceChosen(event.currentTarget)}
          />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
