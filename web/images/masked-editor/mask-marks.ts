// The boxes and strokes of an open editor as a reducer: a box grows while it is dragged and is
// kept, normalised, only when it is large enough; strokes arrive finished.
import { isKeptBox, normaliseBox, type MaskBox, type MaskPoint, type MaskStroke } from "./mask-geometry";

export interface MaskMarks {
  boxes: MaskBox[];
  drafting: MaskBox | null;
  strokes: MaskStroke[];
  // The box just drawn, whose instruction field takes the focus.
  newBoxId: string | null;
}

export type MaskMarksAction =
  | { type: "box-start"; id: string; at: MaskPoint }
  | { type: "box-drag"; to: MaskPoint }
  | { type: "box-end" }
  | { type: "stroke-add"; stroke: MaskStroke }
  | { type: "label"; id: string; label: string }
  | { type: "reference"; id: string; url: string | undefined }
  | { type: "box-delete"; id: string }
  | { type: "clear" };

export const EMPTY_MARKS: MaskMarks = { boxes: [], drafting: null, strokes: [], newBoxId: null };

const updateBox = (marks: MaskMarks, id: string, patch: Partial<MaskBox>): MaskMarks => ({
  ...marks,
  boxes: marks.boxes.map((box) => (box.id === id ? { ...box, ...patch } : box)),
});

export function maskMarksReducer(marks: MaskMarks, action: MaskMarksAction): MaskMarks {
  switch (action.type) {
    case "box-start":
      return { ...marks, drafting: { id: action.id, x: action.at.x, y: action.at.y, w: 0, h: 0, label: "" } };
    case "box-drag":
      if (!marks.drafting) return marks;
      return { ...marks, drafting: { ...marks.drafting, w: action.to.x - marks.drafting.x, h: action.to.y - marks.drafting.y } };
    case "box-end": {
      if (!marks.drafting) return marks;
      const box = normaliseBox(marks.drafting);
      if (!isKeptBox(box)) return { ...marks, drafting: null };
      return { ...marks, drafting: null, boxes: [...marks.boxes, box], newBoxId: box.id };
    }
    case "stroke-add":
      return action.stroke.points.length > 0 ? { ...marks, strokes: [...marks.strokes, action.stroke] } : marks;
    case "label":
      return updateBox(marks, action.id, { label: action.label });
    case "reference":
      return {
        ...marks,
        boxes: marks.boxes.map((box) => {
          if (box.id !== action.id) return box;
          const { referenceImage: _old, ...rest } = box;
          return action.url ? { ...rest, referenceImage: action.url } : rest;
        }),
      };
    case "box-delete":
      return { ...marks, boxes: marks.boxes.filter((box) => box.id !== action.id) };
    case "clear":
      return EMPTY_MARKS;
  }
}
