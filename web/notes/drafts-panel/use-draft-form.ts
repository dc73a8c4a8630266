// The editor's form for one draft: restored from the page's form memory when the user left it
// unsaved, reconciled (never reset) when a newer object of the same draft arrives, and kept in
// that memory for as long as it differs from what is stored.
import { useEffect, useRef, useState } from "react";

import type { EditorDraft } from "../editor-draft";
import { type DraftForm, type FormState, formOf, isFormDirty, rebaseForm } from "./draft-form";
import { forgetForm, recallForm, rememberForm } from "./form-memory";

function openForm(draft: EditorDraft): FormState {
  const kept = recallForm(draft.id);
  if (!kept) return { form: formOf(draft), base: draft };
  return kept.base === draft ? kept : rebaseForm(kept, draft);
}

export function useDraftForm(draft: EditorDraft) {
  const [state, setState] = useState(() => openForm(draft));
  let current = state;
  if (state.base !== draft) {
    current = rebaseForm(state, draft);
    setState(current);
  }
  const dirty = isFormDirty(current);

  const keptId = useRef(draft.id);
  useEffect(() => {
    // An unsaved draft that the service created under a new id takes its form along.
    if (keptId.current !== draft.id) forgetForm(keptId.current);
    keptId.current = draft.id;
    if (dirty) rememberForm(draft.id, current);
    else forgetForm(draft.id);
  }, [current, dirty, draft.id]);

  const latest = useRef(current);
  latest.current = current;

  return {
    form: current.form,
    dirty,
    /** The form as it is now, also inside callbacks that outlived a render. */
    read: () => latest.current,
    update: (change: Partial<DraftForm> | ((form: DraftForm) => Partial<DraftForm>)) =>
      setState((previous) => {
        const base = previous.base === draft ? previous : rebaseForm(previous, draft);
        const patch = typeof change === "function" ? change(base.form) : change;
        return { ...base, form: { ...base.form, ...patch } };
      }),
    /** Back to the stored draft, dropping the user's changes. */
    reset: (to: EditorDraft) => setState({ form: formOf(to), base: to }),
  };
}
