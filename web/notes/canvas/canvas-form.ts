// The canvas editor's form and its rules: when it differs from the stored draft, when a save would
// wipe a draft that had content, and how a newer draft object is taken in.
import type { EditorDraft } from "../editor-draft";
import { type DraftForm, formOf, isFormEmpty } from "../drafts-panel/draft-form";
import { isUnsavedId } from "../drafts-panel/draft-actions";

export type CanvasForm = DraftForm;

type Fields = Pick<DraftForm, "title" | "content" | "tags" | "images">;

const joined = (list: readonly string[]) => list.join("\0");

/** The title, the body or the topics differ: what the auto-save looks at. */
export function textDiffers(form: Fields, draft: Fields): boolean {
  return form.title !== draft.title || form.content !== draft.content || joined(form.tags) !== joined(draft.tags);
}

/** Anything the user edits differs, the pictures included. */
export function isCanvasDirty(form: Fields, draft: Fields): boolean {
  return textDiffers(form, draft) || joined(form.images) !== joined(draft.images);
}

/** Saving would empty a draft that had a title, a body, topics or pictures. */
export function wouldWipe(form: Fields, draft: Fields): boolean {
  return isFormEmpty(form) && !isFormEmpty(draft);
}

/**
 * The form after a newer object of the open draft arrived. Another draft, or a form without edits,
 * starts over from the object; edits are kept (an unsaved draft that the service just created is
 * the same draft). The metadata always comes from the newer object: the canvas does not edit it,
 * and agents write into it meanwhile.
 */
export function takeInDraft(form: CanvasForm, previous: EditorDraft, next: EditorDraft): CanvasForm {
  const sameDraft = next.id === previous.id || isUnsavedId(previous.id);
  if (!sameDraft || !isCanvasDirty(form, previous)) return formOf(next);
  return { ...form, metadata: next.metadata };
}

/** The picture list with the one at `from` moved to `to`; null when the move is no move. */
export function movedImages(images: readonly string[], from: number, to: number): string[] | null {
  const inside = (index: number) => Number.isInteger(index) && index >= 0 && index < images.length;
  if (!inside(from) || !inside(to) || from === to) return null;
  const next = [...images];
  const [moved] = next.splice(from, 1) as [string];
  next.splice(to, 0, moved);
  return next;
}
