// A box on the image: its red outline with its number, and beside it the editor of its
// instruction, its reference picture and its removal. Positions are fractions of the image, so
// the marks follow every zoom; the editor keeps its screen size.
import { ImagePlus, Loader2, Trash2 } from "lucide-react";
import type { KeyboardEvent } from "react";

import { cn } from "../../ui/cn";
import { BOX_EDITOR_WIDTH_PX, boxEditorSide, type MaskBox } from "./mask-geometry";

const percent = (fraction: number) => `${fraction * 100}%`;

export function BoxOutline({ box, number, drafting = false }: { box: MaskBox; number?: number; drafting?: boolean }) {
  const shown = drafting ? { ...box, x: Math.min(box.x, box.x + box.w), y: Math.min(box.y, box.y + box.h), w: Math.abs(box.w), h: Math.abs(box.h) } : box;
  return (
    <div
      data-mask-box={number ?? "drafting"}
      className={cn("pointer-events-none absolute border-2 border-[#FF3B30] bg-[#FF3B30]/10", drafting && "border-dashed")}
      style={{ left: percent(shown.x), top: percent(shown.y), width: percent(shown.w), height: percent(shown.h) }}
    >
      {number !== undefined && (
        <span className="absolute left-0 top-0 flex size-5 items-center justify-center rounded-br bg-[#FF3B30] text-[11px] font-bold text-white">
          {number}
        </span>
      )}
    </div>
  );
}

export interface BoxEditorProps {
  box: MaskBox;
  number: number;
  imageWidthPx: number;
  autoFocus: boolean;
  referencesFull: boolean;
  uploading: boolean;
  disabled: boolean;
  onLabel(label: string): void;
  onPickReference(): void;
  onRemoveReference(): void;
  onDelete(): void;
  onSendKey(event: KeyboardEvent<HTMLInputElement>): void;
}

function referenceButtonTitle(uploading: boolean, full: boolean) {
  if (uploading) return "上传中…";
  if (full) return "参考图已用满 (最多 4 张)";
  return "添加参考图 — 让模型按这张图改";
}

export function BoxEditor({ box, number, imageWidthPx, autoFocus, referencesFull, uploading, disabled, ...actions }: BoxEditorProps) {
  const side = boxEditorSide(box, imageWidthPx);
  const place =
    side === "right" ? { left: `calc(${percent(box.x + box.w)} + 6px)` } : { right: `calc(${percent(1 - box.x)} + 6px)` };
  return (
    <div
      data-box-editor={number}
      // Presses here edit the box; they must not start a new one on the image below.
      onPointerDown={(event) => event.stopPropagation()}
      className="absolute z-10 flex items-center gap-1 rounded-md border bg-card p-1 shadow-md"
      style={{ ...place, top: percent(box.y), width: BOX_EDITOR_WIDTH_PX }}
    >
      <span className="flex size-5 shrink-0 items-center justify-center rounded bg-[#FF3B30] text-[11px] font-bold text-white">{number}</span>
      <input
        aria-label={`框 ${number} 的说明`}
        className="h-7 min-w-0 flex-1 rounded border border-input bg-card px-2 text-xs focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
        placeholder="这里要改成…"
        value={box.label}
        autoFocus={autoFocus}
        disabled={disabled}
        onChange={(event) => actions.onLabel(event.target.value)}
        onKeyDown={actions.onSendKey}
      />
      {box.referenceImage ? (
        <button
          type="button"
          title="点击移除参考图"
          aria-label={`移除框 ${number} 的参考图`}
          disabled={disabled}
          onClick={actions.onRemoveReference}
          className="size-7 shrink-0 cursor-pointer overflow-hidden rounded border"
        >
          <img src={box.referenceImage} alt={`框 ${number} 的参考图`} className="size-full object-cover" />
        </button>
      ) : (
        <button
          type="button"
          title={referenceButtonTitle(uploading, referencesFull)}
          aria-label={referenceButtonTitle(uploading, referencesFull)}
          disabled={disabled || uploading || referencesFull}
          onClick={actions.onPickReference}
          className="flex size-7 shrink-0 cursor-pointer items-center justify-center rounded text-muted-foreground hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50"
        >
          {uploading ? <Loader2 className="size-4 animate-spin" aria-hidden /> : <ImagePlus className="size-4" aria-hidden />}
        </button>
      )}
      <button
        type="button"
        title="删除该框"
        aria-label="删除该框"
        disabled={disabled}
        onClick={actions.onDelete}
        className="flex size-7 shrink-0 cursor-pointer items-center justify-center rounded text-muted-foreground hover:bg-accent hover:text-danger disabled:opacity-50"
      >
        <Trash2 className="size-4" aria-hidden />
      </button>
    </div>
  );
}
