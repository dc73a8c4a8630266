// The pictures an edit sends, the prompt that refers to them by place, and when it may be sent.
import { describe, expect, it } from "vitest";

import { boxReferences, buildEditPrompt, isSendKey, picturesFor, sendBlocker, sendShortcutLabel } from "./edit-prompt";
import type { MaskBox, MaskStroke } from "./mask-geometry";

const box = (label: string, referenceImage?: string): MaskBox => ({
  id: label || "blank",
  x: 0.1,
  y: 0.1,
  w: 0.2,
  h: 0.2,
  label,
  ...(referenceImage ? { referenceImage } : {}),
});
const stroke: MaskStroke = { id: "s", points: [{ x: 0.5, y: 0.5 }], radius: 0.04 };

describe("picturesFor", () => {
  it.each([
    ["strict, boxes", true, [box("a")], [], { source: true, annotation: true, mask: true }],
    ["strict, strokes only", true, [], [stroke], { source: true, annotation: false, mask: true }],
    ["free, boxes", false, [box("a")], [], { source: false, annotation: true, mask: false }],
    ["free, strokes only: drawn on the annotated copy", false, [], [stroke], { source: false, annotation: true, mask: false }],
  ])("%s", (_case, strict, boxes, strokes, expected) => {
    expect(picturesFor(strict, boxes, strokes)).toEqual(expected);
  });
});

describe("buildEditPrompt", () => {
  const strictBoxes = picturesFor(true, [box("a")], []);
  const free = picturesFor(false, [box("a")], []);
  const strictStrokes = picturesFor(true, [], [stroke]);

  it.each([
    ["strokes only, strict: the global instruction alone", [], "  把背景换成海边  ", strictStrokes, "把背景换成海边"],
    [
      "free mode, boxes without references",
      [box("换成红色"), box("")],
      "",
      free,
      "1:换成红色\n2",
    ],
    [
      "free mode, references counted from image 2",
      [box("换成红色", "https://cos/r1.png"), box(""), box("加一只猫", "https://cos/r2.png")],
      "整体更明亮",
      free,
      "1:换成红色 (参考第 2 张图)\n2\n3:加一只猫 (参考第 3 张图)\n\n整体更明亮\n\n" +
        "[图片说明] 第 1 张是带红框的画布 (要改的位置), 第 2-3 张是参考图 (内容供给, 不要编辑). 请只在画布的红框区域内改动, 按对应参考图的内容/风格重绘.",
    ],
    [
      "strict mode: the clean source, then the annotated copy, then references from image 3",
      [box("换成红色", "https://cos/r1.png"), box("去掉文字")],
      "",
      strictBoxes,
      "1:换成红色 (参考第 3 张图)\n2:去掉文字\n\n" +
        "[图片说明] 第 1 张是要修改的原图, 第 2 张是同一张图的红框标注 (只标出要改的位置, 红框、编号和文字不要画进结果), 第 3-3 张是参考图 (内容供给, 不要编辑). " +
        "请只在原图中与红框对应的区域内改动, 按对应参考图的内容/风格重绘.",
    ],
    [
      "strict mode without references still says what image 2 is",
      [box("换成红色")],
      "保持光影",
      strictBoxes,
      "1:换成红色\n\n保持光影\n\n" +
        "[图片说明] 第 1 张是要修改的原图, 第 2 张是同一张图的红框标注 (只标出要改的位置, 红框、编号和文字不要画进结果). 请只在原图中与红框对应的区域内改动.",
    ],
  ])("%s", (_case, boxes, global, pictures, expected) => {
    expect(buildEditPrompt(boxes, global, pictures)).toBe(expected);
  });

  it("only the first 4 references count; a fifth box's picture is left out", () => {
    const boxes = ["a", "b", "c", "d", "e"].map((label) => box(label, `https://cos/${label}.png`));
    expect(boxReferences(boxes).map((reference) => reference.boxNumber)).toEqual([1, 2, 3, 4]);
    expect(buildEditPrompt(boxes, "", free).split("\n").slice(0, 5)).toEqual([
      "1:a (参考第 2 张图)",
      "2:b (参考第 3 张图)",
      "3:c (参考第 4 张图)",
      "4:d (参考第 5 张图)",
      "5:e",
    ]);
  });
});

describe("sending", () => {
  it.each([
    ["nothing drawn", [], [], "改成白底", "先在图上画框 / 涂笔刷, 告诉 AI 改哪里"],
    ["a box without any instruction", [box("")], [], "   ", "给框写一句说明, 或在右侧补充改图要求"],
    ["a stroke without any instruction", [], [stroke], "", "给框写一句说明, 或在右侧补充改图要求"],
    ["a labelled box", [box("换成红色")], [], "", null],
    ["a stroke and a global instruction", [], [stroke], "改成木纹", null],
  ])("%s", (_case, boxes, strokes, global, expected) => {
    expect(sendBlocker(boxes, strokes, global)).toBe(expected);
  });

  it.each([
    ["MacIntel", "⌘↵", { metaKey: true, ctrlKey: false }],
    ["iPhone", "⌘↵", { metaKey: true, ctrlKey: false }],
    ["Linux x86_64", "Ctrl+↵", { metaKey: false, ctrlKey: true }],
    ["Win32", "Ctrl+↵", { metaKey: false, ctrlKey: true }],
  ])("on %s the key reads %s", (platform, label, modifiers) => {
    expect(sendShortcutLabel(platform)).toBe(label);
    expect(isSendKey({ key: "Enter", ...modifiers }, platform)).toBe(true);
    expect(isSendKey({ key: "Enter", metaKey: !modifiers.metaKey, ctrlKey: !modifiers.ctrlKey }, platform)).toBe(false);
    expect(isSendKey({ key: "Enter", metaKey: false, ctrlKey: false }, platform)).toBe(false);
  });
});
