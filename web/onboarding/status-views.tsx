// The views between the steps: the AI at work, the save under way, and a failure of either.
import { RotateCcw } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";

import { cn } from "../ui/cn";
import { actionButton, ENTER, EYEBROW, SERIF_TEXT } from "./onboarding-look";

export const EXTRACTING_LINES = ["正在理解你的描述", "正在推断目标人群", "正在梳理核心卖点", "正在规划变现路径"] as const;
export const EXTRACTING_LINE_MS = 1600;

function Orbit() {
  return (
    <span aria-hidden="true" className="relative block size-14">
      <span className="absolute inset-0 rounded-full border border-(--ink)/10" />
      <span className="absolute inset-0 animate-spin rounded-full border-2 border-transparent border-t-(--rust) [animation-duration:1.2s]" />
      <span className="absolute inset-[38%] rounded-full bg-(--rust)/80" />
    </span>
  );
}

function Centered({ label, children }: { label: string; children: ReactNode }) {
  return (
    <section aria-label={label} className={cn("flex min-h-[60vh] flex-col items-center justify-center gap-6 text-center", ENTER)}>
      {children}
    </section>
  );
}

export function ExtractingView({ categoryName }: { categoryName: string }) {
  const [line, setLine] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setLine((current) => (current + 1) % EXTRACTING_LINES.length), EXTRACTING_LINE_MS);
    return () => clearInterval(timer);
  }, []);
  return (
    <Centered label="AI 梳理中">
      <Orbit />
      <p className={EYEBROW}>AI Working</p>
      <p key={line} role="status" className={cn("text-2xl font-semibold text-(--ink)", SERIF_TEXT, ENTER)}>
        {EXTRACTING_LINES[line]}…
      </p>
      <p className="text-sm text-(--ink-soft)">为「{categoryName}」定制你的运营画像</p>
    </Centered>
  );
}

export function SavingView() {
  return (
    <Centered label="保存中">
      <Orbit />
      <p className={EYEBROW}>Committing</p>
      <p role="status" className={cn("text-2xl font-semibold text-(--ink)", SERIF_TEXT)}>
        正在沉淀你的运营画像…
      </p>
      <p className="text-sm text-(--ink-soft)">即将带你去做第一次调研</p>
    </Centered>
  );
}

export function ErrorView({ message, onRetry }: { message: string; onRetry: () => void }) {
  return (
    <Centered label="出错了">
      <span aria-hidden="true" className="flex size-14 items-center justify-center rounded-full border border-(--rust)/30 text-2xl text-(--rust)">
        !
      </span>
      <p className={EYEBROW}>Something Went Wrong</p>
      <h1 className={cn("text-3xl font-semibold text-(--ink)", SERIF_TEXT)}>出了点问题</h1>
      <p role="alert" className="max-w-md text-sm leading-relaxed break-words whitespace-pre-wrap text-(--ink-soft)">
        {message}
      </p>
      <button type="button" className={actionButton()} onClick={onRetry}>
        <RotateCcw aria-hidden="true" />
        重试
      </button>
    </Centered>
  );
}
