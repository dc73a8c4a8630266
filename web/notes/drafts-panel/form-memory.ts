// Unsaved forms kept per draft for the page's life: where the editor goes away without asking
// (tab switch, panel closed, layout or route changed) the user's text waits here and comes back,
// marked unsaved, when that draft opens again.
import type { FormState } from "./draft-form";

const forms = new Map<string, FormState>();

export function rememberForm(draftId: string, state: FormState): void {
  forms.set(draftId, state);
}

export function recallForm(draftId: string): FormState | undefined {
  return forms.get(draftId);
}

export function forgetForm(draftId: string): void {
  forms.delete(draftId);
}

/** A form kept under an unsaved draft's id follows the draft to the id the service gave it. */
export function moveForm(fromId: string, toId: string): void {
  const state = forms.get(fromId);
  if (!state) return;
  forms.delete(fromId);
  forms.set(toId, state);
}

export function forgetAllForms(): void {
  forms.clear();
}
