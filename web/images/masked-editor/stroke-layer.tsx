// The brush strokes over the image, on one canvas as large as the image is shown. Finished strokes
// are redrawn when they or the size change; the stroke being drawn is painted a segment at a time
// as the pointer moves, so a long stroke costs no more per move than a short one and React renders
// nothing while it grows.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef } from "react";

import { MARK_COLOUR, STROKE_OPACITY, strokeRadiusPx, traceStroke, type CanvasSize } from "./mask-drawing";
import type { MaskPoint, MaskStroke } from "./mask-geometry";

export interface StrokeLayerHandle {
  begin(point: MaskPoint, radius: number): void;
  extend(from: MaskPoint, to: MaskPoint, radius: number): void;
}

export interface StrokeLayerProps {
  strokes: readonly MaskStroke[];
  // The image's shown size in CSS pixels.
  width: number;
  height: number;
}

// Large zooms of large pictures would ask for canvases the browser refuses.
const MAX_BACKING_SIDE = 4096;

function backingSize(width: number, height: number): CanvasSize {
  const ratio = Math.min(window.devicePixelRatio || 1, MAX_BACKING_SIDE / Math.max(width, height, 1));
  return { width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio)) };
}

export const StrokeLayer = forwardRef<StrokeLayerHandle, StrokeLayerProps>(function StrokeLayer({ strokes, width, height }, ref) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const size = useRef<CanvasSize>({ width: 1, height: 1 });

  const context = useCallback(() => {
    const drawing = canvasRef.current?.getContext("2d");
    if (!drawing) return null;
    drawing.fillStyle = MARK_COLOUR;
    drawing.strokeStyle = MARK_COLOUR;
    return drawing;
  }, []);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    size.current = backingSize(width, height);
    canvas.width = size.current.width;
    canvas.height = size.current.height;
    const drawing = context();
    if (!drawing) return;
    for (const stroke of strokes) traceStroke(drawing, stroke.points, strokeRadiusPx(stroke.radius, size.current), size.current);
  }, [strokes, width, height, context]);

  useImperativeHandle(
    ref,
    () => ({
      begin(point, radius) {
        const drawing = context();
        if (drawing) traceStroke(drawing, [point], strokeRadiusPx(radius, size.current), size.current);
      },
      extend(from, to, radius) {
        const drawing = context();
        if (drawing) traceStroke(drawing, [from, to], strokeRadiusPx(radius, size.current), size.current);
      },
    }),
    [context],
  );

  return (
    <canvas
      ref={canvasRef}
      aria-hidden
      className="pointer-events-none absolute inset-0 size-full"
      style={{ opacity: STROKE_OPACITY }}
    />
  );
});
