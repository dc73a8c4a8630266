// Which pictures a masked edit sends, in which order, and the prompt that refers to them by their
// place. In the strict mode the model edits image 1 under the mask, so image 1 is the clean source
// (the red outlines and label bands lie outside the boxes and would stay in the result); the
// annotated copy then follows as image 2, only to show where the boxes are. In the free mode there
// is no mask and the annotated copy itself is image 1.
import { MAX_REFERENCED_BOXES, type MaskBox, type MaskStroke } from "./mask-geometry";

export interface EditPictures {
  // The clean source at the export size (strict mode).
  source: boolean;
  // The copy with the boxes, labels and strokes drawn on it.
  annotation: boolean;
  mask: boolean;
}

export function picturesFor(strict: boolean, boxes: readonly MaskBox[], strokes: readonly MaskStroke[]): EditPictures {
  const marked = boxes.length > 0 || strokes.length > 0;
  if (strict) return { source: true, annotation: boxes.length > 0, mask: marked };
  return { source: false, annotation: marked, mask: false };
}

export interface BoxReference {
  url: string;
  // 1-based number of the box it belongs to.
  boxNumber: number;
}

export function boxReferences(boxes: readonly MaskBox[]): BoxReference[] {
  return boxes
    .map((box, index) => ({ url: box.referenceImage ?? "", boxNumber: index + 1 }))
    .filter((reference) => reference.url !== "")
    .slice(0, MAX_REFERENCED_BOXES);
}

// How many input images come before the references.
export const leadingImageCount = (pictures: EditPictures) => (pictures.source && pictures.annotation ? 2 : 1);

function pictureNote(pictures: EditPictures, referenceCount: number): string | null {
  const k = referenceCount;
  if (pictures.source && pictures.annotation) {
    const references = k > 0 ? `, 第 3-${2 + k} 张是参考图 (内容供给, 不要编辑)` : "";
    const redraw = k > 0 ? ", 按对应参考图的内容/风格重绘" : "";
    return (
      `[图片说明] 第 1 张是要修改的原图, 第 2 张是同一张图的红框标注 (只标出要改的位置, 红框、编号和文字不要画进结果)${references}. ` +
      `请只在原图中与红框对应的区域内改动${redraw}.`
    );
  }
  if (k === 0) return null;
  return `[图片说明] 第 1 张是带红框的画布 (要改的位置), 第 2-${1 + k} 张是参考图 (内容供给, 不要编辑). 请只在画布的红框区域内改动, 按对应参考图的内容/风格重绘.`;
}

export function buildEditPrompt(boxes: readonly MaskBox[], globalPrompt: string, pictures: EditPictures): string {
  const references = boxReferences(boxes);
  const firstReference = leadingImageCount(pictures) + 1;
  const lines = boxes.map((box, index) => {
    const label = box.label.trim();
    const place = references.findIndex((reference) => reference.boxNumber === index + 1);
    return `${index + 1}${label ? `:${label}` : ""}${place >= 0 ? ` (参考第 ${firstReference + place} 张图)` : ""}`;
  });
  const global = globalPrompt.trim();
  let prompt = lines.join("\n");
  if (global) prompt = prompt ? `${prompt}\n\n${global}` : global;
  const note = pictureNote(pictures, references.length);
  if (note) prompt = `${prompt}\n\n${note}`;
  return prompt;
}

// Why the edit cannot be sent yet; null when it can.
export function sendBlocker(boxes: readonly MaskBox[], strokes: readonly MaskStroke[], globalPrompt: string): string | null {
  if (boxes.length === 0 && strokes.length === 0) return "先在图上画框 / 涂笔刷, 告诉 AI 改哪里";
  if (globalPrompt.trim() === "" && !boxes.some((box) => box.label.trim() !== "")) return "给框写一句说明, 或在右侧补充改图要求";
  return null;
}

// "⌘↵" where the platform is Apple's, "Ctrl+↵" elsewhere (Linux and Windows alike).
export function sendShortcutLabel(platform: string): string {
  return /mac|iphone|ipad|ipod/i.test(platform) ? "⌘↵" : "Ctrl+↵";
}

export const isSendKey = (event: { key: string; metaKey: boolean; ctrlKey: boolean }, platform: string) =>
  event.key === "Enter" && (/mac|iphone|ipad|ipod/i.test(platform) ? event.metaKey : event.ctrlKey);
