import { cn } from "../ui/cn";
import { onboardingCategories, type CategoryId } from "./onboarding-categories";
import { CARD, ENTER_LATE, SERIF_TEXT } from "./onboarding-look";
import { StepHeading } from "./step-heading";

const COUNT = String(onboardingCategories.length).padStart(2, "0");

export interface CategoryStepProps {
  selected: CategoryId | null;
  onChoose: (category: CategoryId) => void;
}

export function CategoryStep({ selected, onChoose }: CategoryStepProps) {
  return (
    <div className="space-y-10">
      <StepHeading
        eyebrow="Step · 01 — Position"
        lead="先定位"
        question="你在运营什么？"
        lines={["选一个最接近你业务形态的大类。", "这决定了后续 AI 如何帮你分析人群、选题与变现路径。"]}
      />
      <ul aria-label="业务大类" className={cn("grid grid-cols-2 gap-4", ENTER_LATE)}>
        {onboardingCategories.map((category, index) => (
          <li key={category.id} className="flex">
            <button
              type="button"
              aria-pressed={category.id === selected}
              aria-label={category.name}
              onClick={() => onChoose(category.id)}
              className={cn(
                CARD,
                "group flex w-full cursor-pointer flex-col gap-3 p-6 text-left transition-all duration-300 hover:-translate-y-0.5 hover:border-(--rust)/35 hover:shadow-[0_10px_30px_-18px_rgba(26,22,18,0.35)] focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-(--rust)/50",
                category.id === selected && "border-(--rust)/45 bg-(--cream)",
              )}
            >
              <span className="flex items-baseline justify-between">
                <span className="font-mono text-[11px] tracking-widest text-(--ink-mute)">
                  {String(index + 1).padStart(2, "0")} / {COUNT}
                </span>
                <span className="text-[11px] font-medium uppercase tracking-[0.2em] text-(--ink-mute) group-hover:text-(--rust)">
                  {category.english}
                </span>
              </span>
              <span className={cn("text-2xl font-semibold text-(--ink)", SERIF_TEXT)}>{category.name}</span>
              <span className="text-sm text-(--ink-soft)">{category.blurb}</span>
              <span className="border-t border-(--hairline) pt-3 text-xs text-(--ink-mute)">{category.examples}</span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
