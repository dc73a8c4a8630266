// The wizard's small rules: when the answers are complete enough to ask the AI, how long a
// description counts as, how an edited text or a new seed is taken, and what a finished profile
// writes as its subject and its search seeds.
import type { CategoryId, QuickQuestion } from "./onboarding-categories";

export type Answer = string | string[];
export type Answers = Record<string, Answer>;

// A description is optional; one that is given should say at least this much.
export const DESCRIPTION_MIN_LENGTH = 20;

/** Characters of the trimmed text; a character outside the basic plane counts once. */
export function descriptionLength(description: string): number {
  return Array.from(description.trim()).length;
}

/** Started but not yet long enough: the counter and the hint are highlighted. */
export function isDescriptionShort(description: string): boolean {
  const length = descriptionLength(description);
  return length > 0 && length < DESCRIPTION_MIN_LENGTH;
}

export function isAnswered(question: QuickQuestion, answer: Answer | undefined): boolean {
  if (question.type === "multi") return Array.isArray(answer) && answer.length > 0;
  if (question.type === "text") return typeof answer === "string" && answer.trim() !== "";
  return typeof answer === "string" && answer !== "";
}

export interface DescribeForm {
  category: CategoryId | null;
  questions: readonly QuickQuestion[];
  name: string;
  answers: Answers;
  description: string;
}

export function canExtract({ category, questions, name, answers, description }: DescribeForm): boolean {
  if (category === null || name.trim() === "") return false;
  if (!questions.every((question) => !question.required || isAnswered(question, answers[question.key]))) return false;
  const length = descriptionLength(description);
  return length === 0 || length >= DESCRIPTION_MIN_LENGTH;
}

/** The answers as the extraction receives them: text answers trimmed, unanswered ones left out. */
export function answersToSend(questions: readonly QuickQuestion[], answers: Answers): Answers {
  const sent: Answers = {};
  for (const question of questions) {
    const answer = answers[question.key];
    if (!isAnswered(question, answer)) continue;
    sent[question.key] = typeof answer === "string" ? answer.trim() : [...(answer as string[])];
  }
  return sent;
}

/** A multi-choice answer with the option switched on or off, in the order the options are listed. */
export function toggleOption(question: QuickQuestion, answer: Answer | undefined, value: string): string[] {
  const chosen = new Set(Array.isArray(answer) ? answer : []);
  if (chosen.has(value)) chosen.delete(value);
  else chosen.add(value);
  return question.type === "multi" ? question.options.map((option) => option.value).filter((option) => chosen.has(option)) : [...chosen];
}

/** What an edit leaves: the trimmed text, or the old value when nothing is left of it. */
export function editedText(previous: string, draft: string): string {
  const trimmed = draft.trim();
  return trimmed === "" ? previous : trimmed;
}

/** The seeds with the typed one appended, or the very same list when it is blank or already there. */
export function addSeed(seeds: readonly string[], input: string): readonly string[] {
  const seed = input.trim();
  return seed === "" || seeds.includes(seed) ? seeds : [...seeds, seed];
}

/** The profile's subject: category, name and summary as three paragraphs. */
export function buildSubject(categoryName: string, name: string, summary: string): string {
  return `**大类**：${categoryName}\n\n**名称**：${name.trim()}\n\n**摘要**：${summary}`;
}
