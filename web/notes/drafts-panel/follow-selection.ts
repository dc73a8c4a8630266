// Which object the editor should hold after the list changed: the list's own object for the open
// draft when it is at least as new, or the saved draft an unsaved one was created as.
import type { EditorDraft } from "../editor-draft";

export function followSelection(
  selected: EditorDraft,
  drafts: readonly EditorDraft[],
  replaced: Readonly<Record<string, string>>,
): EditorDraft {
  const id = replaced[selected.id] ?? selected.id;
  const entry = drafts.find((draft) => draft.id === id);
  if (!entry || entry === selected) return selected;
  if (id !== selected.id) return entry;
  return entry.updatedAt >= selected.updatedAt ? entry : selected;
}

/** The list with `draft` in its place, or at the top in place of the unsaved draft it was made from. */
export function putDraft(list: readonly EditorDraft[], draft: EditorDraft, replacing?: string): EditorDraft[] {
  const at = list.findIndex((entry) => entry.id === draft.id);
  if (at >= 0) return list.map((entry, index) => (index === at ? draft : entry)).filter((entry) => entry.id !== replacing);
  return [draft, ...list.filter((entry) => entry.id !== replacing)];
}
