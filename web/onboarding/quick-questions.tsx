import type { QuickQuestion } from "./onboarding-categories";
import { choicePill, textField } from "./onboarding-look";
import { toggleOption, type Answer, type Answers } from "./onboarding-rules";

export interface QuickQuestionsProps {
  questions: readonly QuickQuestion[];
  answers: Answers;
  onAnswer: (key: string, answer: Answer) => void;
}

function QuestionLabel({ question, id }: { question: QuickQuestion; id: string }) {
  return (
    <span id={id} className="text-sm font-medium text-(--ink)">
      {question.label}
      {question.required && (
        <span aria-hidden="true" className="ml-0.5 text-(--rust)">
          *
        </span>
      )}
    </span>
  );
}

function Question({ question, answer, onAnswer }: { question: QuickQuestion; answer: Answer | undefined; onAnswer: (answer: Answer) => void }) {
  const labelId = `quick-question-${question.key}`;
  if (question.type === "text") {
    return (
      <label className="block space-y-2">
        <QuestionLabel question={question} id={labelId} />
        <input
          className={textField}
          aria-labelledby={labelId}
          aria-required="true"
          placeholder={question.placeholder}
          value={typeof answer === "string" ? answer : ""}
          onChange={(event) => onAnswer(event.target.value)}
        />
      </label>
    );
  }
  const multi = question.type === "multi";
  return (
    <div className="space-y-2">
      <QuestionLabel question={question} id={labelId} />
      <div role={multi ? "group" : "radiogroup"} aria-labelledby={labelId} aria-required={question.required} className="flex flex-wrap gap-2">
        {question.options.map((option) => {
          const selected = multi ? Array.isArray(answer) && answer.includes(option.value) : answer === option.value;
          return (
            <button
              key={option.value}
              type="button"
              role={multi ? "checkbox" : "radio"}
              aria-checked={selected}
              className={choicePill({ selected })}
              onClick={() => onAnswer(multi ? toggleOption(question, answer, option.value) : option.value)}
            >
              {option.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}

/** The category's questions: a line of text, one option, or any number of options. */
export function QuickQuestions({ questions, answers, onAnswer }: QuickQuestionsProps) {
  return (
    <div className="grid gap-5">
      {questions.map((question) => (
        <Question key={question.key} question={question} answer={answers[question.key]} onAnswer={(answer) => onAnswer(question.key, answer)} />
      ))}
    </div>
  );
}
