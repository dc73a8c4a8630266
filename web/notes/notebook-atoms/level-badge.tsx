// A level (S/A/B, high/medium/low, now/emerging/future) as a pill, a dot or a word, coloured by
// how urgent it is.
import { cva } from "class-variance-authority";

import { cn } from "../../ui/cn";

export type LevelTone = "danger" | "warning" | "slate" | "muted";

const TONES: Record<string, LevelTone> = {
  s: "danger",
  high: "danger",
  now: "danger",
  a: "warning",
  medium: "warning",
  emerging: "warning",
  b: "slate",
  low: "slate",
  future: "slate",
};

const WORDS: Record<string, string> = { high: "高", medium: "中", low: "低", now: "立即", emerging: "上升", future: "未来" };

export function levelTone(level: string | null | undefined): LevelTone {
  return TONES[(level ?? "").trim().toLowerCase()] ?? "muted";
}

/** The word the text variant shows: 高 / 中 / 低 / 立即 / 上升 / 未来, other levels as they are. */
export function levelWord(level: string | null | undefined): string {
  const text = level ?? "";
  return WORDS[text.trim().toLowerCase()] ?? text;
}

const badge = cva("", {
  variants: {
    variant: {
      pill: "inline-flex items-center rounded-full px-1.5 py-px text-[10px] font-semibold uppercase leading-4",
      dot: "inline-block size-2 shrink-0 rounded-full",
      text: "text-xs font-medium",
    },
    tone: { danger: "", warning: "", slate: "", muted: "" },
  },
  compoundVariants: [
    { variant: "pill", tone: "danger", className: "bg-danger-soft text-danger-on" },
    { variant: "pill", tone: "warning", className: "bg-warning-soft text-warning-on" },
    { variant: "pill", tone: "slate", className: "bg-slate-200 text-slate-700" },
    { variant: "pill", tone: "muted", className: "bg-muted text-muted-foreground" },
    { variant: "dot", tone: "danger", className: "bg-danger" },
    { variant: "dot", tone: "warning", className: "bg-warning" },
    { variant: "dot", tone: "slate", className: "bg-slate-500" },
    { variant: "dot", tone: "muted", className: "bg-muted-foreground/40" },
    { variant: "text", tone: "danger", className: "text-danger" },
    { variant: "text", tone: "warning", className: "text-warning" },
    { variant: "text", tone: "slate", className: "text-slate-600" },
    { variant: "text", tone: "muted", className: "text-muted-foreground" },
  ],
});

export interface LevelBadgeProps {
  level?: string | null;
  variant?: "pill" | "dot" | "text";
  className?: string;
}

export function LevelBadge({ level, variant = "pill", className }: LevelBadgeProps) {
  const tone = levelTone(level);
  const classes = cn(badge({ variant, tone }), className);
  if (variant === "dot") return <span role="img" aria-label={level ?? ""} title={level ?? ""} data-tone={tone} className={classes} />;
  const text = variant === "text" ? levelWord(level) : (level ?? "").toUpperCase();
  return (
    <span data-tone={tone} className={classes}>
      {text}
    </span>
  );
}
