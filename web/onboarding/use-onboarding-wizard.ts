// The wizard's state with its two slow moves: asking the AI to read the description, and saving
// the corrected profile before going on to keyword research.
import { useCallback, useEffect, useReducer, useRef } from "react";
import { useNavigate } from "react-router";

import { errorText } from "../lib/error-text";
import { extractProfile } from "./extract-profile";
import { categoryOf } from "./onboarding-categories";
import { answersToSend } from "./onboarding-rules";
import { saveOnboardingProfile } from "./save-profile";
import { initialWizardState, wizardReducer, type WizardAction, type WizardState } from "./wizard-state";

export const KEYWORD_RESEARCH_PATH = "/research/keywords";

// A rejection that is not an Error (the cloud client rejects some answers with a bare text such
// as "error") says nothing the user could act on.
function failureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message.trim() !== "" ? error.message : fallback;
}

export interface OnboardingWizard {
  state: WizardState;
  dispatch: (action: WizardAction) => void;
  extract: () => Promise<void>;
  save: () => Promise<void>;
}

export function useOnboardingWizard(): OnboardingWizard {
  const [state, dispatch] = useReducer(wizardReducer, initialWizardState);
  const navigate = useNavigate();
  const current = useRef(state);
  current.current = state;
  // Set from the press until the answer is in, so that a second press in the same moment (before
  // the phase has changed on screen) sends nothing.
  const busy = useRef(false);
  // An answer that arrives after the page was left changes nothing.
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const extract = useCallback(async () => {
    const { category, name, answers, description, phase } = current.current;
    const chosen = categoryOf(category);
    if (!chosen || phase !== "step2" || busy.current) return;
    busy.current = true;
    dispatch({ type: "extract-started" });
    try {
      const extraction = await extractProfile({
        category: chosen.id,
        name: name.trim(),
        formData: answersToSend(chosen.questions, answers),
        description: description.trim(),
      });
      if (mounted.current) dispatch({ type: "extract-succeeded", extraction });
    } catch (error) {
      console.warn("[OnboardingProfile] extraction failed:", errorText(error));
      if (mounted.current) dispatch({ type: "extract-failed", message: failureText(error, "AI 分析失败") });
    } finally {
      busy.current = false;
    }
  }, []);

  const save = useCallback(async () => {
    const { category, name, extraction, phase } = current.current;
    const chosen = categoryOf(category);
    if (!chosen || !extraction || phase !== "step3" || busy.current) return;
    busy.current = true;
    dispatch({ type: "save-started" });
    try {
      const autoSeeds = await saveOnboardingProfile({ categoryName: chosen.name, name, extraction });
      if (mounted.current) navigate(KEYWORD_RESEARCH_PATH, { replace: true, state: { autoSeeds } });
    } catch (error) {
      console.warn("[OnboardingProfile] save failed:", errorText(error));
      if (mounted.current) dispatch({ type: "save-failed", message: failureText(error, "保存失败") });
    } finally {
      busy.current = false;
    }
  }, [navigate]);

  return { state, dispatch, extract, save };
}
