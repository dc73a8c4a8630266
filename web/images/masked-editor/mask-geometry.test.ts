// Pointer positions as fractions of the shown image, how boxes are drawn and kept, and the
// measures of the box editor and sliders.
import { describe, expect, it } from "vitest";

import { BRUSH_RADIUS, boxEditorSide, pointerFraction, snapToStep, ZOOM, type MaskBox } from "./mask-geometry";
import { EMPTY_MARKS, maskMarksReducer, type MaskMarksAction } from "./mask-marks";

const box = (fields: Partial<MaskBox>): MaskBox => ({ id: "b", x: 0.1, y: 0.1, w: 0.2, h: 0.2, label: "", ...fields });

describe("pointerFraction", () => {
  // An image laid out at 400 × 300 from (100, 50); at zoom 2 its rendered rectangle is 800 × 600
  // and, scrolled, starts left of the viewport.
  const zoom1 = { left: 100, top: 50, width: 400, height: 300 };
  const zoom2 = { left: -150, top: -100, width: 800, height: 600 };
  it.each([
    ["centre at zoom 1", zoom1, 300, 200, { x: 0.5, y: 0.5 }],
    ["top-left corner", zoom1, 100, 50, { x: 0, y: 0 }],
    ["quarter at zoom 2", zoom2, 50, 50, { x: 0.25, y: 0.25 }],
    ["same screen point reads differently at zoom 2", zoom2, 300, 200, { x: 0.5625, y: 0.5 }],
    ["left of and above the image clamps to 0", zoom1, 20, 10, { x: 0, y: 0 }],
    ["right of and below the image clamps to 1", zoom2, 2000, 900, { x: 1, y: 1 }],
    ["an image not laid out yet", { left: 0, top: 0, width: 0, height: 0 }, 10, 10, { x: 0, y: 0 }],
  ])("%s", (_case, rect, clientX, clientY, expected) => {
    expect(pointerFraction(clientX, clientY, rect)).toEqual(expected);
  });
});

describe("drawing a box", () => {
  const run = (...actions: MaskMarksAction[]) => actions.reduce(maskMarksReducer, EMPTY_MARKS);
  const start = (x: number, y: number): MaskMarksAction => ({ type: "box-start", id: "new", at: { x, y } });
  const drag = (x: number, y: number): MaskMarksAction => ({ type: "box-drag", to: { x, y } });
  const end: MaskMarksAction = { type: "box-end" };

  it("a click without dragging makes no box", () => {
    expect(run(start(0.4, 0.4), end).boxes).toEqual([]);
  });

  it.each([
    ["too narrow", 0.41, 0.6],
    ["too low", 0.6, 0.405],
    ["exactly the minimum", 0.41, 0.41],
  ])("a box %s is dropped", (_case, x, y) => {
    const marks = run(start(0.4, 0.4), drag(x, y), end);
    expect(marks.boxes).toEqual([]);
    expect(marks.drafting).toBeNull();
  });

  it("dragging up and to the left puts the corner at the release point", () => {
    const marks = run(start(0.6, 0.7), drag(0.5, 0.5), drag(0.2, 0.3), end);
    expect(marks.boxes).toHaveLength(1);
    const [kept] = marks.boxes;
    expect(kept).toMatchObject({ id: "new", label: "" });
    expect(kept!.x).toBeCloseTo(0.2);
    expect(kept!.y).toBeCloseTo(0.3);
    expect(kept!.w).toBeCloseTo(0.4);
    expect(kept!.h).toBeCloseTo(0.4);
    expect(marks.newBoxId).toBe("new");
  });

  it("while dragging the box may have a negative size", () => {
    expect(run(start(0.6, 0.6), drag(0.5, 0.4)).drafting).toMatchObject({ x: 0.6, y: 0.6, w: expect.closeTo(-0.1), h: expect.closeTo(-0.2) });
  });

  it("labels, references, removal and clearing", () => {
    let marks = run(start(0.1, 0.1), drag(0.3, 0.3), end, { type: "stroke-add", stroke: { id: "s", points: [{ x: 0.5, y: 0.5 }], radius: 0.04 } });
    marks = maskMarksReducer(marks, { type: "label", id: "new", label: "换成蓝色" });
    marks = maskMarksReducer(marks, { type: "reference", id: "new", url: "https://cos.example/ref.png" });
    expect(marks.boxes[0]).toMatchObject({ label: "换成蓝色", referenceImage: "https://cos.example/ref.png" });
    marks = maskMarksReducer(marks, { type: "reference", id: "new", url: undefined });
    expect(marks.boxes[0]).not.toHaveProperty("referenceImage");
    expect(maskMarksReducer(marks, { type: "box-delete", id: "new" }).boxes).toEqual([]);
    expect(maskMarksReducer(marks, { type: "clear" })).toEqual(EMPTY_MARKS);
  });

  it("a stroke without points is not kept", () => {
    expect(run({ type: "stroke-add", stroke: { id: "s", points: [], radius: 0.04 } }).strokes).toEqual([]);
  });
});

describe("boxEditorSide", () => {
  it.each([
    ["room on the right", box({ x: 0.1, w: 0.2 }), 800, "right"],
    ["a box near the right edge", box({ x: 0.6, w: 0.2 }), 800, "left"],
    ["the same box with room once zoomed", box({ x: 0.6, w: 0.2 }), 1600, "right"],
  ])("%s", (_case, mark, width, side) => {
    expect(boxEditorSide(mark, width)).toBe(side);
  });
});

describe("snapToStep", () => {
  it.each([
    [ZOOM, 1 + 0.1 + 0.1 + 0.1, 1.3],
    [ZOOM, 3.2, 3],
    [ZOOM, 0.4, 0.5],
    [BRUSH_RADIUS, 0.0433, 0.045],
    [BRUSH_RADIUS, 0.2, 0.15],
    [BRUSH_RADIUS, 0, 0.01],
  ])("%o: %f → %f", (range, value, expected) => {
    expect(snapToStep(value, range)).toBe(expected);
  });
});
