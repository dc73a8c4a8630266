// The marks the user draws on an image, kept as fractions (0..1) of the image's width and height so
// that they mean the same at every zoom, and the rules that turn pointer positions into them.

export interface MaskPoint {
  x: number;
  y: number;
}

export interface MaskBox {
  id: string;
  // Top-left corner while being drawn the size may be negative; finished boxes are normalised.
  x: number;
  y: number;
  w: number;
  h: number;
  label: string;
  // The cloud address of a picture the model should take this box's content from.
  referenceImage?: string;
}

export interface MaskStroke {
  id: string;
  points: MaskPoint[];
  // A fraction of the image's shorter side.
  radius: number;
}

export type MaskTool = "box" | "brush";

export const BRUSH_RADIUS = { min: 0.01, max: 0.15, step: 0.005, initial: 0.04 } as const;
export const ZOOM = { min: 0.5, max: 3, step: 0.1, initial: 1 } as const;
// A finished box narrower or lower than this is a click, not a box.
export const MIN_BOX_SIZE = 0.01;
export const MAX_REFERENCED_BOXES = 4;
export const BOX_EDITOR_WIDTH_PX = 240;

export const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

// Fractions of the image's rendered rectangle (after zoom and layout: the element's box is the
// picture itself, with no letterbox around it); a pointer outside lands on the nearest edge.
export function pointerFraction(clientX: number, clientY: number, rect: Pick<DOMRect, "left" | "top" | "width" | "height">): MaskPoint {
  if (rect.width <= 0 || rect.height <= 0) return { x: 0, y: 0 };
  return { x: clamp((clientX - rect.left) / rect.width, 0, 1), y: clamp((clientY - rect.top) / rect.height, 0, 1) };
}

// A box dragged up or to the left has its corner at the release point and a positive size.
export function normaliseBox(box: MaskBox): MaskBox {
  return {
    ...box,
    x: box.w < 0 ? box.x + box.w : box.x,
    y: box.h < 0 ? box.y + box.h : box.y,
    w: Math.abs(box.w),
    h: Math.abs(box.h),
  };
}

export const isKeptBox = (box: MaskBox) => box.w > MIN_BOX_SIZE && box.h > MIN_BOX_SIZE;

export const referencedBoxCount = (boxes: readonly MaskBox[]) => boxes.filter((box) => box.referenceImage).length;

// The box editor sits right of its box unless it would leave the image there; it keeps its screen
// width at any zoom, so its width as a fraction of the image depends on the zoomed image width.
export function boxEditorSide(box: MaskBox, renderedImageWidthPx: number): "right" | "left" {
  if (renderedImageWidthPx <= 0) return "right";
  const editorFraction = BOX_EDITOR_WIDTH_PX / renderedImageWidthPx;
  return box.x + box.w + editorFraction > 1 ? "left" : "right";
}

// Steps a slider value stays on, without the float drift of repeated additions.
export function snapToStep(value: number, { min, max, step }: { min: number; max: number; step: number }): number {
  const snapped = Math.round((clamp(value, min, max) - min) / step) * step + min;
  return Number(clamp(snapped, min, max).toFixed(4));
}
