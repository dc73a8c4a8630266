// The pictures of one edit drawn from one decoded source: every canvas has the export size of the
// source as it is shown (orientation applied), so the mask fits the clean copy pixel for pixel.
import type { EditPictures } from "./edit-prompt";
import { loadEditSource } from "./edit-source";
import { canvasBlob, drawAnnotations, drawMask, exportSize, newCanvas, type AnnotationInput } from "./mask-drawing";
import type { DrawnPictures } from "./submit-masked-edit";

const ANNOTATION_QUALITY = 0.9;

export async function drawEditPictures(sourceUrl: string, wanted: EditPictures, marks: AnnotationInput): Promise<DrawnPictures> {
  if (!wanted.source && !wanted.annotation && !wanted.mask) return {};
  const source = await loadEditSource(sourceUrl);
  try {
    const size = exportSize(source);
    const withSource = () => {
      const drawing = newCanvas(size);
      drawing.context.drawImage(source.image, 0, 0, size.width, size.height);
      return drawing;
    };
    const jobs: Promise<void>[] = [];
    const drawn: DrawnPictures = {};
    if (wanted.source) {
      const { canvas } = withSource();
      jobs.push(canvasBlob(canvas, "image/png").then((blob) => void (drawn.source = blob)));
    }
    if (wanted.annotation) {
      const { canvas, context } = withSource();
      drawAnnotations(context, size, marks);
      jobs.push(canvasBlob(canvas, "image/jpeg", ANNOTATION_QUALITY).then((blob) => void (drawn.annotation = blob)));
    }
    if (wanted.mask) {
      const { canvas, context } = newCanvas(size);
      drawMask(context, size, marks);
      jobs.push(canvasBlob(canvas, "image/png").then((blob) => void (drawn.mask = blob)));
    }
    await Promise.all(jobs);
    return drawn;
  } finally {
    source.release();
  }
}
