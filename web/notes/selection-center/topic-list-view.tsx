// The list side of the selection center: the direction chips, the summary, the grouped topics and
// the empty state with the ways to get topics.
import { cva } from "class-variance-authority";
import { Download } from "lucide-react";
import { forwardRef, useMemo } from "react";

import { navigateTo } from "../../lib/navigation";
import type { SelectionDirection } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { ScrollArea } from "../../ui/scroll-area";
import { Spinner } from "../../ui/spinner";
import type { TopicItem } from "../topics/topic-item";
import { groupTopics, listSummary } from "./topic-groups";
import { TopicRow } from "./topic-row";
import type { DirectionFilter } from "./use-topic-list";

const chipVariants = cva("shrink-0 cursor-pointer rounded-full border px-2.5 py-1 text-xs transition-colors", {
  variants: {
    active: {
      true: "border-[#3370FF] bg-[#DDE9FF] font-medium text-[#3370FF]",
      false: "border-[#DEE0E3] bg-card text-[#4E5969] hover:border-[#3370FF]/50",
    },
  },
});

export interface ImportControl {
  importing: boolean;
  onImport: () => void;
}

function ImportButton({ importing, onImport, size = "sm" }: ImportControl & { size?: "sm" | "default" }) {
  return (
    <Button variant="outline" size={size} onClick={onImport} disabled={importing}>
      <Download aria-hidden />
      {importing ? "正在导入..." : "从历史导入"}
    </Button>
  );
}

const RESEARCH_LINKS: [string, string][] = [
  ["关键词分析", "/research/keywords"],
  ["博主分析", "/dashboard/bloggers"],
  ["赛道报告", "/research/report"],
];

function EmptyList(control: ImportControl) {
  return (
    <div className="flex flex-col items-center gap-4 px-6 py-12 text-center">
      <p className="text-sm font-medium text-[#1F2329]">还没有选题档案</p>
      <div className="flex flex-col items-center gap-1">
        <ImportButton {...control} size="default" />
        <p className="text-xs text-[#8F959E]">扫描已有关键词分析 + 赛道报告，批量沉淀</p>
      </div>
      <div className="flex flex-wrap justify-center gap-2">
        {RESEARCH_LINKS.map(([label, path]) => (
          <Button key={path} variant="ghost" size="sm" className="text-[#3370FF]" onClick={() => navigateTo(path)}>
            {label}
          </Button>
        ))}
      </div>
    </div>
  );
}

export interface TopicListViewProps extends ImportControl {
  topics: readonly TopicItem[];
  directions: readonly SelectionDirection[];
  loading: boolean;
  filter: DirectionFilter;
  onFilterChange: (filter: DirectionFilter) => void;
  onOpenTopic: (topic: TopicItem) => void;
}

export const TopicListView = forwardRef<HTMLDivElement, TopicListViewProps>(function TopicListView(
  { topics, directions, loading, filter, onFilterChange, onOpenTopic, importing, onImport },
  scrollRef,
) {
  const groups = useMemo(() => groupTopics(topics), [topics]);
  const chips: [DirectionFilter, string][] = [
    ["all", "全部"],
    ...directions.map((direction): [DirectionFilter, string] => [direction.id, direction.title || `方向 #${direction.id}`]),
    ["unassigned", "未归类"],
  ];

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="flex shrink-0 flex-col gap-2 border-b border-[#DEE0E3] px-3 py-2.5">
        <div className="flex items-center gap-2">
          <p className="min-w-0 flex-1 truncate text-xs text-[#646A73]" data-slot="summary">
            {groups.length > 0 ? listSummary(groups) : ""}
          </p>
          <ImportButton importing={importing} onImport={onImport} />
        </div>
        <div role="group" aria-label="方向" className="flex gap-1.5 overflow-x-auto pb-0.5">
          {chips.map(([value, label]) => (
            <button key={String(value)} type="button" aria-pressed={filter === value} className={chipVariants({ active: filter === value })} onClick={() => onFilterChange(value)}>
              {label}
            </button>
          ))}
        </div>
      </div>
      <ScrollArea ref={scrollRef} className="flex-1 px-3 py-3">
        {loading ? (
          <div className="flex justify-center py-10">
            <Spinner size="md" />
          </div>
        ) : groups.length === 0 ? (
          <EmptyList importing={importing} onImport={onImport} />
        ) : (
          <div className="flex flex-col gap-4">
            {groups.map((group) => (
              <section key={group.status} aria-label={group.title} data-group={group.status} className="flex flex-col gap-2">
                <h3 className="flex items-center gap-1.5 text-xs font-semibold text-[#4E5969]">
                  {group.title}
                  <span className="rounded-full bg-[#F2F3F5] px-1.5 text-[11px] font-normal text-[#8F959E]">{group.topics.length}</span>
                </h3>
                <ul className="flex flex-col gap-2">
                  {group.topics.map((topic) => (
                    <TopicRow key={topic.id} topic={topic} onOpen={onOpenTopic} />
                  ))}
                </ul>
              </section>
            ))}
          </div>
        )}
      </ScrollArea>
    </div>
  );
});
