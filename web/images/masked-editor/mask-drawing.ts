// The pictures a masked edit sends, drawn on canvases: the clean source at the export size, the
// annotated copy (red numbered boxes, their labels, and brush strokes as the screen shows them) and
// the mask (opaque black, transparent where the model may repaint). All three share one size, so
// the mask fits the clean copy the model edits.
import { type MaskBox, type MaskPoint, type MaskStroke } from "./mask-geometry";

export const EXPORT_MAX_SIDE = 1600;
export const MARK_COLOUR = "#FF3B30";
// Brush strokes on screen and on the annotated copy: the mark colour, see-through.
export const STROKE_OPACITY = 0.45;
const LABEL_BAND = "rgba(0, 0, 0, 0.75)";
const LABEL_GAP_PX = 4;

export interface CanvasSize {
  width: number;
  height: number;
}

// At most EXPORT_MAX_SIDE on the longer side, never enlarged.
export function exportSize(natural: CanvasSize): CanvasSize {
  const scale = Math.min(1, EXPORT_MAX_SIDE / Math.max(natural.width, natural.height, 1));
  return { width: Math.max(1, Math.round(natural.width * scale)), height: Math.max(1, Math.round(natural.height * scale)) };
}

// How big the marks are drawn on a canvas of this width.
export function annotationMetrics(canvasWidth: number) {
  const fontSize = Math.max(16, canvasWidth / 60);
  return {
    lineWidth: Math.max(3, canvasWidth / 400),
    discRadius: Math.max(18, canvasWidth / 50),
    fontSize,
    bandPadding: 0.3 * fontSize,
    bandHeight: fontSize + 2 * 0.3 * fontSize,
  };
}

// The number of 1 px rings that soften a box's edge in the mask.
export const maskFeatherRings = (size: CanvasSize) => Math.max(2, Math.round(Math.min(size.width, size.height) * 0.015));

// A stroke's radius in pixels of a canvas of this size.
export const strokeRadiusPx = (radius: number, size: CanvasSize) => Math.max(2, radius * Math.min(size.width, size.height));

export function boxRectPx(box: MaskBox, size: CanvasSize) {
  return { x: box.x * size.width, y: box.y * size.height, w: box.w * size.width, h: box.h * size.height };
}

// One stroke as a disc (a single point) or a round-capped line through its points; the caller
// sets the paint and the compositing.
export function traceStroke(context: CanvasRenderingContext2D, points: readonly MaskPoint[], radiusPx: number, size: CanvasSize) {
  const [first, ...rest] = points;
  if (!first) return;
  context.lineCap = "round";
  context.lineJoin = "round";
  if (rest.length === 0) {
    context.beginPath();
    context.arc(first.x * size.width, first.y * size.height, radiusPx, 0, Math.PI * 2);
    context.fill();
    return;
  }
  context.lineWidth = radiusPx * 2;
  context.beginPath();
  context.moveTo(first.x * size.width, first.y * size.height);
  for (const point of rest) context.lineTo(point.x * size.width, point.y * size.height);
  context.stroke();
}

// Strokes as the screen shows them: opaque on a layer of their own, the layer laid over see-through,
// so where strokes cross the paint does not thicken.
export function paintStrokes(context: CanvasRenderingContext2D, strokes: readonly MaskStroke[], size: CanvasSize) {
  if (strokes.length === 0) return;
  const layer = newCanvas(size);
  layer.context.fillStyle = MARK_COLOUR;
  layer.context.strokeStyle = MARK_COLOUR;
  for (const stroke of strokes) traceStroke(layer.context, stroke.points, strokeRadiusPx(stroke.radius, size), size);
  context.save();
  context.globalAlpha = STROKE_OPACITY;
  context.drawImage(layer.canvas, 0, 0);
  context.restore();
}

export interface AnnotationInput {
  boxes: readonly MaskBox[];
  strokes: readonly MaskStroke[];
}

// The source (already drawn) overlaid with the strokes, then each box: its outline, its numbered
// disc and, when it has a label, the label on a dark band under it.
export function drawAnnotations(context: CanvasRenderingContext2D, size: CanvasSize, { boxes, strokes }: AnnotationInput) {
  paintStrokes(context, strokes, size);
  const metrics = annotationMetrics(size.width);
  context.save();
  boxes.forEach((box, index) => {
    const rect = boxRectPx(box, size);
    context.strokeStyle = MARK_COLOUR;
    context.lineWidth = metrics.lineWidth;
    context.strokeRect(rect.x, rect.y, rect.w, rect.h);

    const r = metrics.discRadius;
    context.fillStyle = MARK_COLOUR;
    context.beginPath();
    context.arc(rect.x + r, rect.y + r, r, 0, Math.PI * 2);
    context.fill();
    context.fillStyle = "#FFFFFF";
    context.font = `bold ${r}px sans-serif`;
    context.textAlign = "center";
    context.textBaseline = "middle";
    context.fillText(String(index + 1), rect.x + r, rect.y + r);

    const label = box.label.trim();
    if (label === "") return;
    const f = metrics.fontSize;
    context.font = `${f}px sans-serif`;
    const bandTop = rect.y + rect.h + LABEL_GAP_PX;
    const bandWidth = Math.min(context.measureText(label).width + 2 * metrics.bandPadding, size.width - rect.x);
    context.fillStyle = LABEL_BAND;
    context.fillRect(rect.x, bandTop, bandWidth, metrics.bandHeight);
    context.fillStyle = "#FFFFFF";
    context.textAlign = "left";
    context.fillText(label, rect.x + metrics.bandPadding, bandTop + metrics.bandHeight / 2);
  });
  context.restore();
}

// Opaque black with the strokes and boxes erased; each box's edge fades over a few rings.
export function drawMask(context: CanvasRenderingContext2D, size: CanvasSize, { boxes, strokes }: AnnotationInput) {
  context.save();
  context.globalCompositeOperation = "source-over";
  context.fillStyle = "#000000";
  context.fillRect(0, 0, size.width, size.height);
  context.globalCompositeOperation = "destination-out";
  context.fillStyle = "#000000";
  context.strokeStyle = "#000000";
  for (const stroke of strokes) traceStroke(context, stroke.points, strokeRadiusPx(stroke.radius, size), size);

  const rings = maskFeatherRings(size);
  for (const box of boxes) {
    const rect = boxRectPx(box, size);
    const left = Math.max(0, rect.x);
    const top = Math.max(0, rect.y);
    const right = Math.min(size.width, rect.x + rect.w);
    const bottom = Math.min(size.height, rect.y + rect.h);
    if (right > left && bottom > top) context.fillRect(left, top, right - left, bottom - top);
    context.globalAlpha = 0.5;
    context.lineWidth = 1;
    for (let ring = 1; ring <= rings; ring++) context.strokeRect(rect.x - ring, rect.y - ring, rect.w + 2 * ring, rect.h + 2 * ring);
    context.globalAlpha = 1;
  }
  context.restore();
}

export function newCanvas(size: CanvasSize): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("无法创建画布");
  return { canvas, context };
}

export function canvasBlob(canvas: HTMLCanvasElement, type: "image/png" | "image/jpeg", quality?: number): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("导出图片失败"))), type, quality),
  );
}
