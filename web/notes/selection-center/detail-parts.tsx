// The small pieces the detail view is built from. Analyses are free JSON written by an AI, so every
// value goes through `shown` and anything that is not text or a number shows nothing.
import type { ReactNode } from "react";

import { cn } from "../../ui/cn";

export function shown(value: unknown): string | undefined {
  if (typeof value === "string") return value.trim() === "" ? undefined : value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return undefined;
}

export const hasAny = (...values: unknown[]) => values.some((value) => shown(value) !== undefined);

export const listOfRecords = <T extends object>(value: unknown): T[] =>
  Array.isArray(value) ? value.filter((item): item is T => item !== null && typeof item === "object" && !Array.isArray(item)) : [];

export const textsIn = (value: unknown): string[] => (Array.isArray(value) ? value.map(shown).filter((text): text is string => text !== undefined) : []);

const LEVELS: Record<string, string> = { high: "高", medium: "中", low: "低" };

export const levelText = (value: unknown): string | undefined => {
  const text = shown(value);
  return text === undefined ? undefined : (LEVELS[text] ?? text);
};

export function Section({ title, children, className }: { title: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section className={cn("flex flex-col gap-2", className)}>
      <h4 className="text-xs font-semibold text-[#4E5969]">{title}</h4>
      {children}
    </section>
  );
}

/** A labelled value; nothing at all when the value is empty. */
export function Field({ label, value }: { label: string; value: unknown }) {
  const text = shown(value);
  if (text === undefined) return null;
  return (
    <div className="flex gap-2 text-[13px] leading-relaxed">
      <span className="w-16 shrink-0 text-[#8F959E]">{label}</span>
      <span className="min-w-0 flex-1 whitespace-pre-wrap break-words text-[#1F2329]">{text}</span>
    </div>
  );
}

export function Chip({ children, className }: { children: ReactNode; className?: string }) {
  return <span className={cn("inline-flex items-center rounded bg-[#F2F3F5] px-1.5 py-0.5 text-[11px] text-[#4E5969]", className)}>{children}</span>;
}

export function Card({ children, className }: { children: ReactNode; className?: string }) {
  return <div className={cn("flex flex-col gap-1 rounded-lg border border-[#DEE0E3] bg-card p-2.5 text-[13px]", className)}>{children}</div>;
}
