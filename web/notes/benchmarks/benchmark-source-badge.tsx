import { cva } from "class-variance-authority";

import { cn } from "../../ui/cn";
import { BENCHMARK_SOURCE_LABELS, benchmarkSource } from "./benchmark-source";

const badgeVariants = cva("inline-flex shrink-0 items-center rounded px-1.5 py-px text-[10px] font-medium leading-4", {
  variants: {
    source: {
      manual: "bg-muted text-muted-foreground",
      "blogger-analysis": "bg-info-soft text-info-on",
      "topic-inherit": "bg-warning-soft text-warning-on",
      "ai-suggested": "bg-primary/10 text-primary",
      "my-account": "bg-success-soft text-success-on",
    },
  },
  defaultVariants: { source: "manual" },
});

export interface BenchmarkSourceBadgeProps {
  /** The reference's `added_by` as stored. */
  addedBy: unknown;
  className?: string;
}

export function BenchmarkSourceBadge({ addedBy, className }: BenchmarkSourceBadgeProps) {
  const source = benchmarkSource(addedBy);
  return (
    <span data-source={source} className={cn(badgeVariants({ source }), className)}>
      {BENCHMARK_SOURCE_LABELS[source]}
    </span>
  );
}
