// The wizard's state and its moves. Everything lives here until the profile is saved; leaving the
// page drops it.
import type { ProfileExtraction, StructuredFacts } from "./extract-profile";
import type { CategoryId } from "./onboarding-categories";
import type { Answer, Answers } from "./onboarding-rules";

export type WizardPhase = "step1" | "step2" | "extracting" | "step3" | "saving" | "error";

export interface WizardState {
  phase: WizardPhase;
  category: CategoryId | null;
  name: string;
  answers: Answers;
  description: string;
  extraction: ProfileExtraction | null;
  error: string;
}

export type WizardAction =
  | { type: "choose-category"; category: CategoryId }
  | { type: "back-to-categories" }
  | { type: "set-name"; name: string }
  | { type: "set-answer"; key: string; answer: Answer }
  | { type: "set-description"; description: string }
  | { type: "extract-started" }
  | { type: "extract-succeeded"; extraction: ProfileExtraction }
  | { type: "extract-failed"; message: string }
  | { type: "back-to-describe" }
  | { type: "set-summary"; summary: string }
  | { type: "set-fact"; fact: keyof StructuredFacts; text: string }
  | { type: "set-seeds"; seeds: readonly string[] }
  | { type: "save-started" }
  | { type: "save-failed"; message: string }
  | { type: "retry" };

export const initialWizardState: WizardState = {
  phase: "step1",
  category: null,
  name: "",
  answers: {},
  description: "",
  extraction: null,
  error: "",
};

/** The step the indicator marks as current. */
export function currentStep(phase: WizardPhase): 1 | 2 | 3 {
  if (phase === "step2" || phase === "extracting") return 2;
  if (phase === "step3" || phase === "saving") return 3;
  return 1;
}

function withExtraction(state: WizardState, change: (extraction: ProfileExtraction) => ProfileExtraction): WizardState {
  return state.extraction ? { ...state, extraction: change(state.extraction) } : state;
}

export function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  switch (action.type) {
    case "choose-category":
      // Another category asks other questions; the answers and the AI's reading of them go.
      if (action.category !== state.category) {
        return { ...state, phase: "step2", category: action.category, answers: {}, extraction: null };
      }
      return { ...state, phase: "step2" };
    case "back-to-categories":
      return { ...state, phase: "step1" };
    case "set-name":
      return { ...state, name: action.name };
    case "set-answer":
      return { ...state, answers: { ...state.answers, [action.key]: action.answer } };
    case "set-description":
      return { ...state, description: action.description };
    case "extract-started":
      return { ...state, phase: "extracting", error: "" };
    case "extract-succeeded":
      return { ...state, phase: "step3", extraction: action.extraction };
    case "extract-failed":
    case "save-failed":
      return { ...state, phase: "error", error: action.message };
    case "back-to-describe":
      return { ...state, phase: "step2" };
    case "set-summary":
      return withExtraction(state, (extraction) => ({ ...extraction, summary: action.summary }));
    case "set-fact":
      return withExtraction(state, (extraction) => ({
        ...extraction,
        structuredFacts: { ...extraction.structuredFacts, [action.fact]: action.text },
      }));
    case "set-seeds":
      return withExtraction(state, (extraction) => ({ ...extraction, searchSeeds: [...action.seeds] }));
    case "save-started":
      return { ...state, phase: "saving" };
    case "retry":
      return { ...state, phase: state.extraction ? "step3" : "step2", error: "" };
  }
}
