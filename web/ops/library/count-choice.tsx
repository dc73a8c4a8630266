// How many of something to take: a few preset chips or a typed count, held between a least and a
// most. The collect form and the add-by-link dialog both ask this way.
import { cva } from "class-variance-authority";
import { useState } from "react";

const chipLook = cva("cursor-pointer rounded-md border px-2 py-1 text-xs transition-colors", {
  variants: { active: { true: "border-primary bg-primary/10 text-primary", false: "border-border text-muted-foreground hover:bg-accent" } },
});

export function CountChoice({ label, presets, value, min, max, onChange }: { label: string; presets: readonly number[]; value: number; min: number; max?: number; onChange: (value: number) => void }) {
  const [custom, setCustom] = useState(!presets.includes(value));
  return (
    <div role="group" aria-label={label} className="flex flex-col gap-1 text-xs text-muted-foreground">
      {label}
      <div className="flex flex-wrap items-center gap-1">
        {presets.map((preset) => (
          <button
            key={preset}
            type="button"
            aria-pressed={!custom && value === preset}
            className={chipLook({ active: !custom && value === preset })}
            onClick={() => {
              setCustom(false);
              onChange(preset);
            }}
          >
            {preset}
          </button>
        ))}
        <button type="button" aria-pressed={custom} className={chipLook({ active: custom })} onClick={() => setCustom(true)}>
          自定义
        </button>
        {custom && (
          <input
            type="number"
            aria-label={`${label}自定义`}
            min={min}
            max={max}
            value={value}
            onChange={(event) => {
              const typed = Math.floor(Number(event.target.value));
              if (Number.isFinite(typed)) onChange(Math.min(max ?? Infinity, Math.max(min, typed)));
            }}
            className="h-7 w-16 rounded-md border border-input bg-card px-1.5 text-xs text-foreground"
          />
        )}
      </div>
    </div>
  );
}
