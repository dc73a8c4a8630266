import { cn } from "../ui/cn";

const STEPS = [
  { number: "01", label: "定位" },
  { number: "02", label: "描述" },
  { number: "03", label: "校对" },
] as const;

/** 01 定位, 02 描述, 03 校对: the current one in ink, earlier ones dimmed, later ones faint. */
export function StepIndicator({ current }: { current: 1 | 2 | 3 }) {
  return (
    <ol aria-label="步骤" className="flex items-center gap-5">
      {STEPS.map((step, index) => {
        const position = index + 1;
        const state = position === current ? "current" : position < current ? "done" : "ahead";
        return (
          <li
            key={step.number}
            aria-current={state === "current" ? "step" : undefined}
            data-state={state}
            className={cn(
              "flex items-center gap-2 transition-opacity duration-500",
              state === "current" && "text-(--ink)",
              state === "done" && "text-(--ink-soft) opacity-55",
              state === "ahead" && "text-(--ink-mute) opacity-35",
            )}
          >
            <span className={cn("font-mono text-[11px] tracking-widest", state === "current" && "text-(--rust)")}>{step.number}</span>
            <span className="text-sm font-medium">{step.label}</span>
            {position < STEPS.length && <span aria-hidden="true" className="ml-3 h-px w-8 bg-(--ink)/15" />}
          </li>
        );
      })}
    </ol>
  );
}
