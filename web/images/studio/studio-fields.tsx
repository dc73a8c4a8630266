// The studio's form pieces: a titled field, a row of choice chips, and an on/off switch. Plain
// controls with their own labels, so that screen readers and tests find them by name.
import { cva } from "class-variance-authority";
import type { ReactNode } from "react";

import { cn } from "../../ui/cn";
import type { ImageOption } from "./image-options";

export interface StudioFieldProps {
  title: string;
  note?: ReactNode;
  aside?: ReactNode;
  className?: string;
  children: ReactNode;
}

export function StudioField({ title, note, aside, className, children }: StudioFieldProps) {
  return (
    <div role="group" aria-label={title} className={cn("flex flex-col gap-1.5", className)}>
      <div className="flex items-baseline justify-between gap-2">
        <span className="text-xs font-medium text-foreground">
          {title}
          {note !== undefined && <span className="ml-1 font-normal text-muted-foreground">{note}</span>}
        </span>
        {aside}
      </div>
      {children}
    </div>
  );
}

const chipVariants = cva(
  "flex min-w-0 cursor-pointer flex-col items-start rounded-md border px-2.5 py-1.5 text-left text-xs transition-colors disabled:cursor-not-allowed disabled:opacity-50",
  {
    variants: {
      selected: {
        true: "border-primary bg-primary/10 text-foreground",
        false: "border-input bg-card text-muted-foreground hover:bg-accent hover:text-foreground",
      },
    },
  },
);

export interface ChoiceChipsProps<V extends string | number> {
  options: readonly ImageOption<V>[];
  value: V;
  onChange: (value: V) => void;
  // Descriptions under the labels (models, quality levels).
  detailed?: boolean;
  columns?: 2 | 3 | 4;
  disabled?: boolean;
}

const columnClasses = { 2: "grid-cols-2", 3: "grid-cols-3", 4: "grid-cols-4" } as const;

export function ChoiceChips<V extends string | number>({ options, value, onChange, detailed, columns, disabled }: ChoiceChipsProps<V>) {
  return (
    <div className={cn(columns ? `grid gap-1.5 ${columnClasses[columns]}` : "flex flex-wrap gap-1.5")}>
      {options.map((option) => (
        <button
          key={String(option.value)}
          type="button"
          aria-pressed={option.value === value}
          aria-label={option.label}
          disabled={disabled}
          title={option.description}
          onClick={() => onChange(option.value)}
          className={chipVariants({ selected: option.value === value })}
        >
          <span className="font-medium">{option.label}</span>
          {detailed && option.description && <span className="text-[11px] text-muted-foreground">{option.description}</span>}
        </button>
      ))}
    </div>
  );
}

export function textOptions(values: readonly string[]): ImageOption[] {
  return values.map((value) => ({ value, label: value }));
}

export interface SwitchFieldProps {
  label: string;
  note?: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

export function SwitchField({ label, note, checked, onChange }: SwitchFieldProps) {
  return (
    <label className="flex cursor-pointer items-center justify-between gap-2 text-xs">
      <span className="font-medium text-foreground">
        {label}
        {note && <span className="ml-1 font-normal text-muted-foreground">{note}</span>}
      </span>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label}
        onClick={() => onChange(!checked)}
        className={cn(
          "relative h-5 w-9 shrink-0 rounded-full transition-colors",
          checked ? "bg-primary" : "bg-muted-foreground/30",
        )}
      >
        <span className={cn("absolute top-0.5 size-4 rounded-full bg-white shadow transition-all", checked ? "left-[18px]" : "left-0.5")} />
      </button>
    </label>
  );
}

export const studioInputClass =
  "w-full rounded-md border border-input bg-card px-2.5 py-1.5 text-xs text-foreground placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";
