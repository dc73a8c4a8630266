import type { PreviewAnswer, PreviewRequest } from "./protocol.ts";
import { renderDocxHtml } from "./render-docx.ts";
import { renderWorkbookHtml } from "./render-workbook.ts";

const renderers: Record<string, (base64: string) => string | Promise<string>> = {
  docx: renderDocxHtml,
  xlsx: renderWorkbookHtml,
};

/** Settles with exactly one answer for every request, whatever the file holds. */
export async function answerRequest({ id, type, base64 }: PreviewRequest): Promise<PreviewAnswer> {
  const answer: PreviewAnswer = { id };
  const render = Object.hasOwn(renderers, type) ? renderers[type] : undefined;
  if (!render) return answer;
  try {
    answer.html = await render(base64);
  } catch (failure) {
    answer.error = failure instanceof Error ? failure.message : String(failure);
  }
  return answer;
}
