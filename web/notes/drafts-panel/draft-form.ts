// The panel editor's form and the rules that keep the user's text when the draft changes under
// it: a newer object for the open draft (a metadata patch, a reload, a save's answer) keeps every
// field the user changed and takes the rest, metadata key by key, from the newer object.
import type { DraftMetadata } from "../../lib/xiaohongshu-api";
import type { EditorDraft } from "../editor-draft";

export interface DraftForm {
  title: string;
  content: string;
  tags: string[];
  images: string[];
  metadata: DraftMetadata;
}

/** The form and the draft object it was last reconciled with. */
export interface FormState {
  form: DraftForm;
  base: EditorDraft;
}

const FIELDS = ["title", "content", "tags", "images"] as const;

export function formOf(draft: EditorDraft): DraftForm {
  return { title: draft.title, content: draft.content, tags: draft.tags, images: draft.images, metadata: draft.metadata };
}

const same = (a: unknown, b: unknown) => a === b || JSON.stringify(a) === JSON.stringify(b);

/** The metadata keys whose value differs between the two objects (a removed key counts). */
export function editedMetadataKeys(before: DraftMetadata, after: DraftMetadata): string[] {
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
  return [...keys].filter((key) => !same(before[key], after[key]));
}

/** `target` with the edited keys of `after` (relative to `before`) laid on top, removals included. */
export function withEditedKeys(target: DraftMetadata, before: DraftMetadata, after: DraftMetadata): DraftMetadata {
  const merged: DraftMetadata = { ...target };
  for (const key of editedMetadataKeys(before, after)) {
    if (key in after) merged[key] = after[key];
    else delete merged[key];
  }
  return merged;
}

export function isFormDirty({ form, base }: FormState): boolean {
  return FIELDS.some((field) => !same(form[field], base[field])) || editedMetadataKeys(base.metadata, form.metadata).length > 0;
}

/** The form reconciled with a newer object of the same draft. */
export function rebaseForm({ form, base }: FormState, newer: EditorDraft): FormState {
  const next = formOf(newer);
  for (const field of FIELDS) {
    if (!same(form[field], base[field])) (next[field] as unknown) = form[field];
  }
  next.metadata = withEditedKeys(newer.metadata, base.metadata, form.metadata);
  return { form: next, base: newer };
}

/** Nothing to keep: no title and no body after trimming, no topics, no images. */
export function isFormEmpty(form: Pick<DraftForm, "title" | "content" | "tags" | "images">): boolean {
  return form.title.trim() === "" && form.content.trim() === "" && form.tags.length === 0 && form.images.length === 0;
}

/** A topic as typed: trimmed, without a leading "#"; null when there is nothing to add. */
export function topicFromInput(input: string, present: readonly string[]): string | null {
  const topic = input.trim().replace(/^#+/, "").trim();
  return topic === "" || present.includes(topic) ? null : topic;
}
