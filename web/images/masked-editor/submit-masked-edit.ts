// Sending a masked edit: the pictures drawn from the source, uploaded, and a "gpt-image" task
// created for them. Nothing reaches the task backend before every upload has an address.
import { buildEditPrompt, boxReferences, picturesFor, type EditPictures } from "./edit-prompt";
import type { MaskBox, MaskStroke } from "./mask-geometry";

export interface MaskedEdit {
  sourceUrl: string;
  boxes: readonly MaskBox[];
  strokes: readonly MaskStroke[];
  globalPrompt: string;
  quality: string;
  strict: boolean;
  draftId?: number | string | null;
}

export interface DrawnPictures {
  source?: Blob;
  annotation?: Blob;
  mask?: Blob;
}

export interface MaskedEditDeps {
  drawPictures(sourceUrl: string, wanted: EditPictures, marks: { boxes: readonly MaskBox[]; strokes: readonly MaskStroke[] }): Promise<DrawnPictures>;
  // The uploaded file's address; undefined when the answer carried none.
  upload(blob: Blob, fileName: string): Promise<string | undefined>;
  createTask(input: {
    service: string;
    prompt: string;
    params: Record<string, unknown>;
    draftId?: number | string;
  }): Promise<{ taskId: string } | null>;
  now(): number;
}

export interface SubmittedEdit {
  taskId: string;
  prompt: string;
  params: Record<string, unknown>;
}

async function uploaded(deps: MaskedEditDeps, wanted: boolean, blob: Blob | undefined, fileName: string, missing: string): Promise<string | undefined> {
  if (!wanted) return undefined;
  if (!blob) throw new Error("导出图片失败");
  const url = await deps.upload(blob, fileName);
  if (!url) throw new Error(missing);
  return url;
}

export async function submitMaskedEdit(edit: MaskedEdit, deps: MaskedEditDeps): Promise<SubmittedEdit> {
  const wanted = picturesFor(edit.strict, edit.boxes, edit.strokes);
  const drawn = await deps.drawPictures(edit.sourceUrl, wanted, { boxes: edit.boxes, strokes: edit.strokes });
  const ms = deps.now();
  const [mask, annotation, source] = await Promise.all([
    uploaded(deps, wanted.mask, drawn.mask, `mask-${ms}.png`, "mask 上传失败"),
    uploaded(deps, wanted.annotation, drawn.annotation, `annotation-${ms}.jpg`, "标注图上传失败"),
    uploaded(deps, wanted.source, drawn.source, `source-${ms}.png`, "原图上传失败"),
  ]);
  const leading = [source, annotation].filter((url): url is string => url !== undefined);
  const inputImages = [...leading, ...boxReferences(edit.boxes).map((reference) => reference.url)];
  const params: Record<string, unknown> = { inputImages, quality: edit.quality, output_format: "png", background: "auto" };
  if (mask) params.mask = mask;
  const prompt = buildEditPrompt(edit.boxes, edit.globalPrompt, wanted);
  const draftId = edit.draftId ?? undefined;
  const created = await deps.createTask({ service: "gpt-image", prompt, params, ...(draftId === undefined ? {} : { draftId }) });
  if (!created?.taskId) throw new Error("发起改图失败");
  return { taskId: created.taskId, prompt, params };
}
