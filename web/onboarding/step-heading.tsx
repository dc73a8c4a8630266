import { cn } from "../ui/cn";
import { ENTER, EYEBROW, SERIF_TEXT } from "./onboarding-look";

export interface StepHeadingProps {
  eyebrow: string;
  lead: string;
  question: string;
  lines: readonly string[];
}

/** "Step · 0n — …", the two-line serif heading with its rust dash, and the lines under it. */
export function StepHeading({ eyebrow, lead, question, lines }: StepHeadingProps) {
  return (
    <header className={cn("space-y-5", ENTER)}>
      <p className={EYEBROW}>{eyebrow}</p>
      <h1 className={cn("text-[40px] leading-[1.25] font-semibold tracking-tight text-(--ink)", SERIF_TEXT)}>
        {lead}
        <span className="text-(--rust)">　——　</span>
        <br />
        {question}
      </h1>
      <div className="space-y-1 text-[15px] leading-relaxed text-(--ink-soft)">
        {lines.map((line) => (
          <p key={line}>{line}</p>
        ))}
      </div>
    </header>
  );
}
