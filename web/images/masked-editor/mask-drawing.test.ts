// The export size and the measures of the marks on canvases of the sizes edits come in.
import { describe, expect, it } from "vitest";

import { annotationMetrics, boxRectPx, exportSize, maskFeatherRings, strokeRadiusPx } from "./mask-drawing";

describe("exportSize", () => {
  it.each([
    ["4000 × 3000 down to 1600 × 1200", { width: 4000, height: 3000 }, { width: 1600, height: 1200 }],
    ["portrait 3000 × 4000", { width: 3000, height: 4000 }, { width: 1200, height: 1600 }],
    ["rounded", { width: 3333, height: 2001 }, { width: 1600, height: 961 }],
    ["1600 on the longer side stays", { width: 1600, height: 900 }, { width: 1600, height: 900 }],
    ["a small picture is not enlarged", { width: 300, height: 200 }, { width: 300, height: 200 }],
    ["a sliver keeps a pixel", { width: 8000, height: 2 }, { width: 1600, height: 1 }],
  ])("%s", (_case, natural, expected) => {
    expect(exportSize(natural)).toEqual(expected);
  });
});

describe("the marks' measures", () => {
  it.each([
    ["1600 × 1200", { width: 1600, height: 1200 }, { lineWidth: 4, discRadius: 32, fontSize: 1600 / 60, rings: 18, brush: 48 }],
    ["300 × 200 (the floors)", { width: 300, height: 200 }, { lineWidth: 3, discRadius: 18, fontSize: 16, rings: 3, brush: 8 }],
  ])("%s", (_case, size, expected) => {
    const metrics = annotationMetrics(size.width);
    expect(metrics.lineWidth).toBe(expected.lineWidth);
    expect(metrics.discRadius).toBe(expected.discRadius);
    expect(metrics.fontSize).toBeCloseTo(expected.fontSize);
    expect(metrics.bandHeight).toBeCloseTo(expected.fontSize * 1.6);
    expect(metrics.bandPadding).toBeCloseTo(expected.fontSize * 0.3);
    expect(maskFeatherRings(size)).toBe(expected.rings);
    expect(strokeRadiusPx(0.04, size)).toBeCloseTo(expected.brush);
  });

  it("tiny canvases keep at least 2 rings and a 2 px brush", () => {
    expect(maskFeatherRings({ width: 40, height: 30 })).toBe(2);
    expect(strokeRadiusPx(0.01, { width: 40, height: 30 })).toBe(2);
  });

  it("a box in pixels of the export", () => {
    expect(boxRectPx({ id: "b", x: 0.25, y: 0.5, w: 0.5, h: 0.25, label: "" }, { width: 1600, height: 1200 })).toEqual({ x: 400, y: 600, w: 800, h: 300 });
  });
});
