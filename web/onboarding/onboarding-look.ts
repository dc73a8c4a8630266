// The wizard's warm paper look: the palette is set on the page as custom properties, and the
// shared pieces below read them.
import { cva } from "class-variance-authority";
import type { CSSProperties } from "react";

// Debian ships the serif as "Noto Serif CJK SC"; macOS has Songti.
const SERIF = '"Noto Serif SC", "Noto Serif CJK SC", "Songti SC", "Source Han Serif CN", serif';

export const PAPER_PALETTE = {
  "--paper": "#F7F5F3",
  "--ink": "#1A1612",
  "--ink-soft": "#5A504A",
  "--ink-mute": "#9A8F87",
  "--rust": "#CF4217",
  "--rust-deep": "#9C2F0D",
  "--cream": "#EDDFD8",
  "--hairline": "rgba(26, 22, 18, 0.09)",
  "--serif": SERIF,
} as CSSProperties;

export const SERIF_TEXT = "[font-family:var(--serif)]";
export const EYEBROW = "text-[11px] font-semibold uppercase tracking-[0.28em] text-(--ink-mute)";
export const CARD = "rounded-xl border border-(--hairline) bg-white/60 backdrop-blur-[1px]";
// Phases come in with a short rise; a step's parts slide in a little later.
export const ENTER = "animate-[onboarding-rise_0.5s_ease-out_both]";
export const ENTER_LATE = "animate-[onboarding-rise_0.7s_ease-out_0.1s_both]";

export const actionButton = cva(
  "inline-flex cursor-pointer items-center justify-center gap-2 rounded-full text-sm font-medium transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-(--rust) focus-visible:ring-offset-2 focus-visible:ring-offset-(--paper) disabled:cursor-not-allowed disabled:opacity-40 [&_svg]:size-4",
  {
    variants: {
      tone: {
        primary: "bg-(--ink) px-6 py-3 text-(--paper) hover:bg-(--rust-deep) disabled:hover:bg-(--ink)",
        quiet: "px-3 py-1.5 text-(--ink-soft) hover:bg-(--cream)/60 hover:text-(--ink)",
        outline: "border border-(--hairline) bg-white/70 px-3 py-1.5 text-(--ink-soft) hover:border-(--rust)/40 hover:text-(--ink)",
      },
    },
    defaultVariants: { tone: "primary" },
  },
);

export const choicePill = cva(
  "cursor-pointer rounded-full border px-3.5 py-1.5 text-sm transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-(--rust)/60",
  {
    variants: {
      selected: {
        true: "border-(--rust)/50 bg-(--cream) text-(--ink)",
        false: "border-(--hairline) bg-white/70 text-(--ink-soft) hover:border-(--ink)/20 hover:text-(--ink)",
      },
    },
    defaultVariants: { selected: false },
  },
);

export const textField =
  "w-full rounded-lg border border-(--hairline) bg-white/80 px-3.5 py-2.5 text-[15px] text-(--ink) placeholder:text-(--ink-mute) focus:border-(--rust)/50 focus:outline-none focus:ring-2 focus:ring-(--rust)/15";
