// The onboarding wizard at /onboarding/profile: pick a category, describe the business, let the
// cloud's AI structure it, correct the result, and save it as the context every agent reads.
import "./onboarding.css";

import { cn } from "../ui/cn";
import { CategoryStep } from "./category-step";
import { DescribeStep } from "./describe-step";
import { categoryOf } from "./onboarding-categories";
import { PAPER_PALETTE, SERIF_TEXT } from "./onboarding-look";
import { PaperTexture } from "./paper-texture";
import { RefineStep } from "./refine-step";
import { ErrorView, ExtractingView, SavingView } from "./status-views";
import { StepIndicator } from "./step-indicator";
import { useOnboardingWizard } from "./use-onboarding-wizard";
import { currentStep } from "./wizard-state";

function SideLabel() {
  return (
    <div aria-hidden="true" className="pointer-events-none fixed top-0 left-8 flex h-full flex-col items-center justify-center gap-6 select-none">
      <span className="text-[11px] font-semibold tracking-[0.5em] text-(--ink-mute) [writing-mode:vertical-rl]">TOLVANE</span>
      <span className="h-16 w-px bg-(--ink)/15" />
      <span className={cn("text-sm tracking-[0.3em] text-(--ink-soft) [writing-mode:vertical-rl]", SERIF_TEXT)}>运 营 画 像</span>
    </div>
  );
}

export function OnboardingProfile() {
  const { state, dispatch, extract, save } = useOnboardingWizard();
  const category = categoryOf(state.category);

  let view;
  switch (state.phase) {
    case "step1":
      view = <CategoryStep selected={state.category} onChoose={(id) => dispatch({ type: "choose-category", category: id })} />;
      break;
    case "step2":
      view = category && (
        <DescribeStep
          category={category}
          name={state.name}
          answers={state.answers}
          description={state.description}
          onBack={() => dispatch({ type: "back-to-categories" })}
          onName={(name) => dispatch({ type: "set-name", name })}
          onAnswer={(key, answer) => dispatch({ type: "set-answer", key, answer })}
          onDescription={(description) => dispatch({ type: "set-description", description })}
          onExtract={() => void extract()}
        />
      );
      break;
    case "extracting":
      view = <ExtractingView categoryName={category?.name ?? ""} />;
      break;
    case "step3":
      view = category && state.extraction && (
        <RefineStep
          categoryName={category.name}
          name={state.name}
          extraction={state.extraction}
          onBack={() => dispatch({ type: "back-to-describe" })}
          onSummary={(summary) => dispatch({ type: "set-summary", summary })}
          onFact={(fact, text) => dispatch({ type: "set-fact", fact, text })}
          onSeeds={(seeds) => dispatch({ type: "set-seeds", seeds })}
          onFinish={() => void save()}
        />
      );
      break;
    case "saving":
      view = <SavingView />;
      break;
    case "error":
      view = <ErrorView message={state.error} onRetry={() => dispatch({ type: "retry" })} />;
      break;
  }

  return (
    <div style={PAPER_PALETTE} className="relative isolate h-full w-full overflow-y-auto bg-(--paper) text-(--ink)">
      <PaperTexture />
      <SideLabel />
      <main aria-label="运营画像设置" className="relative mx-auto flex w-full max-w-3xl flex-col gap-12 px-10 pt-12 pb-20">
        <StepIndicator current={currentStep(state.phase)} />
        <div key={state.phase}>{view}</div>
      </main>
    </div>
  );
}
