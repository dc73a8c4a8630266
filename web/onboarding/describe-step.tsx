import { ArrowLeft, Sparkles } from "lucide-react";
import { useRef } from "react";

import { cn } from "../ui/cn";
import type { OnboardingCategory } from "./onboarding-categories";
import { actionButton, CARD, ENTER_LATE, EYEBROW, textField } from "./onboarding-look";
import { canExtract, descriptionLength, isDescriptionShort, type Answer, type Answers } from "./onboarding-rules";
import { QuickQuestions } from "./quick-questions";
import { StepHeading } from "./step-heading";

const DESCRIPTION_PLACEHOLDER = "告诉我：\n· 做的是什么？给谁用？\n· 解决什么问题？为什么用户会选你？\n· 目前的资源或经验（可选）";

export interface DescribeStepProps {
  category: OnboardingCategory;
  name: string;
  answers: Answers;
  description: string;
  onBack: () => void;
  onName: (name: string) => void;
  onAnswer: (key: string, answer: Answer) => void;
  onDescription: (description: string) => void;
  onExtract: () => void;
}

function SectionTitle({ children }: { children: string }) {
  return <h2 className={cn(EYEBROW, "tracking-[0.18em]")}>{children}</h2>;
}

export function DescribeStep({ category, name, answers, description, onBack, onName, onAnswer, onDescription, onExtract }: DescribeStepProps) {
  const descriptionBox = useRef<HTMLTextAreaElement>(null);
  const short = isDescriptionShort(description);
  const length = descriptionLength(description);
  const ready = canExtract({ category: category.id, questions: category.questions, name, answers, description });

  const takeSample = (text: string) => {
    onDescription(text);
    descriptionBox.current?.focus();
  };

  return (
    <div className="space-y-10">
      <div className="flex items-center gap-3 text-sm">
        <button type="button" className={actionButton({ tone: "quiet" })} onClick={onBack}>
          <ArrowLeft aria-hidden="true" />
          返回选类
        </button>
        <span className="text-(--ink-mute)">
          已选
          <span className="ml-2 rounded-full bg-(--cream) px-2.5 py-0.5 font-medium text-(--ink)">{category.name}</span>
        </span>
      </div>

      <StepHeading
        eyebrow="Step · 02 — Describe"
        lead="再细说"
        question="用一段话告诉我。"
        lines={["不用担心写得不完美，AI 会帮你补齐结构。", "你写得越具体，后续分析越精准。"]}
      />

      <div className={cn("space-y-8", ENTER_LATE)}>
        <label className="block space-y-2">
          <span className="text-sm font-medium text-(--ink)">经营主体名称</span>
          <input
            className={cn(textField, "text-base")}
            placeholder="例：云南小包团 / XX 古法面霜 / 30 天写作训练营"
            value={name}
            onChange={(event) => onName(event.target.value)}
          />
        </label>

        <section aria-label="快速勾选" className={cn(CARD, "space-y-5 p-6")}>
          <SectionTitle>快速勾选 · 帮 AI 省掉猜</SectionTitle>
          <QuickQuestions questions={category.questions} answers={answers} onAnswer={onAnswer} />
        </section>

        <section aria-label="补充描述" className="space-y-3">
          <div className="flex items-baseline justify-between">
            <label htmlFor="onboarding-description" className={cn(EYEBROW, "tracking-[0.18em]")}>
              补充描述 · 选填
            </label>
            <span data-testid="description-counter" className={cn("text-xs tabular-nums text-(--ink-mute)", short && "font-medium text-(--rust)")}>
              {length === 0 ? "可留空" : `${length} / 20+ 字`}
            </span>
          </div>
          <textarea
            id="onboarding-description"
            ref={descriptionBox}
            rows={6}
            className={cn(textField, "resize-none leading-relaxed", short && "border-(--rust)/40")}
            placeholder={DESCRIPTION_PLACEHOLDER}
            value={description}
            onChange={(event) => onDescription(event.target.value)}
          />
          {short && <p className="text-xs font-medium text-(--rust)">还差一点，再多描述几句吧</p>}
          <div className="space-y-2 pt-1">
            <p className="text-xs text-(--ink-mute)">不知道怎么写？点一下参考案例 ↓</p>
            <ul className="grid gap-2">
              {category.sampleDescriptions.map((sample, index) => (
                <li key={sample}>
                  <button
                    type="button"
                    aria-label={`参考案例 ${String(index + 1).padStart(2, "0")}`}
                    onClick={() => takeSample(sample)}
                    className="flex w-full cursor-pointer gap-3 rounded-lg border border-dashed border-(--hairline) px-3.5 py-2.5 text-left text-xs leading-relaxed text-(--ink-soft) transition-colors hover:border-(--rust)/40 hover:bg-white/70"
                  >
                    <span className="shrink-0 font-mono text-(--rust)">参考案例 {String(index + 1).padStart(2, "0")}</span>
                    <span className="line-clamp-2">{sample}</span>
                  </button>
                </li>
              ))}
            </ul>
          </div>
        </section>

        <div className="flex justify-end">
          <button type="button" className={actionButton()} disabled={!ready} onClick={onExtract}>
            <Sparkles aria-hidden="true" />
            AI 帮我梳理
          </button>
        </div>
      </div>
    </div>
  );
}
