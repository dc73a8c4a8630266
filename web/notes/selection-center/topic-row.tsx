// One topic of the list: its priority, title and subtitle, where it came from and its figures.
import { cva } from "class-variance-authority";
import { memo } from "react";

import type { TopicItem } from "../topics/topic-item";
import { sourceBadge, sourceOrigin, topicFigures } from "./topic-labels";

export const priorityDotVariants = cva("size-2 shrink-0 rounded-full", {
  variants: {
    priority: { S: "bg-danger", A: "bg-warning", B: "bg-info", other: "bg-[#C9CDD4]" },
  },
  defaultVariants: { priority: "other" },
});

export const priorityKey = (priority: string | undefined) => (priority === "S" || priority === "A" || priority === "B" ? priority : "other");

export interface TopicRowProps {
  topic: TopicItem;
  onOpen: (topic: TopicItem) => void;
}

export const TopicRow = memo(function TopicRow({ topic, onOpen }: TopicRowProps) {
  const origin = sourceOrigin(topic.source);
  const figures = topicFigures(topic);
  return (
    <li data-topic-id={topic.id}>
      <button
        type="button"
        aria-label={topic.title || "（无标题选题）"}
        onClick={() => onOpen(topic)}
        className="flex w-full flex-col gap-1 rounded-lg border border-[#DEE0E3] bg-card px-3 py-2.5 text-left transition-colors hover:border-[#3370FF]/50 hover:bg-[#F5F8FF]"
      >
        <span className="flex min-w-0 items-center gap-2">
          <span aria-hidden className={priorityDotVariants({ priority: priorityKey(topic.evidence.priority) })} />
          <span className="min-w-0 flex-1 truncate text-sm font-medium text-[#1F2329]">{topic.title || "（无标题选题）"}</span>
        </span>
        {topic.subtitle && <span className="truncate pl-4 text-xs text-[#646A73]">{topic.subtitle}</span>}
        <span className="flex flex-wrap items-center gap-1.5 pl-4 text-[11px]">
          <span data-slot="source-badge" className="rounded bg-[#F2F3F5] px-1.5 py-0.5 text-[#4E5969]">
            {sourceBadge(topic.source)}
          </span>
          {origin && (
            <span data-slot="origin" className="max-w-[10rem] truncate text-[#8F959E]">
              {origin}
            </span>
          )}
          {figures.map((figure) => (
            <span key={figure} data-slot="figure" className="rounded bg-[#F5F8FF] px-1.5 py-0.5 text-[#3370FF]">
              {figure}
            </span>
          ))}
        </span>
      </button>
    </li>
  );
});
