// The image being marked, fitted into its area and zoomed by its real size (so the area scrolls
// over it), with the boxes, the strokes and the box editors laid over it. A press starts a box or
// a stroke; the pointer is captured, so a drag that leaves the image keeps following it (clamped to
// the edge) and ends wherever the button is released.
import { useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";

import { cn } from "../../ui/cn";
import { BoxEditor, BoxOutline } from "./box-marks";
import { MAX_REFERENCED_BOXES, pointerFraction, referencedBoxCount, type MaskPoint, type MaskStroke, type MaskTool } from "./mask-geometry";
import type { MaskMarks, MaskMarksAction } from "./mask-marks";
import { StrokeLayer, type StrokeLayerHandle } from "./stroke-layer";

export interface MaskStageProps {
  imageUrl: string;
  tool: MaskTool;
  zoom: number;
  brushRadius: number;
  marks: MaskMarks;
  dispatch(action: MaskMarksAction): void;
  disabled: boolean;
  uploadingBoxId: string | null;
  onPickReference(boxId: string): void;
  onSendKey(event: KeyboardEvent<HTMLInputElement>): void;
}

interface Size {
  width: number;
  height: number;
}

// Room around the fitted image for the box editors' shadows and the area's edge.
const AREA_PADDING_PX = 24;

function fitted(natural: Size | null, area: Size | null): Size | null {
  if (!natural || !area) return null;
  const scale = Math.min((area.width - 2 * AREA_PADDING_PX) / natural.width, (area.height - 2 * AREA_PADDING_PX) / natural.height);
  if (!(scale > 0)) return null;
  return { width: natural.width * scale, height: natural.height * scale };
}

type Drag = { pointerId: number; kind: "box" } | { pointerId: number; kind: "brush"; stroke: MaskStroke };

export function MaskStage({ imageUrl, tool, zoom, brushRadius, marks, dispatch, disabled, uploadingBoxId, onPickReference, onSendKey }: MaskStageProps) {
  const areaRef = useRef<HTMLDivElement>(null);
  const imageRef = useRef<HTMLImageElement>(null);
  const layerRef = useRef<StrokeLayerHandle>(null);
  const drag = useRef<Drag | null>(null);
  const [area, setArea] = useState<Size | null>(null);
  const [natural, setNatural] = useState<Size | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    const element = areaRef.current;
    if (!element) return;
    const observer = new ResizeObserver(([entry]) => entry && setArea({ width: entry.contentRect.width, height: entry.contentRect.height }));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    setNatural(null);
    setFailed(false);
  }, [imageUrl]);

  const base = fitted(natural, area);
  const shown = base ? { width: base.width * zoom, height: base.height * zoom } : null;

  const fraction = (event: PointerEvent): MaskPoint => {
    const image = imageRef.current;
    return image ? pointerFraction(event.clientX, event.clientY, image.getBoundingClientRect()) : { x: 0, y: 0 };
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (disabled || event.button !== 0 || drag.current || !shown) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    const at = fraction(event);
    if (tool === "box") {
      drag.current = { pointerId: event.pointerId, kind: "box" };
      dispatch({ type: "box-start", id: crypto.randomUUID(), at });
      return;
    }
    drag.current = { pointerId: event.pointerId, kind: "brush", stroke: { id: crypto.randomUUID(), points: [at], radius: brushRadius } };
    layerRef.current?.begin(at, brushRadius);
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    const to = fraction(event);
    if (current.kind === "box") {
      dispatch({ type: "box-drag", to });
      return;
    }
    const { points, radius } = current.stroke;
    const from = points[points.length - 1] ?? to;
    points.push(to);
    layerRef.current?.extend(from, to, radius);
  };

  // Release, cancel and a lost capture all end the drag; whichever comes first counts.
  const finish = (event: PointerEvent<HTMLDivElement>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    drag.current = null;
    if (current.kind === "box") dispatch({ type: "box-end" });
    else dispatch({ type: "stroke-add", stroke: current.stroke });
  };

  const referencesFull = referencedBoxCount(marks.boxes) >= MAX_REFERENCED_BOXES;

  return (
    <div ref={areaRef} className="relative min-h-0 min-w-0 flex-1 overflow-auto bg-[#1F2329]">
      <div className="flex min-h-full w-max min-w-full items-center justify-center" style={{ padding: AREA_PADDING_PX }}>
        <div
          data-mask-stage
          className={cn("relative shrink-0 touch-none select-none", tool === "box" ? "cursor-crosshair" : "cursor-cell", disabled && "cursor-wait")}
          style={shown ? { width: shown.width, height: shown.height } : undefined}
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={finish}
          onPointerCancel={finish}
          onLostPointerCapture={finish}
        >
          <img
            ref={imageRef}
            src={imageUrl}
            alt="要修改的图片"
            draggable={false}
            onLoad={(event) => setNatural({ width: event.currentTarget.naturalWidth, height: event.currentTarget.naturalHeight })}
            onError={() => setFailed(true)}
            className={cn("block size-full", !shown && "invisible absolute size-0")}
          />
          {shown && (
            <>
              <StrokeLayer ref={layerRef} strokes={marks.strokes} width={shown.width} height={shown.height} />
              {marks.boxes.map((box, index) => (
                <BoxOutline key={box.id} box={box} number={index + 1} />
              ))}
              {marks.drafting && <BoxOutline box={marks.drafting} drafting />}
              {marks.boxes.map((box, index) => (
                <BoxEditor
                  key={box.id}
                  box={box}
                  number={index + 1}
                  imageWidthPx={shown.width}
                  autoFocus={box.id === marks.newBoxId && box.label === ""}
                  referencesFull={referencesFull}
                  uploading={uploadingBoxId === box.id}
                  disabled={disabled}
                  onLabel={(label) => dispatch({ type: "label", id: box.id, label })}
                  onPickReference={() => onPickReference(box.id)}
                  onRemoveReference={() => dispatch({ type: "reference", id: box.id, url: undefined })}
                  onDelete={() => dispatch({ type: "box-delete", id: box.id })}
                  onSendKey={onSendKey}
                />
              ))}
            </>
          )}
        </div>
      </div>
      {failed && <p className="absolute inset-0 flex items-center justify-center text-sm text-white/80">图片加载失败</p>}
    </div>
  );
}
